#pragma once

#include "core/datamodule.h"
#include "core/opname.h"

#include <QDialog>
#include <QHash>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The stock-take window. One scan field (edScan) keeps the focus for the
// whole session: a USB scanner types the code and Enter, and each Enter is
// classified and saved at once, in a transaction of its own. Nothing modal
// opens while scanning: results, errors and beeps show in the window (the
// status line and the colours of tvHasil), so the next scan is never
// swallowed by a box.
//
// Keys 1, 2 and 3 set the condition of the last scanned asset when they
// come alone on an empty scan field: such a digit is held for kTahanMs, and
// a key that follows within that time (a scanner types a character every
// few milliseconds) makes it the first character of a code instead. A code
// typed by hand that starts with 1, 2 or 3 is typed after a space, which
// the scan drops. F5 (or bbtnPindahkan) moves the last "Pindah ruang" asset
// into the room being checked; with cbxTempatkan, an asset without any room
// is placed in the room being checked as it is scanned.
class TFormStokOpname : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTahanMs = 150;

    TFormStokOpname(QWidget *parent, TdmAset &dmAset, const OrgDetails &org);
    ~TFormStokOpname() override;

    // The session shown: the open one, or the one just closed; 0 for none.
    qint64 sesi() const { return m_sesi ? m_sesi->idopname : 0; }
    // The room being checked; 0 for none.
    qint64 ruang() const { return m_ruang; }
    // The status line's text.
    QString status() const;

public slots:
    // One code as the scanner sends it (what Enter in edScan does).
    void scan(const QString &code);
    // The condition of the last scanned asset.
    void setKondisi(Ruang::Kondisi kondisi);
    void bbtnPindahkanClick();
    void bbtnSelesaiClick();
    void bbtnCetakBAClick();
    void bbtnEksporClick();
    void bbtnDaftarSesiClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Nada { Baik, Masalah, Galat };
    void muat();
    void isiRuang();
    void pilihRuang(int index);
    QTreeWidgetItem *buatItem(const Opname::Baris &b, int nomor);
    void tampilBaris(const Opname::Baris &b);
    void tampilSemua();
    void perbaruiBaris(const Opname::Baris &b);
    void muatSisa();
    void tampilJumlah();
    void lapor(const QString &text, Nada nada);
    void lepasTahan(bool sebagaiKode);
    void batalSelesai();
    // Runs a write; an error shows in the status line. False on an error.
    bool coba(const QString &konteks, const std::function<void()> &body);
    Opname::Sesi pastikanSesi();

    TdmAset &m_dm;
    OrgDetails m_org;
    std::optional<Opname::Sesi> m_sesi;
    qint64 m_ruang = 0;
    std::optional<Opname::Baris> m_terakhir; // the last asset scanned
    std::vector<Opname::Baris> m_baris;      // of the session shown
    QHash<qint64, QTreeWidgetItem *> m_belum;
    int m_jumlahRuang = 0;
    int m_tahan = 0; // the held digit key, 0 for none
    bool m_yakinSelesai = false; // Selesai clicked once: the next click closes
    QTimer *m_tahanTimer = nullptr;

    QComboBox *cbxRuang = nullptr;
    QCheckBox *cbxTempatkan = nullptr;
    QLineEdit *edPetugas = nullptr;
    QLineEdit *edScan = nullptr;
    QLabel *lbStatus = nullptr;
    QLabel *lbSesi = nullptr;
    QLabel *lbJumlah = nullptr;
    QTreeWidget *tvHasil = nullptr;
    QTreeWidget *tvBelum = nullptr;
    QPushButton *bbtnPindahkan = nullptr;
    QPushButton *bbtnSelesai = nullptr;
    QPushButton *bbtnCetakBA = nullptr;
    QPushButton *bbtnEkspor = nullptr;
    QPushButton *bbtnDaftarSesi = nullptr;
};
