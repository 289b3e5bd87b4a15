// A child for the kill test: runs one write of the program and exits.
//   killhelper import  <database> <csv>
//   killhelper backup  <database> <target>
//   killhelper restore <database> <backup> <safety copy>
//   killhelper opname  <database> <count>: scans K<n> in room R-01 from the
//     open session's next code to K<count-1>, saying "ok K<n>" after each

#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/impordata.h"
#include "core/opname.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: killhelper import|backup|restore <database> <file> [copy]\n");
        return 2;
    }
    try {
        TdmAset dm;
        dm.DBCon.DatabaseName = args[2];
        dm.DBCon.Open();
        const QString &mode = args[1];
        if (mode == QLatin1String("import")) {
            ImporData data;
            data.read(args[3]);
            data.check(dm);
            data.write(dm, args[3]);
        } else if (mode == QLatin1String("backup")) {
            Cadangan::backup(dm, args[3]);
        } else if (mode == QLatin1String("opname")) {
            OpnameStore store(dm);
            const std::optional<Opname::Sesi> open = store.SesiTerbuka();
            const Opname::Sesi s = open ? *open : store.Mulai(QStringLiteral("Sari"));
            const qint64 ruang = RuangStore(dm).CariKode(QStringLiteral("R-01"))->idruang;
            store.MasukRuang(s.idopname, ruang);
            int next = 0;
            for (const Opname::Baris &b : store.BacaBaris(s.idopname))
                next += b.hasil != Opname::Hasil::Ruang;
            for (int i = next; i < args[3].toInt(); ++i) {
                const QString code = QStringLiteral("K%1").arg(i);
                store.Pindai(s.idopname, ruang, code);
                std::printf("ok %s\n", qPrintable(code));
                std::fflush(stdout);
            }
        } else if (mode == QLatin1String("restore") && args.size() == 5) {
            Cadangan::restore(dm, args[3], args[4]);
        } else {
            return 2;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
