/*
 * Checks that each way the database engine can refuse reaches the caller as a
 * korvat::DatabaseError with the expected primary result code and a fixed Indonesian message. The
 * refusals covered are a full disk, a file that is not a database, a lock held by another
 * connection, a read-only open, a missing folder, damaged pages, a missing table, a duplicate key
 * and a trigger's abort. Each data row names a situation. The test function builds a fresh
 * register, puts it into that situation, then opens it through korvat::openSqlite and steps one
 * statement, which must throw.
 */
#include "core/engine.h"
#include "core/error.h"
#include "dbfixture.h"

#include <SQLiteCpp/Transaction.h>

#include <QFile>
#include <QTest>

#include <sqlite3.h>

// What the clerk reads when the database engine refuses: what happened and
// what to do in Indonesian, without the engine's English words.
class TestEngineErrors : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a situation keyword, which the test function branches on, with the primary
    // SQLite code and the exact message expected.
    void refusalsReadInIndonesian_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("disk full")
            << "full" << SQLITE_FULL << "Disk penuh: kosongkan sebagian ruang disk, lalu ulangi";
        QTest::newRow("not a database")
            << "text" << SQLITE_NOTADB
            << "Berkas ini bukan basis data KORVAT atau sudah rusak; pilih berkas lain atau "
               "pulihkan dari cadangan";
        QTest::newRow("another program writes")
            << "locked" << SQLITE_BUSY
            << "Basis data sedang dipakai program lain; tunggu sebentar, lalu ulangi";
        QTest::newRow("write-protected")
            << "readonly" << SQLITE_READONLY
            << "Basis data hanya dapat dibaca; periksa izin tulis berkas dan foldernya";
        QTest::newRow("missing folder")
            << "cantopen" << SQLITE_CANTOPEN
            << "Berkas basis data tidak dapat dibuka; periksa apakah folder dan berkasnya ada "
               "dan boleh dipakai";
        QTest::newRow("damaged pages")
            << "corrupt" << SQLITE_CORRUPT << "Basis data rusak; pulihkan dari cadangan terakhir";
        QTest::newRow("file without the register's tables")
            << "nosuchtable" << SQLITE_ERROR
            << "Berkas ini bukan basis data KORVAT atau sudah rusak: tabelnya tidak lengkap; "
               "pilih berkas lain atau pulihkan dari cadangan";
        QTest::newRow("same key twice")
            << "unique" << SQLITE_CONSTRAINT << "Data yang sama sudah ada di basis data";
        // A trigger's own text is the file's word, not the engine's: it stays.
        QTest::newRow("trigger's own text") << "trigger" << SQLITE_CONSTRAINT << "ditolak";
    }

    void refusalsReadInIndonesian()
    {
        QFETCH(QString, situation);
        QFETCH(int, code);
        QFETCH(QString, message);
        WorkFolder work;
        {
            // The 200 rows of 300 filler bytes give the corrupt case pages to overwrite and give
            // the full case enough data to copy past its page cap. The scope closes this
            // connection before the program opens the file.
            auto raw = openRaw();
            createAsetTable(raw);
            SQLite::Transaction trx(raw);
            for (int i = 1; i <= 200; ++i)
                addRow(raw, i, "Budi", "A", 2458484.5, "Meja", 1000, "SN",
                       QByteArray(300, 'x').constData(), "1");
            trx.commit();
        }
        korvat::SqliteOptions options;
        QString path = work.path();
        // Declared outside the branches so the other connection, and the exclusive lock it takes
        // in the locked case, lives until openSqlite has tried and failed.
        std::unique_ptr<SQLite::Database> other;
        const char *sql = "select count(*) from aset";
        if (situation == QLatin1String("full")) {
            sql = "insert into aset (noidx, keterangan) select noidx + 1000, keterangan from aset";
        } else if (situation == QLatin1String("text")) {
            path = work.path("teks.sdb");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("bukan basis data, hanya teks\n").repeated(100));
        } else if (situation == QLatin1String("locked")) {
            other = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE);
            other->exec("begin exclusive");
        } else if (situation == QLatin1String("readonly")) {
            options.readOnly = true;
            sql = "delete from aset";
        } else if (situation == QLatin1String("cantopen")) {
            path = work.path("tidak/ada/dataast.sdb");
            options.create = true;
        } else if (situation == QLatin1String("corrupt")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites four 4096-byte blocks starting at byte 12288 with one repeated byte and
            // leaves the start of the file untouched, so the expected refusal is CORRUPT rather
            // than NOTADB.
            QVERIFY(f.seek(4096 * 3));
            f.write(QByteArray(4096 * 4, '\x5a'));
        } else if (situation == QLatin1String("nosuchtable")) {
            sql = "select * from tidakada";
        } else if (situation == QLatin1String("unique")) {
            openRaw().exec("create unique index satu on aset (noidx)");
            sql = "insert into aset (noidx) values (1)";
        } else if (situation == QLatin1String("trigger")) {
            openRaw().exec("create trigger tolak before delete on aset "
                           "begin select raise(abort, 'ditolak'); end");
            sql = "delete from aset";
        }
        try {
            auto db = korvat::openSqlite(path, options);
            // The page cap is set only after opening, so it is the insert, which would double the
            // 200 rows, that runs into it.
            if (situation == QLatin1String("full"))
                db->exec("PRAGMA max_page_count = 20");
            auto st = db->prepare(sql);
            // Stepping to the end makes errors that arise while rows are produced surface, not
            // only errors raised at prepare.
            while (st->step()) {
            }
            QFAIL("the engine did not refuse");
        } catch (const korvat::DatabaseError &e) {
            // Masking with 0xff reduces an extended result code to its primary code, the form the
            // data rows hold.
            QCOMPARE(e.code() & 0xff, code);
            QCOMPARE(e.message(), message);
            // The engine's English words stay out of what the clerk reads.
            QVERIFY2(!e.message().contains(QLatin1String("database")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestEngineErrors)
#include "tst_engineerrors.moc"
