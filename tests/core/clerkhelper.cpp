// One clerk of the race test: for the given seconds it adds assets with
// numbers other clerks also use, edits and deletes what it read, and imports
// small files, on the server register it is given. Each outcome goes to
// stdout as one line, flushed at once, so a clerk killed midway has told
// everything it was told:
//   ok tambah <key> <noaset> | tolak tambah <noaset> | ok ubah <key> <name>
//   ok hapus <key> | ok impor <first> <count> | berubah <op> <key> | galat <op> <message>
#include "core/datamodule.h"
#include "core/impordata.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

static void say(const QString &line)
{
    // The newline is appended to the same byte buffer, so each result line goes out in a single
    // fputs call.
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Expects the register name, the clerk's id, used as useraset and inside generated names, and
    // the run time in seconds; any other count of arguments exits with 2.
    if (argc != 4)
        return 2;
    const QString name = QString::fromUtf8(argv[1]);
    const QString id = QString::fromUtf8(argv[2]);
    // Seconds become milliseconds, so "5" gives a 5000 ms deadline; a non-number parses as 0, the
    // deadline has already passed and the loop below never runs.
    QDeadlineTimer until(qint64(QByteArray(argv[3]).toInt()) * 1000);
    QTemporaryDir dir;
    TdmAset dm;
    dm.DBCon.DatabaseName = name;
    // The server may refuse a connection while other clerks start, so opening is retried until
    // connected; a failure once tries is above 50 ends the clerk with 1, which allows at most 52
    // attempts.
    for (int tries = 0; !dm.DBCon.Connected(); ++tries) {
        try {
            dm.DBCon.Open();
        } catch (const std::exception &e) {
            if (tries > 50)
                return 1;
        }
    }
    // Seeding with the process id gives each clerk its own sequence of operations and asset
    // numbers.
    QRandomGenerator random(quint32(QCoreApplication::applicationPid()));
    int step = 0;
    while (!until.hasExpired()) {
        ++step;
        // Values 0 to 3 add (40%), 4 to 6 edit (30%), 7 and 8 delete (20%) and 9 imports (10%); op
        // names the branch so an error line can say which one failed.
        const int what = random.bounded(10);
        const char *op = what < 4 ? "tambah" : what < 7 ? "ubah" : what < 9 ? "hapus" : "impor";
        try {
            if (what < 4) {
                // Numbers come only from R-0 to R-59, so clerks running together often propose the
                // same asset number and the register has to refuse all but one.
                const QString noaset = QStringLiteral("R-%1").arg(random.bounded(60));
                AsetRecord r{dm.NextNoIdx(), id, noaset, QDate(2020, 1, 1), "Balapan", 1, "", "", "1"};
                // Stale-version and database errors are rethrown before the general korvat::Error
                // handler and become galat lines; only an error whose message starts with the
                // duplicate-number text is reported as a refused add.
                try {
                    const qint64 key = dm.InsertAset(r, false, true);
                    say(QStringLiteral("ok tambah %1 %2").arg(key).arg(noaset));
                } catch (const AsetBerubah &) {
                    throw;
                } catch (const korvat::DatabaseError &) {
                    throw;
                } catch (const korvat::Error &e) {
                    if (!e.message().startsWith(QStringLiteral("Ada nomor aset yang sama")))
                        throw;
                    say(QStringLiteral("tolak tambah %1").arg(noaset));
                }
            } else if (what < 9) {
                TSQLQuery q;
                // Takes one of the 20 newest active keys at a random offset; when fewer rows exist
                // the result is empty and the step is skipped.
                dm.OpenQuery(q, QStringLiteral("select noidx from aset where status = '1' "
                                               "order by noidx desc limit 1 offset ?"),
                             {random.bounded(20)});
                if (q.IsEmpty())
                    continue;
                const qint64 key = q.AsInteger(0);
                q.Close();
                AsetVersi read;
                // The version read here is what the edit or delete is checked against; if another
                // clerk changed or deleted the row since, AsetBerubah is caught below and reported
                // as berubah with the op and key.
                dm.ReadAset(key, UnreadableDate::Invalid, &read);
                try {
                    if (what < 7) {
                        AsetChanges c;
                        // The new name, e.g. "C2-17" for clerk C2 at step 17, tells which clerk
                        // and step wrote the row last.
                        c.namaaset = QStringLiteral("%1-%2").arg(id).arg(step);
                        dm.UpdateAset(key, c, read);
                        say(QStringLiteral("ok ubah %1 %2").arg(key).arg(*c.namaaset));
                    } else {
                        dm.DeleteAset(key, read);
                        say(QStringLiteral("ok hapus %1").arg(key));
                    }
                } catch (const AsetBerubah &) {
                    say(QStringLiteral("berubah %1 %2").arg(QLatin1String(op)).arg(key));
                }
            } else {
                // Each import gets a file of its own named by the step, so no two imports of one
                // clerk share a file.
                const QString csv = dir.filePath(QStringLiteral("impor-%1.csv").arg(step));
                QFile file(csv);
                file.open(QIODevice::WriteOnly);
                // A header and three rows; for clerk C2 at step 17 the numbers are I-C2-17-0 to
                // I-C2-17-2 and the serials S-C2-17-0 to S-C2-17-2, unique to that clerk and step.
                file.write("No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan\r\n");
                for (int k = 0; k < 3; ++k)
                    file.write(QStringLiteral("I-%1-%2-%3;%1;01/02/2021;Impor;5;S-%1-%2-%3;\r\n")
                                   .arg(id)
                                   .arg(step)
                                   .arg(k)
                                   .toUtf8());
                file.close();
                ImporData data;
                data.read(csv);
                const qint64 first = data.write(dm, csv);
                // Reports the key write returned for the first row together with the number of
                // rows read from the file.
                say(QStringLiteral("ok impor %1 %2").arg(first).arg(data.size()));
            }
        } catch (const std::exception &e) {
            // Any failure of a step becomes one galat line, its message folded onto one line by
            // simplified(), and the loop goes on until the deadline.
            say(QStringLiteral("galat %1 %2")
                    .arg(QLatin1String(op), QString::fromUtf8(e.what()).simplified()));
        }
    }
    return 0;
}
