// A register on a PostgreSQL server over the loopback, against bare libpq:
// the list load against a bare scan of the same statement, start-up until
// the loaded grid has painted, moving a file register onto the server
// against a bare COPY of the same rows, and the time from one clerk's save
// to another window's reloaded list.
//   KORVAT_TEST_PG=postgresql://postgres@127.0.0.1:PORT/postgres QT_QPA_PLATFORM=offscreen
//   LANG=id_ID.UTF-8 bench_server [rows] [rows for the reload]
// (eval "$(tests/pg/cluster.sh start)" starts a server.)
#include "app/formmain.h"
#include "app/program.h"
#include "benchregister.h"
#include "core/asetquery.h"
#include "core/datamodule.h"
#include "core/engine.h"
#include "core/server.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Admin connection URI taken from KORVAT_TEST_PG in main, before any helper below uses it.
QString g_admin;

QString uriOf(const QString &database)
{
    // Replaces everything after the last slash with the database name, so ".../postgres" becomes
    // ".../korvat_bench".
    return g_admin.left(g_admin.lastIndexOf(u'/') + 1) + database;
}

void admin(const QString &sql)
{
    // Each call opens a new connection to the admin database for one statement.
    korvat::openServer(g_admin)->exec(sql.toUtf8().constData());
}

// A fresh, prepared server register.
QString freshDatabase(const QString &name)
{
    // With force, the drop also succeeds while other sessions are still connected; the new
    // database is then prepared through a connection to it.
    admin(QStringLiteral("drop database if exists %1 with (force)").arg(name));
    admin(QStringLiteral("create database %1").arg(name));
    const QString uri = uriOf(name);
    korvat::siapkanServer(*korvat::openServer(uri));
    return uri;
}

double best(std::vector<double> v)
{
    // Fastest of the runs; the vector must not be empty.
    return *std::min_element(v.begin(), v.end());
}

// The list statement through bare libpq, every value read.
double bareScan(const QString &uri, const QString &sql)
{
    // The connection is made before the timer starts, so only the query and reading its values are
    // timed.
    PGconn *conn = PQconnectdb(uri.toUtf8().constData());
    QElapsedTimer t;
    t.start();
    PGresult *r = PQexec(conn, sql.toUtf8().constData());
    size_t bytes = 0;
    const int rows = PQntuples(r);
    for (int i = 0; i < rows; ++i)
        for (int c = 0; c < 9; ++c)
            bytes += size_t(PQgetlength(r, i, c)) + (PQgetvalue(r, i, c)[0] == 'x');
    PQclear(r);
    const double ms = t.nsecsElapsed() / 1e6;
    PQfinish(conn);
    if (bytes == 0)
        std::puts("");
    return ms;
}

// The rows of the file's aset copied by bare libpq COPY, the text built from
// an SQLite scan as the program builds it.
double bareCopy(const QString &uri)
{
    // Both connections are opened before the timer starts.
    PGconn *conn = PQconnectdb(uri.toUtf8().constData());
    sqlite3 *db = nullptr;
    sqlite3_open_v2("dataast.sdb", &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer t;
    t.start();
    PQclear(PQexec(conn, "begin"));
    // COPY text format: fields split by tabs, \N for NULL, one line per row.
    PQclear(PQexec(conn, "copy aset from stdin"));
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select * from aset", -1, &st, nullptr);
    std::string buffer;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 9; ++c) {
            if (c)
                buffer += '\t';
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            buffer += text ? text : "\\N";
        }
        buffer += '\n';
        // The buffer is sent whenever it grows past 65,536 bytes, then emptied.
        if (buffer.size() > (1 << 16)) {
            PQputCopyData(conn, buffer.data(), int(buffer.size()));
            buffer.clear();
        }
    }
    // The remaining rows are sent, then the end of the copy; the copy's result is read before the
    // commit.
    PQputCopyData(conn, buffer.data(), int(buffer.size()));
    PQputCopyEnd(conn, nullptr);
    PQclear(PQgetResult(conn));
    PQclear(PQexec(conn, "commit"));
    // The timer stops at the commit; closing the connections is not timed.
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_finalize(st);
    sqlite3_close(db);
    PQfinish(conn);
    return ms;
}

// Watches the grid's viewport and records the first paint that happens while the model holds at
// least one row.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QTableView *grid) : m_grid(grid)
    {
        grid->viewport()->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_grid->model()->rowCount() > 0)
            painted = true;
        // Returning false lets the paint go through to the grid.
        return false;
    }

private:
    QTableView *m_grid;
};

// Times one start-up, from constructing the program until its grid paints with rows; the wait has
// no time limit.
double startOnce(const QString &uri)
{
    QElapsedTimer t;
    t.start();
    Program program;
    program.FormMain().setRegister(uri);
    // The grid is found by its object name, sgridData.
    PaintWatch watch(program.FormMain().findChild<QTableView *>(QStringLiteral("sgridData")));
    program.FormMain().show();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    g_admin = qEnvironmentVariable("KORVAT_TEST_PG");
    if (g_admin.isEmpty()) {
        std::fprintf(stderr, "set KORVAT_TEST_PG (eval \"$(tests/pg/cluster.sh start)\")\n");
        // Without a server URI the run stops with exit status 2.
        return 2;
    }
    QTemporaryDir dir;
    // The temporary folder becomes the working directory, so writeRegister and the SQLite opens
    // use dataast.sdb there.
    QDir::setCurrent(dir.path());
    // 100,000 rows by default for the main register and 10,000 for the reload test.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int reloadRows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    writeRegister(rows);

    // Moving the file onto the server, against a bare COPY of its rows.
    std::vector<double> moves, copies;
    QString uri;
    // Each of the three runs recreates both databases; uri ends up naming the last korvat_bench,
    // which the load and start-up tests then use.
    for (int run = 0; run < 3; ++run) {
        const QString bare = freshDatabase(QStringLiteral("korvat_bench_copy"));
        copies.push_back(bareCopy(bare));
        uri = freshDatabase(QStringLiteral("korvat_bench"));
        TdmAset file;
        file.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        file.DBCon.Open();
        auto server = korvat::openServer(uri);
        QElapsedTimer t;
        t.start();
        // Only the move itself is timed, not opening the file or the server.
        korvat::pindahkanKeServer(file.database(), *server);
        moves.push_back(t.nsecsElapsed() / 1e6);
    }

    // The list load as the main window loads it, against the bare scan.
    const AsetQuery q = composeAsetQuery(QString(), SortBy::None, false);
    std::vector<double> loads, scans;
    {
        Program program;
        program.FormMain().setRegister(uri);
        program.FormMain().FormShow();
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            program.FormMain().Baca_Aset(QString());
            loads.push_back(t.nsecsElapsed() / 1e6);
            // The bare scan uses the list statement with " order by noidx" appended, run in turn
            // with each load.
            scans.push_back(bareScan(uri, q.sql + QStringLiteral(" order by noidx")));
        }
    }

    std::vector<double> starts;
    for (int run = 0; run < 3; ++run)
        starts.push_back(startOnce(uri));

    // One clerk saves; how long until the other window lists the new asset.
    writeRegister(reloadRows);
    const QString small = freshDatabase(QStringLiteral("korvat_bench_reload"));
    {
        TdmAset file;
        file.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        file.DBCon.Open();
        korvat::pindahkanKeServer(file.database(), *korvat::openServer(small));
    }
    std::vector<double> reloads;
    {
        Program window;
        window.FormMain().setRegister(small);
        window.FormMain().FormShow();
        // A second connection to the server, acting as the other clerk.
        TdmAset clerk;
        clerk.DBCon.DatabaseName = small;
        clerk.DBCon.Open();
        for (int run = 0; run < 10; ++run) {
            const int before = window.FormMain().RowCount();
            QElapsedTimer t;
            t.start();
            clerk.InsertAset({clerk.NextNoIdx(), "Bench", QStringLiteral("BR-%1").arg(run),
                              QDate(2024, 1, 1), "Baru", 1, "", "", "1"});
            const double saved = t.nsecsElapsed() / 1e6;
            // The wait for the window's row count to change is polled in 5 ms slices and gives up
            // at 5,000 ms; the save's own time is taken off what remains.
            while (window.FormMain().RowCount() == before && t.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            reloads.push_back(t.nsecsElapsed() / 1e6 - saved);
        }
    }
    // Sorted so that index size / 2 (the sixth of ten) serves as the median and the last entry as
    // the worst.
    std::sort(reloads.begin(), reloads.end());

    std::printf("%-44s %10s %10s %7s\n", "", "KORVAT ms", "bare ms", "ratio");
    std::printf("%-44s %10.1f %10.1f %7.2f\n",
                qPrintable(QStringLiteral("list load, %1 assets").arg(rows)), best(loads),
                best(scans), best(loads) / best(scans));
    std::printf("%-44s %10.1f %10.1f %7.2f\n",
                qPrintable(QStringLiteral("move file to server, %1 assets").arg(rows)),
                best(moves), best(copies), best(moves) / best(copies));
    std::printf("%-44s %10.1f\n", qPrintable(QStringLiteral("start-up to painted grid, %1 assets").arg(rows)),
                best(starts));
    std::printf("%-44s %10.1f (median of 10; worst %.1f)\n",
                qPrintable(QStringLiteral("save to reloaded list elsewhere, %1 assets").arg(reloadRows)),
                reloads[reloads.size() / 2], reloads.back());
    // All three benchmark databases are dropped at the end.
    for (const char *db : {"korvat_bench", "korvat_bench_copy", "korvat_bench_reload"})
        admin(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(db)));
    return 0;
}
