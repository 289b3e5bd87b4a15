/*
 * Holds the current label printer choice in memory and moves it to and from the open database
 * through Pengaturan, under one key for the printer name and one for the paper width. read builds
 * a choice from the kept values; refresh and save both go through setChoice, the one place that
 * emits changed, so listeners hear of every new current choice.
 */
#include "labelprinter.h"

#include "core/datamodule.h"
#include "core/error.h"
#include "core/pengaturan.h"

namespace {
const QString kKeyPrinter = QStringLiteral("label.printer");
const QString kKeyPaper = QStringLiteral("label.lebar_kertas_mm");
const QString kPaperDefault = QStringLiteral("58");
} // namespace

LabelPrinter::LabelPrinter(TdmAset &dmAset, QObject *parent) : QObject(parent), m_dmAset(dmAset) {}

void LabelPrinter::setChoice(const LabelPrinterChoice &choice)
{
    m_choice = choice;
    emit changed(m_choice);
}

std::optional<LabelPrinterChoice> LabelPrinter::read(QStringList *tersimpan)
{
    // Before the file is open there is nothing kept.
    if (!m_dmAset.DBCon.Connected())
        return std::nullopt;
    LabelPrinterChoice choice;
    choice.printer = Pengaturan::read(m_dmAset, kKeyPrinter);
    const QString paper = Pengaturan::read(m_dmAset, kKeyPaper, kPaperDefault);
    // Any kept width other than exactly "80" reads as 58, so "100" or "80 " also gives 58.
    choice.paperMm = paper == QLatin1String("80") ? 80 : 58;
    if (tersimpan)
        *tersimpan = {choice.printer, paper};
    return choice;
}

void LabelPrinter::refresh()
{
    if (const std::optional<LabelPrinterChoice> kept = read())
        setChoice(*kept);
}

void LabelPrinter::save(const LabelPrinterChoice &choice, const QStringList *tersimpan)
{
    if (!m_dmAset.DBCon.Connected())
        throw korvat::Error(
            QStringLiteral("Basis data belum terbuka; pilihan printer tidak dapat disimpan."));
    QList<Pengaturan::Dibaca> dibaca;
    // Only a list of exactly two values counts as what was read; any other size passes no read
    // values to Pengaturan::save.
    if (tersimpan && tersimpan->size() == 2)
        dibaca = {{kKeyPrinter, tersimpan->at(0), {}},
                  {kKeyPaper, tersimpan->at(1), kPaperDefault}};
    Pengaturan::save(m_dmAset,
                     {{kKeyPrinter, choice.printer},
                      {kKeyPaper, QString::number(choice.paperMm == 80 ? 80 : 58)}},
                     dibaca, QStringLiteral("Pilihan printer label"));
    // setChoice runs only after Pengaturan::save returns, so a throwing save leaves the current
    // choice as it was and emits nothing.
    setChoice(choice);
}

QString labelPrinterText(const LabelPrinterChoice &choice)
{
    return choice.printer.isEmpty() ? QStringLiteral("Printer bawaan sistem") : choice.printer;
}
