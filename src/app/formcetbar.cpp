#include "formcetbar.h"
#include "ui_formcetbar.h"

#include "core/asetgridmodel.h"
#include "core/escpos.h"
#include "core/gridcells.h"
#include "core/keyfilter.h"
#include "core/labelpreview.h"
#include "rawprint/rawprinter.h"
#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPixmap>
#include <QProgressDialog>
#include <QScreen>
#include <QSettings>
#include <QStyle>

#include <optional>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
// The length limits are for typing only: an asset number or item name put
// here by the program is shown whole, as QLineEdit would otherwise cut it.
void setProgramText(QLineEdit *edit, int typingLimit, const QString &text)
{
    edit->setMaxLength(std::max(typingLimit, int(text.size())));
    edit->setText(text);
}

// Symbology names by cbxtipe item.
const char *const kSymbologies[] = {"code39", "ean13", "code128", "qr"};

// The refusal when the computer has no printer at all.
const QString kTidakAdaPrinter = QStringLiteral(
    "Belum ada printer yang terpasang di komputer ini. Pasang printer label lewat pengaturan "
    "printer sistem, lalu pilih lewat menu Cetak, \"Pilih Printer Label...\". Tidak ada label "
    "yang dicetak.");

// Runs longer than this show progress and can be cancelled.
constexpr int kQuietRun = 3;

// Ends the spooler's run however the run ends.
struct RunScope
{
    ~RunScope() { Printer().endRun(); }
};

QString printedText(const QStringList &printed)
{
    if (printed.isEmpty())
        return QStringLiteral("Belum ada label yang dicetak.");
    if (printed.size() == 1)
        return QStringLiteral("Sudah dicetak 1 label: %1.").arg(printed.first());
    return QStringLiteral("Sudah dicetak %1 label: %2 s/d %3.")
        .arg(printed.size())
        .arg(printed.first(), printed.last());
}

// The label count box: a whole number, anything else counts as 0.
int countAnswer(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}
} // namespace

int TanyaJumlahLabel(QWidget *parent, const GridCells &grid)
{
    if (grid.RowCount() <= 1)
        return 0;
    const int n = countAnswer(Dialogs::InputBox(
        parent, QStringLiteral("Jumlah Label"),
        QStringLiteral("Masukkan jumlah label aset yang akan dicetak setelah aset terpilih"),
        QStringLiteral("1")));
    if (n <= 0)
        return 0;
    // In 64 bits, so that a huge count cannot wrap past the check.
    const qint64 last = qint64(grid.Row()) + n - 1;
    if (last > grid.RowCount() - 1) {
        Dialogs::Peringatan(parent, QStringLiteral("Silahkan masukkan jumlah yang sesuai."));
        return 0;
    }
    return n;
}

TFormCetBar::TFormCetBar(const GridCells &grid, LabelPrinter &printer, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormCetBar>()), m_grid(grid), m_printer(printer)
{
    ui->setupUi(this);
    // "Samakan dengan nama barang" whole, whatever the font: wider than
    // designed where it needs to be, into the free room under the title.
    QCheckBox *otomatis = ui->cbxJudulOtomatis;
    otomatis->resize(std::max(otomatis->width(), otomatis->sizeHint().width()), otomatis->height());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The original controls keep their places; the printer line and the
    // preview sit below and beside them.
    setFixedSize(640, 300);
    ui->bbtnCetakUrut->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                                style()->standardIcon(QStyle::SP_DialogOkButton)));
    ui->edRecGrid->hide();

    // Height, width and spacing take the digit key set.
    for (QLineEdit *edit : {ui->edtinggi, ui->edLebar, ui->edSpasi})
        edit->setValidator(new KeyFilter(KeyFilter::isDigitKey, edit));
    connect(ui->bbtnCetakUrut, &QPushButton::clicked, this, &TFormCetBar::bbtnCetakUrutClick);
    connect(ui->bbtnTutup, &QPushButton::clicked, this, &QDialog::reject);

    // The choices of last time, per user; the designed ones at first.
    QSettings settings;
    settings.beginGroup(QStringLiteral("label"));
    for (auto [edit, key] : {std::pair{ui->edtinggi, "tinggi"}, std::pair{ui->edLebar, "lebar"},
                             std::pair{ui->edSpasi, "spasi"}}) {
        const QString saved = settings.value(QLatin1String(key)).toString();
        if (!saved.isEmpty() && saved.size() <= edit->maxLength() &&
            KeyFilter::keep(saved, KeyFilter::isDigitKey) == saved)
            edit->setText(saved);
    }
    const int tipe = settings.value(QStringLiteral("tipe"), -1).toInt();
    if (tipe >= 0 && tipe < ui->cbxtipe->count())
        ui->cbxtipe->setCurrentIndex(tipe);
    if (settings.contains(QStringLiteral("judulOtomatis")))
        ui->cbxJudulOtomatis->setChecked(settings.value(QStringLiteral("judulOtomatis")).toBool());

    for (QLineEdit *edit : {ui->edkode, ui->edtinggi, ui->edLebar, ui->edSpasi, ui->edJudul1})
        connect(edit, &QLineEdit::textChanged, this, &TFormCetBar::updatePreview);
    connect(ui->cbxtipe, &QComboBox::currentIndexChanged, this, &TFormCetBar::updatePreview);
    connect(&m_printer, &LabelPrinter::changed, this, &TFormCetBar::showLabelPrinter);
    showLabelPrinter();
}

TFormCetBar::~TFormCetBar() = default;

void TFormCetBar::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    QSettings settings;
    settings.beginGroup(QStringLiteral("label"));
    settings.setValue(QStringLiteral("tinggi"), ui->edtinggi->text());
    settings.setValue(QStringLiteral("lebar"), ui->edLebar->text());
    settings.setValue(QStringLiteral("spasi"), ui->edSpasi->text());
    settings.setValue(QStringLiteral("tipe"), ui->cbxtipe->currentIndex());
    settings.setValue(QStringLiteral("judulOtomatis"), ui->cbxJudulOtomatis->isChecked());
}

void TFormCetBar::showCode2(bool shown)
{
    ui->edkode2->setVisible(shown);
    ui->lbKode2->setVisible(shown);
}

QString TFormCetBar::symbology() const
{
    const int item = ui->cbxtipe->currentIndex();
    return item >= 0 && item < int(std::size(kSymbologies)) ? QLatin1String(kSymbologies[item])
                                                            : QString();
}

void TFormCetBar::setLabelPrinter(const LabelPrinterChoice &choice)
{
    m_printer.setChoice(choice);
}

void TFormCetBar::showLabelPrinter()
{
    const LabelPrinterChoice choice = m_printer.choice();
    ui->lbPrinterLabel->setText(QStringLiteral("Printer label: %1, kertas %2 mm")
                                    .arg(labelPrinterText(choice))
                                    .arg(choice.paperMm));
    updatePreview();
}

void TFormCetBar::updatePreview()
{
    if (m_running)
        return;
    m_hints.clear();
    m_preview = QImage();
    try {
        const QList<QByteArray> writes =
            EscPos::label(ui->edJudul1->text(), symbology(), ui->edkode->text(),
                          ui->edtinggi->text(), ui->edLebar->text(), ui->edSpasi->text());
        const LabelPreview::Picture picture =
            LabelPreview::render(writes.join(), m_printer.choice().paperMm);
        m_preview = picture.image;
        m_hints = picture.hints;
    } catch (const std::exception &e) {
        // What the print button would report; the picture stays empty.
        m_hints << QString::fromUtf8(e.what());
    }
    if (m_preview.isNull()) {
        ui->lbPratinjau->setPixmap(QPixmap());
    } else {
        const QSize room = ui->lbPratinjau->contentsRect().size();
        ui->lbPratinjau->setPixmap(QPixmap::fromImage(
            m_preview.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    ui->lbPetunjuk->setText(m_hints.join(QLatin1Char('\n')));
}

bool TFormCetBar::prepareSingle()
{
    if (m_grid.RowCount() <= 1)
        return false;
    m_printer.refresh();
    const int row = m_grid.Row();
    setProgramText(ui->edkode, 13, m_grid.Cells(AsetGridModel::ColNoAset, row));
    showCode2(false);
    ui->edkode2->setText(m_grid.Cells(AsetGridModel::ColNoAset, row));
    ui->edRecGrid->setText(QStringLiteral("1"));
    if (ui->cbxJudulOtomatis->isChecked())
        setProgramText(ui->edJudul1, 35, m_grid.Cells(AsetGridModel::ColNamaBarang, row));
    return true;
}

bool TFormCetBar::prepareRun()
{
    if (m_grid.RowCount() <= 1)
        return false;
    m_printer.refresh();
    const int n = TanyaJumlahLabel(parentWidget(), m_grid);
    if (n <= 0)
        return false;
    const int row = m_grid.Row();
    const qint64 last = qint64(row) + n - 1;
    setProgramText(ui->edkode, 13, m_grid.Cells(AsetGridModel::ColNoAset, row));
    showCode2(true);
    ui->edkode2->setText(m_grid.Cells(AsetGridModel::ColNoAset, int(last)));
    ui->edRecGrid->setText(QString::number(n));
    if (ui->cbxJudulOtomatis->isChecked())
        setProgramText(ui->edJudul1, 35, m_grid.Cells(AsetGridModel::ColNamaBarang, row));
    return true;
}

void TFormCetBar::bbtnCetakUrutClick()
{
    Dialogs::guarded(this, [this] {
        const int n = EscPos::toInt(ui->edRecGrid->text(), QStringLiteral("Jumlah label"));
        const int first = m_grid.Row();
        const qint64 last = qint64(first) + n - 1;
        if (n <= 0)
            return;
        printRun(first, int(last));
    });
}

void TFormCetBar::printRun(int first, int last)
{
    // Every number and code of the run is checked before the first job, so
    // a bad field or a code too long stops the run with nothing sent.
    const QString tipe = symbology();
    for (int row = first; row <= last; ++row)
        EscPos::check(tipe, m_grid.Cells(AsetGridModel::ColNoAset, row), ui->edtinggi->text(),
                      ui->edLebar->text(), ui->edSpasi->text());

    const LabelPrinterChoice chosen = m_printer.choice();
    RawPrinter &printer = Printer();
    printer.setPrinterName(chosen.printer);
    const std::optional<PrinterInfo> target = printer.beginRun();
    const RunScope scope;
    const QString menu = QStringLiteral("Pilih printer lain lewat menu Cetak, \"Pilih Printer "
                                        "Label...\". Tidak ada label yang dicetak.");
    if (!target && printer.printers().isEmpty()) {
        // Choosing another printer cannot help when there is none at all.
        Dialogs::Peringatan(this, kTidakAdaPrinter);
        return;
    }
    if (!target) {
        Dialogs::Peringatan(
            this,
            chosen.printer.isEmpty()
                ? QStringLiteral("Printer bawaan sistem tidak ditemukan. ") + menu
                : QStringLiteral("Printer label \"%1\" tidak ditemukan. ").arg(chosen.printer) +
                      menu);
        return;
    }
    if (target->stopped || !target->accepting) {
        Dialogs::Peringatan(
            this, QStringLiteral("Printer label \"%1\" %2. Tidak ada label yang dikirim.")
                      .arg(target->name, target->stopped
                                             ? QStringLiteral("sedang dihentikan")
                                             : QStringLiteral("tidak menerima pekerjaan cetak")));
        return;
    }

    // The preview shows the last title again once the run is over.
    struct PreviewAfterRun
    {
        TFormCetBar *form;
        ~PreviewAfterRun()
        {
            form->m_running = false;
            form->updatePreview();
        }
    };
    m_running = true;
    const PreviewAfterRun previewAfter{this};

    const int count = last - first + 1;
    std::unique_ptr<QProgressDialog> progress;
    if (count > kQuietRun) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Mencetak label..."),
                                                     QStringLiteral("Batal"), 0, count, this);
        progress->setObjectName(QStringLiteral("dlgProgresLabel"));
        progress->setWindowTitle(QStringLiteral("Cetak Barcode"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setAutoReset(false);
        progress->setValue(0);
    }
    QStringList printed;
    for (int row = first; row <= last; ++row) {
        if (progress && progress->wasCanceled())
            break;
        const QString KodeBarcode = m_grid.Cells(AsetGridModel::ColNoAset, row);
        if (ui->cbxJudulOtomatis->isChecked())
            setProgramText(ui->edJudul1, 35, m_grid.Cells(AsetGridModel::ColNamaBarang, row));
        if (!tipe.isEmpty())
            PrintBarcodeStart(tipe, KodeBarcode, ui->edtinggi->text(), ui->edLebar->text());
        printed << EscPos::withoutControls(KodeBarcode);
        if (progress) {
            progress->setLabelText(
                QStringLiteral("Mencetak label %1 dari %2...").arg(printed.size()).arg(count));
            // Lets the cancel button be pressed between labels.
            progress->setValue(int(printed.size()));
        }
    }
    if (printed.size() < count) {
        progress.reset();
        Dialogs::Informasi(this, QStringLiteral("Cetak Barcode"),
                           QStringLiteral("Pencetakan label dibatalkan. ") + printedText(printed));
    }
}

void TFormCetBar::PrintRawString(const QByteArray &S)
{
    Printer().write(S);
}

void TFormCetBar::PrintBarcodeStart(const QString &Tipe, const QString &Kode, const QString &Tinggi,
                                    const QString &Lebar)
{
    // Every number is converted and the code checked before the job opens,
    // so a bad field spools nothing instead of half a label.
    EscPos::check(Tipe, Kode, Tinggi, Lebar, ui->edSpasi->text());
    if (ui->edSpasi->text().isEmpty())
        ui->edSpasi->setText(QStringLiteral("0"));
    const QList<QByteArray> writes =
        EscPos::label(ui->edJudul1->text(), Tipe, Kode, Tinggi, Lebar, ui->edSpasi->text());

    RawPrinter &printer = Printer();
    printer.setTitle(QStringLiteral("CetBar"));
    printer.setRawMode(true);
    printer.beginDoc();
    try {
        for (const QByteArray &bytes : writes)
            PrintRawString(bytes);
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

void TFormCetBar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
