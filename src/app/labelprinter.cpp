#include "labelprinter.h"

#include "core/datamodule.h"
#include "core/error.h"
#include "core/pengaturan.h"

namespace {
const QString kKeyPrinter = QStringLiteral("label.printer");
const QString kKeyPaper = QStringLiteral("label.lebar_kertas_mm");
} // namespace

LabelPrinter::LabelPrinter(TdmAset &dmAset, QObject *parent) : QObject(parent), m_dmAset(dmAset) {}

void LabelPrinter::setChoice(const LabelPrinterChoice &choice)
{
    m_choice = choice;
    emit changed(m_choice);
}

std::optional<LabelPrinterChoice> LabelPrinter::read()
{
    // Before the file is open there is nothing kept.
    if (!m_dmAset.DBCon.Connected())
        return std::nullopt;
    LabelPrinterChoice choice;
    choice.printer = Pengaturan::read(m_dmAset, kKeyPrinter);
    choice.paperMm =
        Pengaturan::read(m_dmAset, kKeyPaper, QStringLiteral("58")) == QLatin1String("80") ? 80
                                                                                          : 58;
    return choice;
}

void LabelPrinter::refresh()
{
    if (const std::optional<LabelPrinterChoice> kept = read())
        setChoice(*kept);
}

void LabelPrinter::save(const LabelPrinterChoice &choice)
{
    if (!m_dmAset.DBCon.Connected())
        throw korvat::Error(
            QStringLiteral("Basis data belum terbuka; pilihan printer tidak dapat disimpan."));
    Pengaturan::save(m_dmAset, {{kKeyPrinter, choice.printer},
                           {kKeyPaper, QString::number(choice.paperMm == 80 ? 80 : 58)}});
    setChoice(choice);
}

QString labelPrinterText(const LabelPrinterChoice &choice)
{
    return choice.printer.isEmpty() ? QStringLiteral("Printer bawaan sistem") : choice.printer;
}
