// Times the asset list load of the main window against a bare SQLite scan of
// the same statement, and the memory the loaded rows take.
//   QT_QPA_PLATFORM=offscreen LANG=id_ID.UTF-8 bench_load [rows...]
#include "app/formmain.h"
#include "app/program.h"
#include "app/reportcommand.h"
#include "benchregister.h"
#include "core/asetquery.h"
#include "core/datamodule.h"
#include "core/engine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Steps the statement and reads every column as the loader needs it.
double bareScan(const QString &sql, int extraFlags = 0)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2("dataast.sdb", &db, SQLITE_OPEN_READONLY | extraFlags, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    size_t bytes = 0;
    double sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c : {0, 1, 2, 4, 6, 7, 8}) {
            const unsigned char *s = sqlite3_column_text(stmt, c);
            bytes += s ? size_t(sqlite3_column_bytes(stmt, c)) : 0;
        }
        sum += sqlite3_column_double(stmt, 3) + sqlite3_column_double(stmt, 5);
    }
    sqlite3_finalize(stmt);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    if (bytes == 0 && sum < 0)
        std::puts("");
    return ms;
}

// The same scan through the data module's cursor, on a connection of its own
// opened as the program opens its connection: what the gateway's interface
// costs over the engine's own calls.
Q_NEVER_INLINE double gatewayScan(const QString &sql)
{
    const auto db = korvat::openSqlite(QStringLiteral("dataast.sdb"), {});
    QElapsedTimer t;
    t.start();
    TSQLQuery q;
    q.Open(*db, sql, {});
    size_t bytes = 0;
    double sum = 0;
    // The texts in one call, as the list load reads them.
    const int columns[] = {0, 1, 2, 4, 6, 7, 8};
    const char *texts[7];
    int lengths[7];
    for (; !q.Eof(); q.Next()) {
        q.Texts(columns, 7, texts, lengths);
        for (int length : lengths)
            bytes += size_t(length);
        sum += q.AsFloat(3) + q.AsFloat(5);
    }
    q.Close();
    const double ms = t.nsecsElapsed() / 1e6;
    if (bytes == 0 && sum < 0)
        std::puts("");
    return ms;
}

double best(int runs, const std::function<double()> &f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(f());
    return *std::min_element(times.begin(), times.end());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes = {10000, 100000};

    std::printf("%8s %10s %10s %10s %12s %7s %9s %9s %12s %14s %10s\n", "rows", "bare ms",
                "bare-nm ms", "gateway ms", "Baca_Aset ms", "ratio", "ratio-nm", "gw/bare-nm",
                "rows RSS MB", "report feed ms", "feed/load");
    for (int rows : sizes) {
        writeRegister(rows);
        auto program = std::make_unique<Program>();
        TFormMain *FormMain = &program->FormMain();
        TdmAset *dmAset = &program->dmAset();
        FormMain->resize(940, 548);
        FormMain->show();
        QApplication::processEvents();
        dmAset->DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dmAset->DBCon.Open();
        const long emptyKb = rssKb();

        const QString sql = composeAsetQuery({}, SortBy::None, true).sql;
        // Taken in turns, so a busy moment of the machine falls on all alike.
        double bare = 1e300, bareNoMutex = 1e300, gateway = 1e300, load = 1e300;
        for (int run = 0; run < 9; ++run) {
            bare = std::min(bare, bareScan(sql));
            // The same scan without SQLite's per-call lock, as the program's
            // own connection runs.
            bareNoMutex = std::min(bareNoMutex, bareScan(sql, SQLITE_OPEN_NOMUTEX));
            gateway = std::min(gateway, gatewayScan(sql));
            QElapsedTimer t;
            t.start();
            FormMain->Baca_Aset(QString());
            QApplication::processEvents(); // the view lays out and paints
            load = std::min(load, t.nsecsElapsed() / 1e6);
        }
        const long loadedKb = rssKb();
        // What a print command does with the loaded grid before the report
        // is prepared.
        const double feed = best(3, [&] {
            ReportFeed feed(reportFeedFields());
            feed.Open();
            QElapsedTimer t;
            t.start();
            fillFeed(feed, *FormMain);
            return t.nsecsElapsed() / 1e6;
        });
        std::printf("%8d %10.1f %10.1f %10.1f %12.1f %7.2f %9.2f %9.2f %12.1f %14.1f %10.2f\n", rows,
                    bare, bareNoMutex, gateway, load, load / bare, load / bareNoMutex,
                    gateway / bareNoMutex, (loadedKb - emptyKb) / 1024.0, feed, feed / load);
        std::fflush(stdout);
    }
    return 0;
}
