#include "formprinterlabel.h"
#include "ui_formprinterlabel.h"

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
    list->addItem(fallback.isEmpty() ? QStringLiteral("(Printer bawaan sistem)")
                                     : QStringLiteral("(Printer bawaan sistem: %1)").arg(fallback),
                  QString());
    bool found = current.printer.isEmpty();
    for (const PrinterInfo &p : printers) {
        QString text = p.name;
        if (!p.description.isEmpty() && p.description != p.name)
            text += QStringLiteral(" - ") + p.description;
        list->addItem(text, p.name);
        found = found || p.name == current.printer;
    }
    if (!found)
        list->addItem(QStringLiteral("%1 (tidak ditemukan)").arg(current.printer), current.printer);
    list->setCurrentIndex(qMax(0, list->findData(current.printer)));
    ui->cbxLebarKertas->setCurrentIndex(current.paperMm == 80 ? 1 : 0);
}

LabelPrinterChoice TFormPrinterLabel::choice() const
{
    LabelPrinterChoice c;
    c.printer = ui->cbxPrinter->currentData().toString();
    c.paperMm = ui->cbxLebarKertas->currentIndex() == 1 ? 80 : 58;
    return c;
}
