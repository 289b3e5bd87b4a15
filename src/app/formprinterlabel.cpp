/*
 * Keeps the label printer choice, a printer name and a paper width of 58 or 80 mm, as two
 * Pengaturan keys, and provides the dialog to change it. PilihPrinterLabel reads the kept choice;
 * with no open database it falls back to FormCetBar's current choice or a default one. It fills
 * the dialog from the spooler's printer list and, on OK, saves the choice and hands it to
 * FormCetBar.
 */
#include "formprinterlabel.h"
#include "ui_formprinterlabel.h"

#include "core/datamodule.h"
#include "core/pengaturan.h"
#include "formcetbar.h"
#include "rawprint/rawprinter.h"

namespace {
const QString kKeyPrinter = QStringLiteral("label.printer");
const QString kKeyPaper = QStringLiteral("label.lebar_kertas_mm");

// The data module only exists inside the program; without it there is
// nothing kept.
TdmAset *database()
{
    // Returns null when there is no data module or its connection is closed; read() then returns
    // nullopt and save() throws.
    if (!dmAset || !dmAset->DBCon.Connected())
        return nullptr;
    return dmAset;
}
} // namespace

namespace LabelPrinterSettings {

std::optional<LabelPrinterChoice> read()
{
    LabelPrinterChoice choice;
    TdmAset *db = database();
    if (!db)
        return std::nullopt;
    choice.printer = Pengaturan::read(*db, kKeyPrinter);
    // Any stored value other than "80", including a missing key, gives 58.
    choice.paperMm =
        Pengaturan::read(*db, kKeyPaper, QStringLiteral("58")) == QLatin1String("80") ? 80 : 58;
    return choice;
}

void save(const LabelPrinterChoice &choice)
{
    TdmAset *db = database();
    if (!db)
        throw std::runtime_error("Basis data belum terbuka; pilihan printer tidak dapat disimpan.");
    // Any width other than 80 is written as 58, matching how read() maps it back.
    Pengaturan::save(*db, {{kKeyPrinter, choice.printer},
                         {kKeyPaper, QString::number(choice.paperMm == 80 ? 80 : 58)}});
}

} // namespace LabelPrinterSettings

QString labelPrinterText(const LabelPrinterChoice &choice)
{
    // An empty printer name means the system default printer.
    return choice.printer.isEmpty() ? QStringLiteral("Printer bawaan sistem") : choice.printer;
}

TFormPrinterLabel::TFormPrinterLabel(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormPrinterLabel>())
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TFormPrinterLabel::~TFormPrinterLabel() = default;

void TFormPrinterLabel::load(const LabelPrinterChoice &current, const QList<PrinterInfo> &printers)
{
    QComboBox *list = ui->cbxPrinter;
    list->clear();
    QString fallback;
    for (const PrinterInfo &p : printers) {
        if (p.isDefault)
            fallback = p.name;
    }
    // The first entry carries empty data and stands for the system default; its text names the
    // printer the spooler marks as default, if any.
    list->addItem(fallback.isEmpty() ? QStringLiteral("(Printer bawaan sistem)")
                                     : QStringLiteral("(Printer bawaan sistem: %1)").arg(fallback),
                  QString());
    // An empty kept printer counts as found, because the first entry already carries it.
    bool found = current.printer.isEmpty();
    for (const PrinterInfo &p : printers) {
        QString text = p.name;
        if (!p.description.isEmpty() && p.description != p.name)
            text += QStringLiteral(" - ") + p.description;
        list->addItem(text, p.name);
        found = found || p.name == current.printer;
    }
    // A kept printer missing from the spooler is added with a marker so the user still sees what
    // was chosen.
    if (!found)
        list->addItem(QStringLiteral("%1 (tidak ditemukan)").arg(current.printer), current.printer);
    // qMax falls back to index 0 when findData gives -1.
    list->setCurrentIndex(qMax(0, list->findData(current.printer)));
    // Index 1 is 80 mm and index 0 is 58 mm; choice() maps them back the same way.
    ui->cbxLebarKertas->setCurrentIndex(current.paperMm == 80 ? 1 : 0);
}

LabelPrinterChoice TFormPrinterLabel::choice() const
{
    LabelPrinterChoice c;
    c.printer = ui->cbxPrinter->currentData().toString();
    c.paperMm = ui->cbxLebarKertas->currentIndex() == 1 ? 80 : 58;
    return c;
}

void PilihPrinterLabel(QWidget *parent)
{
    // No database gives nullopt, so the choice already in use by FormCetBar, or a default one,
    // fills the dialog.
    const LabelPrinterChoice current = LabelPrinterSettings::read().value_or(
        FormCetBar ? FormCetBar->labelPrinter() : LabelPrinterChoice());
    TFormPrinterLabel dialog(parent);
    dialog.load(current, Printer().printers());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const LabelPrinterChoice chosen = dialog.choice();
    // Throws when no database is open; in that case FormCetBar below is not updated.
    LabelPrinterSettings::save(chosen);
    if (FormCetBar)
        FormCetBar->setLabelPrinter(chosen);
}
