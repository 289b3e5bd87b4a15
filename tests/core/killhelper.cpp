// A child for the kill test: runs one write of the program and exits.
//   killhelper import  <database> <csv>
//   killhelper backup  <database> <target>
//   killhelper restore <database> <backup> <safety copy>

#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/impordata.h"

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
