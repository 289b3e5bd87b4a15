#pragma once

#include "commands/commandcontext.h"
#include "core/asetgridmodel.h"
#include "core/asetquery.h"
#include "core/datamodule.h"
#include "core/gridcells.h"
#include "report/report.h"
#include "report/reportdatasource.h"
#include "report/reportfeed.h"

#include <QMainWindow>
#include <QSet>

#include <memory>

class LabelPrinter;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QLineEdit;
class QStyleOptionViewItem;
class TFormAset;
class TFormCetBar;

namespace Ui {
class TFormMain;
}

// The main window: the asset register with its menu, toolbar, grid and
// status bar. The grid is the program's one in-memory copy of the list.
class TFormMain : public QMainWindow, public GridCells
{
    Q_OBJECT

public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // What the window's commands work on. The window is built first, so the
    // program hands these over once it has built them, before the window is
    // first shown; they outlive the window's use of them.
    struct Parts
    {
        TdmAset *dmAset = nullptr;
        TFormAset *FormAset = nullptr;
        TFormCetBar *FormCetBar = nullptr;
        LabelPrinter *labelPrinter = nullptr;
    };
    void setParts(const Parts &parts);

    // Reloads the grid from the database under the search text, the sort
    // choice and the show-deleted switch, and makes the row with key NOIDX
    // current when it is listed (otherwise the first data row). A failing
    // statement leaves the grid, the status bar and the totals as they were
    // and throws. A purchase date that reads as no date shows its stored
    // text, and the first load that lists such an asset warns about it once.
    // The first load also reads the organisation details.
    void Baca_Aset(const QString &NOIDX);

    // GridCells
    int RowCount() const override;
    int Row() const override;
    QString Cells(int col, int row) const override;
    void RowCells(int row, int first, int count, QString *out) const override;

    // The register the first show opens: a file name (dataast.sdb in the
    // working folder unless set) or a server's name.
    void setRegister(const QString &name);

    // Text of status bar panel 0..4.
    QString StatusPanel(int index) const;
    // Text of the hidden depreciation total field 1..5.
    QString TotalDepresiasi(int index) const;
    OrgDetails organisasi() const { return m_org; }
    // What a command starting now works on.
    CommandContext context();
    // Makes a data row (1-based, as in Row()) current.
    void setRow(int row);

    // Red text for a deleted asset's row, selected or not.
    void sgridDataPrepareCanvas(QStyleOptionViewItem *option, const QModelIndex &index) const;

public slots:
    void FormShow();
    void FormClose();
    void MenuKeluarClick();
    void MenuTentangProgramClick();
    // "Batalkan perubahan terakhir" (Ctrl+Z): undoes this session's newest
    // edit, delete, undelete or import through the history.
    void MenuBatalkanClick();
    // "Panduan Penggunaan" (F1): the manual in a window beside the register.
    void MenuPanduanClick();
    void MenuIdentitasClick();

    void MenuCariClick();
    void MenuTampilAsetTerhapusClick();
    void MenuUrutUserClick();
    void MenuUrutNoAsetClick();
    void MenuUrutTglPembelianClick();
    void MenuUrutNamaBarangClick();
    void MenuUrutHargaBeliClick();
    void MenuHapusDataClick();

    void MenuTambahAsetClick();
    void MenuPerbaruiDataClick();
    void sgridDataDblClick();

    void MenuCetakDaftarClick();
    void MenuItem2Click();
    void MenuCetakBarcodeClick();
    void MenuCetakBarcodeSampaiClick();

    // Fiscal depreciation.
    void MenuDataFiskalClick();
    void MenuPelepasanAsetClick();
    void MenuCetakFiskalClick();
    void MenuEksporFiskalClick();

    // Label printer and labels on A4 sheets.
    void MenuPrinterLabelClick();
    void MenuCetakLabelKertasClick();

    // Data exchange, backup, undelete and history.
    void MenuEksporDataClick();
    void MenuImporDataClick();
    void MenuCadangkanClick();
    void MenuPulihkanCadanganClick();
    void MenuPulihkanAsetClick();
    void MenuRiwayatAsetClick();
    // Undelete is offered on a deleted asset's row only.
    void updatePulihkanAset();
    // A register that may only be read (DBCon.ReadOnlyReason() says why):
    // every action and button marked with the property "menulis" is
    // disabled and the caption says "hanya baca"; writable again, those it
    // disabled come back. Every command that writes carries the mark.
    void updateWriteCommands();
    // Undo is offered while this session has a change to take back.
    void updateBatalkan();

public:
    // Whether the open register may only be read, as the commands show it.
    bool hanyaBaca() const { return !m_hanyaBaca.isEmpty(); }

    // Rooms and the stock-take.
    void MenuRuangClick();
    void MenuLokasiAsetClick();
    void MenuStokOpnameClick();
    void MenuCetakKIRClick();
    // The current asset's room and condition in the status bar's last panel.
    void updateLokasi();
    // Registers on a folder or a server.
    void MenuBukaRegisterClick();
    void MenuBukaServerClick();
    void MenuSiapkanServerClick();
    void MenuPindahkanServerClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // The report feed, its data source and the two report components.
    ReportFeed MemDataset1;
    ReportDataSource frDBDataSet1;
    Report frReport1;
    Report frReport2;

private:
    void FormCreate();
    void FormResize();
    void chooseSort(QAction *chosen);
    void fitKeterangan();
    SortBy sortChoice() const;
    void setOrganisasi(const OrgDetails &org);
    void updateCaption();
    // The hint the empty grid shows: how to begin, or that a search found nothing.
    void updateEmptyHint();
    QLineEdit *totalField(int index) const;
    void warnUnreadableDates(const std::vector<int> &rows);
    // The room menu items, the search's room choice and the status panel.
    void buatMenuRuang();
    // The room the search is narrowed to: 0 for every room, -1 for one the
    // file has no data of.
    qint64 ruangCari() const;
    void isiCariRuang();

    // Registers: the menu items, what follows opening another register, and
    // reloading when another clerk changed the register on the server.
    void addRegisterCommands();
    void registerOpened();
    void perubahanDiTempatLain(const QString &clerk);
    void reloadAfterOthers();

    // Per user (QSettings "jendela/utama/..."): the window's place, size and
    // maximised state, clamped to the screen it opens on, and the width of
    // every grid column but the one that fills the rest.
    void restoreLayout();
    void saveLayout() const;
    // The money columns as wide as their widest value, never narrower than
    // the user made them.
    void fitMoneyColumns();
    // The habits of desktop programs beside the window's own keys: F5 reloads,
    // Escape in the search box clears it and reloads, Ctrl+Q quits, a click
    // on a header sorts through the sort menu, a right click offers the
    // commands for the asset under the pointer.
    void addDesktopHabits();
    // Access letters for the items of a menu and its submenus.
    void giveAccessLetters(QMenu *menu);
    void headerClicked(int column);
    void gridContextMenu(const QPoint &pos);

    std::unique_ptr<Ui::TFormMain> ui;
    QString m_register = QStringLiteral("dataast.sdb");
    QString m_diperbaruiOleh; // another clerk's change waits for the open dialog
    bool m_reloadPending = false;
    AsetGridModel *m_model = nullptr;
    QLabel *m_panels[5] = {};
    Parts m_parts;
    QComboBox *m_cariRuang = nullptr; // cbxCariRuang
    OrgDetails m_org;
    AsetGridModel::LoadResult m_loaded; // the last load that succeeded
    QString m_searched;                 // the search text of the last load
    bool m_orgRead = false;
    QSet<QString> m_tanggalDiperingatkan; // keys already named in the date warning
    bool m_shown = false;
    bool m_closed = false;
    QString m_hanyaBaca; // why the register may only be read; empty when writable
};
