/*
 * Prints barcode labels for rows of an asset grid on a raw printer. After setGrid, prepareSingle
 * or prepareRun fill the dialog from the grid's current row and leave the label count in the
 * hidden edRecGrid. The print button then prints that many labels from the current row on, each a
 * raw document of title line, barcode block and spacing lines. The event filter keeps the height,
 * width and spacing fields to digits.
 */
#include "printbarcode.h"
#include "ui_printbarcode.h"

#include "core/escpos.h"
#include "core/gridcells.h"
#include "core/keyfilter.h"
#include "rawprint/rawprinter.h"
#include "ui/dialogs.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>

TFormCetBar *FormCetBar = nullptr;

namespace {
// Grid columns read per row: column 3 gives the code put into the barcode, column 5 the item name
// used as the title.
constexpr int kColKode = 3;
constexpr int kColNama = 5;

// The length limits are for typing only: an asset number or item name put
// here by the program is shown whole, as QLineEdit would otherwise cut it.
void setProgramText(QLineEdit *edit, int typingLimit, const QString &text)
{
    // Example: with a limit of 13, a 10-character number keeps the limit at 13, while a
    // 16-character one raises it to 16 so nothing is cut.
    edit->setMaxLength(std::max(typingLimit, int(text.size())));
    edit->setText(text);
}

// The label count box: a whole number, anything else counts as 0.
int countAnswer(const QString &text)
{
    bool ok = false;
    // Blanks around the number are ignored, so " 12 " gives 12; "abc" or an empty answer gives 0,
    // which prepareRun treats as a stop.
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}
} // namespace

TFormCetBar::TFormCetBar(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormCetBar>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(330, 269);
    ui->bbtnCetakUrut->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                                style()->standardIcon(QStyle::SP_DialogOkButton)));
    ui->edRecGrid->hide();

    for (QLineEdit *edit : {ui->edtinggi, ui->edLebar, ui->edSpasi})
        edit->installEventFilter(this);
    connect(ui->bbtnCetakUrut, &QPushButton::clicked, this, &TFormCetBar::bbtnCetakUrutClick);
}

TFormCetBar::~TFormCetBar() = default;

void TFormCetBar::setGrid(const GridCells *grid)
{
    m_grid = grid;
}

void TFormCetBar::showCode2(bool shown)
{
    ui->edkode2->setVisible(shown);
    ui->lbKode2->setVisible(shown);
}

bool TFormCetBar::prepareSingle()
{
    // A grid with fewer than two rows has no data row to print.
    if (!m_grid || m_grid->RowCount() <= 1)
        return false;
    const int row = m_grid->Row();
    setProgramText(ui->edkode, 13, m_grid->Cells(kColKode, row));
    showCode2(false);
    // The range end is filled even while hidden, so edkode2 always holds the last code the print
    // will use; for a single label that is the same row.
    ui->edkode2->setText(m_grid->Cells(kColKode, row));
    ui->edRecGrid->setText(QStringLiteral("1"));
    if (ui->cbxJudulOtomatis->isChecked())
        setProgramText(ui->edJudul1, 35, m_grid->Cells(kColNama, row));
    return true;
}

bool TFormCetBar::prepareRun()
{
    if (!m_grid || m_grid->RowCount() <= 1)
        return false;
    const int n = countAnswer(Dialogs::InputBox(
        parentWidget(), QStringLiteral("Jumlah Label"),
        QStringLiteral("Masukkan jumlah label aset yang akan dicetak setelah aset terpilih"),
        QStringLiteral("1")));
    if (n <= 0)
        return false;
    const int row = m_grid->Row();
    // In 64 bits, so that a huge count cannot wrap past the check.
    const qint64 last = qint64(row) + n - 1;
    // Example: current row 5 and 3 labels give last 7, which needs RowCount() of at least 8; a
    // count of 4 there is refused with the warning.
    if (last > m_grid->RowCount() - 1) {
        Dialogs::Peringatan(parentWidget(),
                            QStringLiteral("Silahkan masukkan jumlah yang sesuai."));
        return false;
    }
    setProgramText(ui->edkode, 13, m_grid->Cells(kColKode, row));
    showCode2(true);
    ui->edkode2->setText(m_grid->Cells(kColKode, int(last)));
    ui->edRecGrid->setText(QString::number(n));
    if (ui->cbxJudulOtomatis->isChecked())
        setProgramText(ui->edJudul1, 35, m_grid->Cells(kColNama, row));
    return true;
}

void TFormCetBar::bbtnCetakUrutClick()
{
    Dialogs::guarded(this, [this] {
        if (!m_grid)
            return;
        // The count comes from the hidden field, but the start row is read again now, so moving
        // the selection after a prepare call shifts the printed range.
        const int n = EscPos::toInt(ui->edRecGrid->text(), QStringLiteral("Jumlah label"));
        const int first = m_grid->Row();
        const qint64 last = qint64(first) + n - 1;
        // Each row becomes its own raw print document; an exception from one label leaves the
        // loop, so later rows are not printed.
        for (qint64 r = first; r <= last; ++r) {
            const int row = int(r);
            const QString KodeBarcode = m_grid->Cells(kColKode, row);
            if (ui->cbxJudulOtomatis->isChecked())
                setProgramText(ui->edJudul1, 35, m_grid->Cells(kColNama, row));
            // Type index 0 prints Code 39 and index 1 prints EAN-13; any other index prints
            // nothing for the row.
            if (ui->cbxtipe->currentIndex() == 0)
                PrintBarcodeStart(QStringLiteral("code39"), KodeBarcode, ui->edtinggi->text(),
                                  ui->edLebar->text());
            else if (ui->cbxtipe->currentIndex() == 1)
                PrintBarcodeStart(QStringLiteral("ean13"), KodeBarcode, ui->edtinggi->text(),
                                  ui->edLebar->text());
        }
    });
}

void TFormCetBar::PrintRawString(const QByteArray &S)
{
    Printer().write(S);
}

void TFormCetBar::PrintBarcodeCommand(const QString &Tipe, const QString &Kode,
                                      const QString &Tinggi, const QString &Lebar)
{
    EscPos::barcodeBlock([this](const QByteArray &bytes) { PrintRawString(bytes); }, Tipe, Kode,
                         Tinggi, Lebar);
}

void TFormCetBar::PrintBarcodeStart(const QString &Tipe, const QString &Kode, const QString &Tinggi,
                                    const QString &Lebar)
{
    RawPrinter &printer = Printer();
    printer.setTitle(QStringLiteral("CetBar"));
    printer.setRawMode(true);
    printer.beginDoc();
    try {
        const EscPos::Sink send = [this](const QByteArray &bytes) { PrintRawString(bytes); };
        EscPos::titleLine(send, ui->edJudul1->text());
        PrintBarcodeCommand(Tipe, Kode, Tinggi, Lebar);
        // An empty spacing field is written back as 0 before it is handed to spacingLines.
        if (ui->edSpasi->text().isEmpty())
            ui->edSpasi->setText(QStringLiteral("0"));
        EscPos::spacingLines(send, ui->edSpasi->text());
    } catch (...) {
        // The partial label still goes out. The first error is the one the
        // user needs to see, so a failing close must not replace it.
        try {
            printer.endDoc();
        } catch (const std::exception &) {
        }
        throw;
    }
    printer.endDoc();
}

void TFormCetBar::edtinggiKeyPress(QChar &Key)
{
    // A refused key becomes the null character, which eventFilter takes as the signal to drop the
    // key press.
    if (!KeyFilter::isDigitKey(Key))
        Key = QChar(0);
}

bool TFormCetBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without a character (arrows, Delete, Home) are not typing.
        for (QChar key : text) {
            edtinggiKeyPress(key);
            // One refused character drops the whole key press.
            if (key.isNull())
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormCetBar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog in its screen's available area once the base class has shown it.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
