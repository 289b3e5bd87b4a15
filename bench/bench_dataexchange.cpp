// Times import, export, backup and restore of a large register against bare loops of
// the same work, and the memory the import dialog takes.
//   QT_QPA_PLATFORM=offscreen LANG=id_ID.UTF-8 bench_dataexchange [rows]
// The backup reference needs the sqlite3 command-line program.
#include "app/formimpor.h"
#include "core/asetgridmodel.h"
#include "core/asetquery.h"
#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/depresiasi.h"
#include "core/ekspor.h"
#include "core/impordata.h"
#include "core/schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Returns the number on the /proc/self/status line that starts with field, in the kB that file
// uses, or -1 when the file can't be opened or no line matches. For "VmRSS:   51234 kB", cutting
// off the field leaves "   51234 kB", which is trimmed and split at spaces to give 51234. The
// field should include its colon, so that a longer name sharing the same prefix can't match.
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The file is small, so it is read whole and scanned line by line. The first matching line
    // wins.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

// One synthetic register row, kept as UTF-8 strings so the same values can feed both the CSV
// writer and the bare inserts.
struct Asset
{
    std::string user, noaset, nama, serial, ket;
    int day; // days after 2019-01-01
    double harga;
};

// Builds the rows deterministically from their 1-based index. For i = 7: user "Gudang Pusat",
// "INV-000007", "Laptop 7", "SN1000007", "Ruang 7", day 7 and price 150000 × 8 = 1,200,000. Every
// third row (i = 3, 6, …) gets an empty description. Days repeat every 2000 rows, and prices range
// from 150,000 to 6,000,000.
std::vector<Asset> makeAssets(int rows)
{
    const char *users[] = {"Bagian Umum", "Keuangan", "Gudang Pusat", "Direksi", "Teknik"};
    const char *items[] = {"Kursi Kantor", "Meja Rapat", "Laptop", "Printer Laser", "Lemari Arsip"};
    std::vector<Asset> out;
    out.reserve(size_t(rows));
    for (int i = 1; i <= rows; ++i) {
        // "INV-", a signed int and the terminating NUL fit in 16 bytes. snprintf truncates rather
        // than overruns in any case.
        char no[16];
        std::snprintf(no, sizeof no, "INV-%06d", i);
        out.push_back({users[i % 5], no, std::string(items[i % 5]) + " " + std::to_string(i % 97),
                       "SN" + std::to_string(1000000 + i),
                       i % 3 ? "Ruang " + std::to_string(i % 50) : std::string(), i % 2000,
                       150000.0 * (1 + i % 40)});
    }
    return out;
}

// Writes the import file: a UTF-8 byte order mark, a semicolon-separated header, CRLF line ends,
// dd/mm/yyyy dates and prices rounded to whole numbers. The column order is the header's, not the
// order of the Asset fields.
void writeCsv(const QString &path, const std::vector<Asset> &assets)
{
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::fputs("\xEF\xBB\xBFNo. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan;"
               "Status\r\n",
               f);
    for (const Asset &a : assets) {
        // Day 0 gives 01/01/2019, and day 1999 falls in June 2024.
        const QDate d = QDate(2019, 1, 1).addDays(a.day);
        std::fprintf(f, "%s;%s;%02d/%02d/%04d;%s;%lld;%s;%s;Aktif\r\n", a.noaset.c_str(),
                     a.user.c_str(), d.day(), d.month(), d.year(), a.nama.c_str(),
                     std::llround(a.harga), a.serial.c_str(), a.ket.c_str());
    }
    std::fclose(f);
}

// Deletes any earlier file so each run starts on an empty aset table. Only the Aset table is
// created.
void freshDb(const QString &path)
{
    QFile::remove(path);
    SQLite::Database db(QFile::encodeName(path).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(Schema::createStatement(Schema::Aset));
}

// Best of five runs, in milliseconds; prepare runs untimed before each.
double best(const std::function<void()> &prepare, const std::function<void()> &work)
{
    // Starts far above any real time, so the first run always replaces it.
    double fastest = 1e18;
    for (int i = 0; i < 5; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        // nsecsElapsed keeps fractions of a millisecond, which whole-millisecond elapsed() would
        // lose.
        fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
    }
    return fastest;
}

// The ratio is ours divided by bare, so 150 ms against 100 ms prints 1.50, and anything above 1
// means the program is slower than the bare loop.
void report(const char *what, double ours, double bare, const char *bareName)
{
    std::printf("%-28s %9.1f ms   %-26s %9.1f ms   ratio %.2f\n", what, ours, bareName, bare,
                ours / bare);
}

} // namespace

int main(int argc, char *argv[])
{
    // A QApplication is needed because the import dialog is created and shown at the end.
    QApplication app(argc, argv);
    // A non-numeric argument makes toInt return 0, which gives an empty register.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    // Making the temporary directory current puts the relative "dataast.sdb" inside it, so it is
    // removed along with the directory.
    QDir::setCurrent(dir.path());
    const std::vector<Asset> assets = makeAssets(rows);
    const QString csvIn = dir.filePath(QStringLiteral("masuk.csv"));
    writeCsv(csvIn, assets);
    std::printf("%d rows\n", rows);

    // Import: parse, check and insert, against inserting the same values.
    const QString importDb = dir.filePath(QStringLiteral("impor.sdb"));
    // The untimed prepare recreates the empty database each time. The timed part opens its own
    // data module and then runs read, check and write in that order, the order the import needs.
    const double ours = best([&] { freshDb(importDb); },
                             [&] {
                                 TdmAset target;
                                 target.DBCon.DatabaseName = importDb;
                                 target.DBCon.Open();
                                 ImporData data;
                                 data.read(csvIn);
                                 data.check(target);
                                 data.write(target, csvIn);
                             });
    const double bare = best([&] { freshDb(importDb); },
                             [&] {
                                 SQLite::Database db(QFile::encodeName(importDb).toStdString(),
                                                     SQLite::OPEN_READWRITE);
                                 // Without the transaction, SQLite would commit each insert on its
                                 // own.
                                 SQLite::Transaction trx(db);
                                 // The ninth value is a fixed '1' status, and the key counts up
                                 // from 1.
                                 SQLite::Statement st(db, "insert into aset values "
                                                          "(?, ?, ?, ?, ?, ?, ?, ?, '1')");
                                 int key = 1;
                                 for (const Asset &a : assets) {
                                     // The statement has to be reset after each exec before it can
                                     // be run again with new bindings.
                                     st.reset();
                                     st.bind(1, key++);
                                     // bindNoCopy is enough here because the strings in assets
                                     // outlive the statement.
                                     st.bindNoCopy(2, a.user);
                                     st.bindNoCopy(3, a.noaset);
                                     // The date goes in as a real number: a fixed base plus the
                                     // row's day offset, so each day later adds 1.0.
                                     st.bind(4, 2458484.5 + a.day);
                                     st.bindNoCopy(5, a.nama);
                                     st.bind(6, a.harga);
                                     st.bindNoCopy(7, a.serial);
                                     st.bindNoCopy(8, a.ket);
                                     st.exec();
                                 }
                                 // Without the commit, the Transaction's destructor rolls every
                                 // insert back.
                                 trx.commit();
                             });
    report("import (read+check+write)", ours, bare, "bare prepared inserts");
    // Reading (parse, UTF-8 and field checks) and the check against an empty
    // register (mostly the repeats inside the file), each on its own.
    {
        // A file of its own: the imported one is the register exported below.
        const QString emptyDb = dir.filePath(QStringLiteral("kosong.sdb"));
        freshDb(emptyDb);
        TdmAset db;
        db.DBCon.DatabaseName = emptyDb;
        db.DBCon.Open();
        ImporData data;
        // An empty prepare is enough, because reading and checking leave the database unchanged.
        const double readMs = best([] {}, [&] { data.read(csvIn); });
        const double checkMs = best([] {}, [&] { data.check(db); });
        std::printf("%-28s %9.1f ms   %-26s %9.1f ms\n", "import read", readMs,
                    "import check, empty file", checkMs);
    }

    // The register to export and back up: the imported file.
    QFile::remove(QStringLiteral("dataast.sdb"));
    // Export, backup and restore work on a copy of the imported register, so they see the same
    // number of rows that was imported.
    QFile::copy(importDb, QStringLiteral("dataast.sdb"));
    TdmAset dm;
    dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
    dm.DBCon.Open();
    AsetGridModel grid;
    {
        // The grid is filled once, outside the timing, and both CSV contenders and both XLSX
        // contenders read from it. The query is closed after loading.
        const AsetQuery q = composeAsetQuery(QString(), SortBy::None, true);
        dm.OpenQuery(dm.quAset, q.sql, q.params);
        grid.load(dm.quAset, QString());
        dm.quAset.Close();
    }
    const QString csvOut = dir.filePath(QStringLiteral("keluar.csv"));
    const double csvOurs = best([] {}, [&] { Ekspor::csv(grid, csvOut); });
    const double csvBare = best(
        [] {},
        [&] {
            std::FILE *f = std::fopen(QFile::encodeName(csvOut).constData(), "wb");
            // Each field is printed with %.*s and an explicit length, so the utf8 views need no
            // terminating NUL.
            for (int r = 0; r < grid.rowCount(); ++r) {
                const auto no = grid.utf8(r, AsetGridModel::ColNoAset);
                const auto user = grid.utf8(r, AsetGridModel::ColUser);
                const auto nama = grid.utf8(r, AsetGridModel::ColNamaBarang);
                const auto serial = grid.utf8(r, AsetGridModel::ColNoSerial);
                const auto ket = grid.utf8(r, AsetGridModel::ColKeterangan);
                // The status column comes from the row's deleted flag, as in the imported file.
                const QDate d = grid.tglbeli(r);
                std::fprintf(f, "%.*s;%.*s;%02d/%02d/%04d;%.*s;%lld;%.*s;%.*s;%s\r\n",
                             int(no.size()), no.data(), int(user.size()), user.data(), d.day(),
                             d.month(), d.year(), int(nama.size()), nama.data(),
                             std::llround(grid.harga(r)), int(serial.size()), serial.data(),
                             int(ket.size()), ket.data(), grid.isDeleted(r) ? "Dihapus" : "Aktif");
            }
            std::fclose(f);
        });
    report("export CSV", csvOurs, csvBare, "bare fprintf loop");

    const QString xlsxOut = dir.filePath(QStringLiteral("keluar.xlsx"));
    const double xlsxOurs = best([] {}, [&] { Ekspor::xlsx(grid, xlsxOut); });
    const double xlsxBare =
        best([] {},
             [&] {
                 // With a locale such as id_ID, the C library formats numbers with a comma decimal
                 // separator. Switching LC_NUMERIC to "C" gives points in the written file, and
                 // the locale is restored from the environment at the end.
                 std::setlocale(LC_NUMERIC, "C");
                 lxw_workbook_options options = {};
                 // In constant-memory mode, libxlsxwriter flushes each row once the next one
                 // starts, so cells must be written row by row in increasing order, as this loop
                 // does.
                 options.constant_memory = LXW_TRUE;
                 lxw_workbook *book =
                     workbook_new_opt(QFile::encodeName(xlsxOut).constData(), &options);
                 lxw_worksheet *sheet = workbook_add_worksheet(book, "Aset");
                 lxw_format *money = workbook_add_format(book);
                 format_set_num_format(money, "#,##0");
                 lxw_format *date = workbook_add_format(book);
                 format_set_num_format(date, "dd/mm/yyyy");
                 std::string text;
                 // Copies the view into a std::string to get the NUL-terminated text that
                 // worksheet_write_string takes. The buffer is reused for every cell.
                 auto put = [&](lxw_row_t row, lxw_col_t col, std::string_view v) {
                     text.assign(v);
                     worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
                 };
                 for (int r = 0; r < grid.rowCount(); ++r) {
                     // Data starts on row index 1.
                     const lxw_row_t row = lxw_row_t(r + 1);
                     put(row, 0, grid.utf8(r, AsetGridModel::ColNoAset));
                     put(row, 1, grid.utf8(r, AsetGridModel::ColUser));
                     const QDate d = grid.tglbeli(r);
                     // The fields are year, month, day, hour, minute and second, so the date is
                     // written at midnight.
                     lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0};
                     worksheet_write_datetime(sheet, row, 2, &when, date);
                     put(row, 3, grid.utf8(r, AsetGridModel::ColNamaBarang));
                     worksheet_write_number(sheet, row, 4, grid.harga(r), money);
                     put(row, 5, grid.utf8(r, AsetGridModel::ColNoSerial));
                     put(row, 6, grid.utf8(r, AsetGridModel::ColKeterangan));
                     worksheet_write_string(sheet, row, 7, "Aktif", nullptr);
                     // Five depreciation amounts go into columns 8 to 12, in the same money format
                     // as the price.
                     const Depresiasi dep = Depresiasi::of(grid.harga(r));
                     for (int k = 0; k < 5; ++k)
                         worksheet_write_number(sheet, row, lxw_col_t(8 + k), dep.tampil(k), money);
                 }
                 // Closing the workbook writes the file to disk and frees the book and its
                 // formats.
                 workbook_close(book);
                 std::setlocale(LC_NUMERIC, "");
             });
    report("export XLSX", xlsxOurs, xlsxBare, "bare libxlsxwriter loop");

    const QString backupOut = dir.filePath(QStringLiteral("cadangan.sdb"));
    // Removing the previous output before each run makes every backup create a new file.
    const double backupOurs =
        best([&] { QFile::remove(backupOut); }, [&] { Cadangan::backup(dm, backupOut); });
    // findExecutable returns an empty string when sqlite3 is not on PATH. In that case only the
    // program's own time is printed.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::printf("%-28s %9.1f ms   (sqlite3 not installed)\n", "backup", backupOurs);
    } else {
        const double backupCli =
            best([&] { QFile::remove(backupOut); },
                 [&] {
                     // QProcess::execute waits for sqlite3 to exit. The single quotes keep a path
                     // with spaces as one argument to the dot-command.
                     QProcess::execute(sqlite3, {QStringLiteral("dataast.sdb"),
                                                 QStringLiteral(".backup '") + backupOut + u'\''});
                 });
        report("backup (copy+check)", backupOurs, backupCli, "sqlite3 .backup");
    }

    // A restore of that backup: safety copy, rows copied into fresh tables,
    // the register replaced; against the page-for-page copy it used to be.
    const QString safety = dir.filePath(QStringLiteral("sebelum.sdb"));
    // Only the safety copy is removed between runs. Each restore replaces the register with the
    // same backup.
    const double restoreOurs =
        best([&] { QFile::remove(safety); }, [&] { Cadangan::restore(dm, backupOut, safety); });
    if (sqlite3.isEmpty()) {
        std::printf("%-28s %9.1f ms   (sqlite3 not installed)\n", "restore", restoreOurs);
    } else {
        // The module's connection to the register is closed while sqlite3 restores into the file,
        // then reopened so the module can be used again.
        dm.CloseTable();
        const double restoreCli =
            best([] {},
                 [&] {
                     QProcess::execute(sqlite3, {QStringLiteral("dataast.sdb"),
                                                 QStringLiteral(".restore '") + backupOut + u'\''});
                 });
        dm.DBCon.Open();
        report("restore (copy rows+replace)", restoreOurs, restoreCli, "sqlite3 .restore");
    }

    // Memory of the import dialog: the file read and checked, the dialog shown.
    {
        // The memory section uses a new empty target, so the check sees no existing rows, as in
        // the first timing above.
        freshDb(importDb);
        TdmAset target;
        target.DBCon.DatabaseName = importDb;
        target.DBCon.Open();
        // RSS is taken before reading, so the difference covers the parsed data, the check results
        // and the shown dialog.
        const long before = statusKb("VmRSS:");
        ImporData data;
        data.read(csvIn);
        data.check(target);
        TFormImpor dialog(&data, csvIn, target); // only shown: nothing is written
        dialog.show();
        // Several rounds of event processing let the show, layout and paint events run before the
        // second reading.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const long after = statusKb("VmRSS:");
        // The difference is printed in kB and MB. VmHWM is the peak for the whole process so far,
        // including the earlier timings.
        std::printf("import dialog, %d rows: RSS +%ld KB (%.1f MB), process peak %.1f MB\n", rows,
                    after - before, (after - before) / 1024.0, statusKb("VmHWM:") / 1024.0);
    }
    return 0;
}
