// A second KORVAT on the same file for the race tests: reads what a clerk
// would read, says "siap", waits for one line on stdin, then writes.
//   rivalhelper edit    <database> <noidx> <keterangan>
//   rivalhelper delete  <database> <noidx>
//   rivalhelper add     <database> <noaset or "-" for the proposed one>
//   rivalhelper restore <database> <backup> <safety copy>
//   rivalhelper klaim   <database> -   (opens as the program does, holds the
//                                       file until the line; "baca" when it
//                                       may only read it)
// Prints "kunci <noidx>" after an add; exits 3 when the write was refused
// because the register changed elsewhere, 1 on any other error.

#include "core/cadangan.h"
#include "core/datamodule.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

static void siap()
{
    std::printf("siap\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 2;
    try {
        TdmAset dm;
        dm.DBCon.KlaimProgram = args[1] == QLatin1String("klaim");
        dm.DBCon.DatabaseName = args[2];
        dm.DBCon.Open();
        const QString &mode = args[1];
        if (mode == QLatin1String("edit") && args.size() == 5) {
            AsetVersi dibaca;
            const qint64 noidx = parseRowKey(args[3]);
            dm.ReadAset(noidx, UnreadableDate::Invalid, &dibaca);
            siap();
            AsetChanges changes;
            changes.keterangan = args[4];
            dm.UpdateAset(noidx, changes, dibaca);
        } else if (mode == QLatin1String("delete")) {
            AsetVersi dibaca;
            const qint64 noidx = parseRowKey(args[3]);
            dm.ReadAset(noidx, UnreadableDate::Invalid, &dibaca);
            siap();
            dm.DeleteAset(noidx, dibaca);
        } else if (mode == QLatin1String("add")) {
            AsetRecord r;
            r.noidx = dm.NextNoIdx();
            const QString proposed = QString::number(r.noidx);
            r.noaset = args[3] == QLatin1String("-") ? proposed : args[3];
            r.useraset = QStringLiteral("Rival");
            r.tglbeli = QDate(2024, 3, 4);
            r.namaaset = QStringLiteral("Lemari");
            r.harga = 700;
            r.noserial = QStringLiteral("R-") + proposed;
            r.status = QStringLiteral("1");
            siap();
            std::printf("kunci %lld\n", dm.InsertAset(r, r.noaset == proposed));
        } else if (mode == QLatin1String("klaim")) {
            if (dm.DBCon.ClaimedElsewhere())
                std::printf("baca\n");
            siap();
        } else if (mode == QLatin1String("restore") && args.size() == 5) {
            siap();
            Cadangan::restore(dm, args[3], args[4]);
        } else {
            return 2;
        }
    } catch (const AsetBerubah &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
