#pragma once

#include "labelprinter.h"
#include "rawprint/printerlist.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

namespace Ui {
class TFormPrinterLabel;
}

// "Pilih Printer Label": lists the spooler's printers and the paper widths.
class TFormPrinterLabel : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPrinterLabel(QWidget *parent = nullptr);
    ~TFormPrinterLabel() override;

    // Fills the list; a kept printer the spooler no longer has stays listed,
    // marked, so the user sees what was chosen.
    void load(const LabelPrinterChoice &current, const QList<PrinterInfo> &printers);
    LabelPrinterChoice choice() const;

private:
    std::unique_ptr<Ui::TFormPrinterLabel> ui;
};
