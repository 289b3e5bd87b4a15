#pragma once

#include "labelprinter.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <memory>

class GridCells;

namespace Ui {
class TFormCetBar;
}

// The label dialog "Cetak Barcode": prints one raw ESC/POS job per grid row of
// a run through the shared raw printer (rawprinter.h) to the label printer,
// reading symbology, height, width, spacing and title afresh for every label.
// Its settings stay as the user left them from one opening to the next.
//
// Before a run sends anything, every number and every code of the run is
// checked and the label printer is looked up; a missing, stopped or refusing
// printer is named in a warning, a computer without any printer is told so,
// and nothing is sent. Long runs show progress
// and can be cancelled between labels.
class TFormCetBar : public QDialog
{
    Q_OBJECT

public:
    // grid: whose rows the label runs print; printer: where they go.
    TFormCetBar(const GridCells &grid, LabelPrinter &printer, QWidget *parent = nullptr);
    ~TFormCetBar() override;

    // Fills the dialog for the selected asset alone; false when the grid has
    // no data row.
    bool prepareSingle();
    // Asks for the label count and fills the dialog for a run from the
    // selected asset down; false when the grid has no data row, the answer is
    // not a positive whole number, or the run would pass the last row (after
    // a warning).
    bool prepareRun();

    // Hands the bytes to the open job as one write.
    void PrintRawString(const QByteArray &S);
    // Prints one label as one job named "CetBar", title from edJudul1 and
    // spacing from edSpasi (an empty edSpasi becomes "0"). Throws
    // when the spooler refuses or a number is not whole;
    // an opened job is closed all the same, with what was written so far.
    void PrintBarcodeStart(const QString &Tipe, const QString &Kode, const QString &Tinggi,
                           const QString &Lebar);

    // The printer labels go to and its paper width, as the dialog shows it:
    // the program's label printer choice. Each opening reads the kept choice
    // from the database, when one is open; setLabelPrinter keeps nothing.
    void setLabelPrinter(const LabelPrinterChoice &choice);
    LabelPrinterChoice labelPrinter() const { return m_printer.choice(); }

    // The preview of the label for the code in edkode with the current
    // settings, and the hints under it; both follow every field change.
    QImage previewImage() const { return m_preview; }
    QStringList previewHints() const { return m_hints; }

public slots:
    // Prints the run; an error ends it at the failing label and is reported.
    void bbtnCetakUrutClick();

protected:
    void showEvent(QShowEvent *event) override;
    // The choices are kept per user (QSettings "label/...") for next time.
    void hideEvent(QHideEvent *event) override;

private:
    void showCode2(bool shown);
    QString symbology() const;
    void showLabelPrinter();
    void updatePreview();
    // Prints rows first..last; the user may cancel a long run between labels.
    void printRun(int first, int last);

    std::unique_ptr<Ui::TFormCetBar> ui;
    const GridCells &m_grid;
    LabelPrinter &m_printer;
    QImage m_preview;
    QStringList m_hints;
    bool m_running = false; // the titles a run writes need no preview each
};

// The label count question of a run from the grid's selected row: the count,
// or 0 when the grid has no data row, the answer is no positive whole number
// or the run would pass the last row (after the warning).
int TanyaJumlahLabel(QWidget *parent, const GridCells &grid);
