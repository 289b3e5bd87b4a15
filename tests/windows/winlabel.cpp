// A label run of the Windows build through the Windows spooler, as the label
// dialog of korvat.exe sends it. The Linux test tst_winelabel runs it under
// Wine, whose spooler hands the job to a CUPS raw queue, and compares what
// arrives with the Linux build's stream for the same labels.
//   winlabel.exe <printer> <tipe> <height> <width> <spacing> <automatic: 0|1>
// Exit code 0 when every label was sent; the error boxes' texts on stderr.
//   winlabel.exe --printers
// Lists the printers the label printer dialog offers, one a line, the
// default one marked with " *".

#include "app/labelprinter.h"
#include "core/datamodule.h"
#include "labelrun.h"
#include "rawprint/rawprinter.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == QLatin1String("--printers")) {
        for (const PrinterInfo &p : Printer().printers())
            std::printf("%s%s\n", p.name.toUtf8().constData(), p.isDefault ? " *" : "");
        return 0;
    }
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: winlabel <printer> <tipe> <height> <width> <spacing> <0|1>\n");
        return 2;
    }
    TdmAset dmAset; // never opened: the choice below is not kept
    LabelPrinter labelPrinter(dmAset);
    labelPrinter.setChoice(LabelPrinterChoice{args[1], 58});
    LabelGrid grid;
    grid.assets = labelRunAssets();
    TFormCetBar form(grid, labelPrinter);

    LabelRunSettings settings;
    settings.tipe = args[2].toInt();
    settings.height = args[3];
    settings.width = args[4];
    settings.spacing = args[5];
    settings.automatic = args[6] == QLatin1String("1");
    Printer().setBackend(nullptr); // the system spooler
    const QStringList errors = printLabelRun(form, grid, settings);
    for (const QString &e : errors)
        std::fprintf(stderr, "%s\n", e.toUtf8().constData());
    return errors.isEmpty() ? 0 : 1;
}
