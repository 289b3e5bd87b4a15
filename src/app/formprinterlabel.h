#pragma once

#include "rawprint/printerlist.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class TFormPrinterLabel;
}

// The printer that labels go to and the width of its paper. Reports choose
// their printer on their own and never change this one.
struct LabelPrinterChoice
{
    QString printer; // empty: the system's default printer
    int paperMm = 58;

    bool operator==(const LabelPrinterChoice &o) const
    {
        return printer == o.printer && paperMm == o.paperMm;
    }
};

namespace LabelPrinterSettings {
// The kept choice from the open database (the defaults when nothing was
// saved); nothing without an open database. Throws on a database error.
std::optional<LabelPrinterChoice> read();
// Keeps the choice in the database in one transaction; throws on failure.
void save(const LabelPrinterChoice &choice);
} // namespace LabelPrinterSettings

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

// The label printer as the label dialog names it: "Printer bawaan sistem" for
// the default printer.
QString labelPrinterText(const LabelPrinterChoice &choice);

// "Pilih Printer Label...": offers the spooler's printers, keeps the one the
// user picks with its paper width, and tells the label dialog. Throws when
// the choice cannot be saved.
void PilihPrinterLabel(QWidget *parent);
