/*
 * Exercises what a register on a database server adds: logins in the reader and clerk groups,
 * preparation by a database owner who is not a superuser, keeping passwords out of anything shown,
 * the wording of connection refusals, how table definitions are translated, simultaneous saves of
 * one asset number, moving a file onto the server and backing it up, reconnecting after a restart,
 * many clerk processes at once, and notice of other programs' changes. Each test makes its own
 * TestRegister. Server roles are made through testpg::admin with names prefixed by m_role. Tests
 * that restart the server need KORVAT_TEST_PG_DIR and skip or leave out the restart without it.
 */
#include "core/asetgridmodel.h"
#include "core/asetquery.h"
#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/engine.h"
#include "core/riwayat.h"
#include "core/server.h"
#include "dbfixture.h"
#include "registerfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

// What only a register on a server has: logins and their rights, the
// connection and its faults, several clerks at the same moment, moving a
// file onto it.
class TestServer : public QObject
{
    Q_OBJECT

    QString m_role;

    // A login in one of the groups, with a password; its URI.
    QString login(const TestRegister &reg, const QString &user, const char *group,
                  const QString &password)
    {
        // The DO block creates the role only if it is absent, so a second call with the same name
        // does not fail. An existing role keeps its old password. The grant then adds it to the
        // group, and the returned URI carries the password.
        testpg::admin(QStringLiteral("do $$ begin if not exists (select from pg_roles where "
                                     "rolname = '%1') then create role %1 login password '%2'; "
                                     "end if; end $$")
                          .arg(user, password));
        testpg::admin(QStringLiteral("grant %1 to %2").arg(QLatin1String(group), user));
        return testpg::uriOf(reg.database(), user, password);
    }

    // Opens the file read-only and joins each row's columns with '|' and the rows with newlines.
    // Callers select quote() of each column, so a number and the same digits stored as text give
    // different dumps.
    static QString dump(const QString &file, const char *sql)
    {
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement st(db, sql);
        QStringList rows;
        while (st.executeStep()) {
            QStringList row;
            for (int c = 0; c < st.getColumnCount(); ++c)
                row << QString::fromUtf8(st.getColumn(c).getText());
            rows << row.join(u'|');
        }
        return rows.join(u'\n');
    }

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_SERVER();
        // The process id makes role names from different test processes differ.
        m_role = QStringLiteral("t%1").arg(QCoreApplication::applicationPid());
    }

    // A reader sees why it may not write; the program and plain SQL are
    // both refused by the server, with the same message.
    void readerCannotWrite()
    {
        TestRegister reg(QStringLiteral("server"));
        {
            // Scoped so the owner's connection is closed before the reader opens the register.
            TdmAset owner;
            reg.open(owner);
            owner.InsertAset({1, "Ani", "A-1", QDate(2020, 1, 1), "Meja", 10, "", "", "1"});
        }
        TdmAset dm;
        dm.DBCon.DatabaseName = login(reg, m_role + QStringLiteral("_baca"), "korvat_pembaca",
                                      QStringLiteral("baca-saja"));
        dm.DBCon.Open();
        // The reason the connection gives must match word for word the message the program raises
        // when the reader tries to delete.
        const QString reason = dm.DBCon.ReadOnlyReason();
        QVERIFY2(reason.contains(QStringLiteral("hanya boleh membaca")), qPrintable(reason));
        QCOMPARE(dm.ReadAset(1).namaaset, QStringLiteral("Meja"));
        try {
            dm.DeleteAset(1);
            QFAIL("a reader deleted an asset");
        } catch (const korvat::Error &e) {
            QCOMPARE(e.message(), reason);
        }
        // Plain SQL on the reader's connection, including truncate and deleting history, must also
        // be refused with the read-only wording.
        for (const char *sql : {"update aset set namaaset = 'x'", "delete from aset",
                                "insert into aset (noidx, noaset) values (9, 'Z')",
                                "delete from riwayat", "truncate aset"}) {
            try {
                dm.database().exec(sql);
                QFAIL(sql);
            } catch (const korvat::DatabaseError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("hanya boleh membaca")),
                         qPrintable(e.message()));
            }
        }
        // After every refused attempt the row still has status "1", so nothing partial got
        // through.
        QCOMPARE(dm.ReadAset(1).status, QStringLiteral("1"));

        // A clerk of korvat_petugas writes, and the history names them.
        TdmAset clerk;
        const QString user = m_role + QStringLiteral("_tulis");
        clerk.DBCon.DatabaseName =
            login(reg, user, "korvat_petugas", QStringLiteral("boleh-tulis"));
        clerk.DBCon.Open();
        QCOMPARE(clerk.DBCon.ReadOnlyReason(), QString());
        // InsertAset returns the key, which looks up the new row's history.
        const qint64 key =
            clerk.InsertAset({clerk.NextNoIdx(), "Budi", "A-2", QDate(2021, 1, 1), "Kursi", 5, "", "", "1"});
        // The history records the clerk's login name.
        QCOMPARE(Riwayat::forAsset(clerk, key).value(0).petugas, user);
        // ... but may not change the tables themselves.
        QVERIFY_THROWS_EXCEPTION(korvat::DatabaseError, clerk.database().exec("drop table aset"));
    }

    // The database's owner, no superuser and without the right to make
    // roles, prepares the register; a clerk of korvat_petugas then writes.
    void ownerPreparesTheRegister()
    {
        TestRegister given(QStringLiteral("server")); // the groups exist from here on
        const QString owner = m_role + QStringLiteral("_pemilik");
        const QString database = given.database() + QStringLiteral("_milik");
        testpg::admin(QStringLiteral("create role %1 login password 'pemilik'").arg(owner));
        testpg::admin(QStringLiteral("create database %1 owner %2").arg(database, owner));
        // siapkanServer prepares the database and returns text for the owner. It must contain an
        // example CREATE ROLE line for clerks and no password clause.
        const QString text = korvat::siapkanServer(
            *korvat::openServer(testpg::uriOf(database, owner, QStringLiteral("pemilik"))));
        QVERIFY2(text.contains(QStringLiteral("CREATE ROLE ani LOGIN IN ROLE korvat_petugas;")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("PASSWORD")));
        const QString user = m_role + QStringLiteral("_staf");
        testpg::admin(QStringLiteral("create role %1 login password 'staf' in role korvat_petugas")
                          .arg(user));
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = testpg::uriOf(database, user, QStringLiteral("staf"));
            dm.DBCon.Open();
            // A clerk in korvat_petugas who joined after preparation can insert rows and save the
            // organisation record.
            dm.InsertAset({dm.NextNoIdx(), "Ani", "A-1", QDate(2020, 1, 1), "Meja", 1, "", "", "1"});
            dm.SaveOrganisasi({QStringLiteral("Kantor Desa"), {}, {}});
            QCOMPARE(dm.ReadOrganisasi().nama, QStringLiteral("Kantor Desa"));
        }
        // With force, the drop also ends any connection still open on the database.
        testpg::admin(QStringLiteral("drop database %1 with (force)").arg(database));
    }

    // A password given in the name goes nowhere the clerk or a file could show it.
    void passwordNeverShown()
    {
        TestRegister reg(QStringLiteral("server"));
        const QString secret = QStringLiteral("Rahasia-7531");
        const QString uri =
            login(reg, m_role + QStringLiteral("_rahasia"), "korvat_petugas", secret);
        // The secret really is in the name given to the program, so the checks below prove it is
        // stripped.
        QVERIFY(uri.contains(secret));
        TdmAset dm;
        dm.DBCon.DatabaseName = uri;
        dm.DBCon.Open();
        const qint64 key =
            dm.InsertAset({dm.NextNoIdx(), "Ani", "A-1", QDate(2020, 1, 1), "Meja", 10, "", "", "1"});
        // Collects every string the program could show for this register: the file path, the
        // server label, the URI without its password, and each history entry's clerk and note.
        QStringList shown{dm.FilePath(), korvat::serverLabel(uri), korvat::withoutPassword(uri)};
        for (const Riwayat::Entry &e : Riwayat::forAsset(dm, key))
            shown << e.petugas << e.keterangan;
        // The label is host and database only; withoutPassword keeps the database name.
        QCOMPARE(korvat::serverLabel(uri), QStringLiteral("127.0.0.1/") + reg.database());
        QVERIFY(korvat::withoutPassword(uri).contains(QStringLiteral("dbname='") + reg.database()));
        // Refusals name server/database only.
        for (const QString &wrong :
             {testpg::uriOf(QStringLiteral("tidak_ada_db"), m_role + QStringLiteral("_rahasia"), secret),
              QString(uri).replace(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1:1"))}) {
            TdmAset other;
            other.DBCon.DatabaseName = wrong;
            try {
                other.DBCon.Open();
                QFAIL("opened a register that is not there");
            } catch (const korvat::Error &e) {
                shown << e.message();
            }
        }
        // None of the collected strings, refusals included, may contain the password.
        for (const QString &text : shown)
            QVERIFY2(!text.contains(secret), qPrintable(text));
    }

    void connectionRefusalsAreTold_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password") << "password" << "kata sandi ditolak";
        QTest::newRow("unknown database") << "database" << "Basis data itu tidak ada";
        QTest::newRow("no server") << "port" << "Server tidak dapat dihubungi";
        QTest::newRow("TLS required") << "ssl" << "SSL/TLS";
        // An empty database exists but has not been prepared, and that case has its own message.
        QTest::newRow("not prepared") << "empty" << "belum disiapkan";
    }
    void connectionRefusalsAreTold()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        TestRegister reg(QStringLiteral("server"));
        const QString user = m_role + QStringLiteral("_sandi");
        QString name = login(reg, user, "korvat_petugas", QStringLiteral("benar"));
        // Only the what column picks the case. Each branch replaces the valid login with a name
        // that must be refused for that reason.
        if (what == QLatin1String("password"))
            name = testpg::uriOf(reg.database(), user, QStringLiteral("salah"));
        else if (what == QLatin1String("database"))
            name = testpg::uriOf(QStringLiteral("tidak_ada"));
        else if (what == QLatin1String("port"))
            name = QStringLiteral("postgresql://postgres@127.0.0.1:1/x");
        else if (what == QLatin1String("ssl"))
            name = testpg::uriOf(reg.database()) + QStringLiteral("?sslmode=require");
        else {
            // Made fresh for the empty case and dropped after the check.
            testpg::admin(QStringLiteral("create database %1_kosong").arg(reg.database()));
            name = testpg::uriOf(reg.database() + QStringLiteral("_kosong"));
        }
        TdmAset dm;
        dm.DBCon.DatabaseName = name;
        try {
            dm.DBCon.Open();
            QFAIL("opened");
        } catch (const korvat::Error &e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
        if (what == QLatin1String("empty"))
            testpg::admin(QStringLiteral("drop database %1_kosong").arg(reg.database()));
    }

    // A table in the words both engines take is made on the server with the
    // types that mean there what they mean in a file.
    void tableDefinitionsTranslated()
    {
        TestRegister reg(QStringLiteral("server"));
        auto db = korvat::openServer(reg.name());
        // Written in types both engines accept, including VARCHAR(20), REAL and DATE.
        db->exec("CREATE TABLE IF NOT EXISTS contoh (id INTEGER PRIMARY KEY, kode VARCHAR(20) NOT "
                 "NULL, jumlah DOUBLE PRECISION, harga REAL, tanggal DATE, catatan TEXT, n BIGINT)");
        auto st = db->prepare("select column_name, data_type, coalesce(collation_name, '') from "
                              "information_schema.columns where table_name = 'contoh' order by "
                              "ordinal_position");
        QStringList columns;
        while (st->step()) {
            int a = 0, b = 0, c = 0;
            const char *name = st->columnText(0, &a);
            const char *type = st->columnText(1, &b);
            const char *collation = st->columnText(2, &c);
            columns << QString::fromUtf8(name, a) + u' ' + QString::fromUtf8(type, b) + u' ' +
                           QString::fromUtf8(collation, c);
        }
        // The expected mapping: INTEGER PRIMARY KEY and BIGINT become bigint. REAL and DOUBLE
        // PRECISION both become double precision. VARCHAR, DATE and TEXT become text with
        // collation C. Non-text columns report an empty collation.
        QCOMPARE(columns, (QStringList{"id bigint ", "kode text C", "jumlah double precision ",
                                       "harga double precision ", "tanggal text C",
                                       "catatan text C", "n bigint "}));
        // A row without a key numbers itself, as in a file.
        db->exec("insert into contoh (kode) values ('a')");
        auto key = db->prepare("select id from contoh");
        QVERIFY(key->step());
        // The first row inserted without an id gets 1.
        QCOMPARE(key->columnInt64(0), qint64(1));
    }

    // Two clerks saving one asset number at the same moment: one is saved,
    // the other told. Keys never repeat.
    void sameAssetNumberAtOnce()
    {
        TestRegister reg(QStringLiteral("server"));
        TdmAset a, b;
        reg.open(a);
        reg.open(b);
        QSet<qint64> keys;
        // Twenty rounds, each with a new asset number R-<round> that both connections try to save.
        for (int round = 0; round < 20; ++round) {
            std::atomic<int> ready{0};
            // The saving thread leaves its entry empty, so the joined strings equal exactly one
            // refusal message.
            QString refused[2];
            qint64 saved[2] = {0, 0};
            TdmAset *dms[2] = {&a, &b};
            std::thread threads[2];
            for (int i = 0; i < 2; ++i)
                threads[i] = std::thread([&, i] {
                    TdmAset &dm = *dms[i];
                    AsetRecord r{0, "Ani", QStringLiteral("R-%1").arg(round), QDate(2020, 1, 1),
                                 "Meja", 1, "", "", "1"};
                    try {
                        r.noidx = dm.NextNoIdx();
                        // Each thread takes its key, then spins until both have one, so the two
                        // inserts start together.
                        ++ready;
                        while (ready < 2) {
                        }
                        saved[i] = dm.InsertAset(r, false, true);
                    } catch (const std::exception &e) {
                        refused[i] = QString::fromUtf8(e.what());
                    }
                });
            for (auto &t : threads)
                t.join();
            // A key of 0 means the insert did not return. Exactly one of the two must have saved.
            QCOMPARE(int(saved[0] != 0) + int(saved[1] != 0), 1);
            QCOMPARE(refused[0] + refused[1],
                     QStringLiteral("Ada nomor aset yang sama, silahkan berikan nomor lain"));
            const qint64 key = saved[0] ? saved[0] : saved[1];
            // Across all rounds no returned key repeats.
            QVERIFY(!keys.contains(key));
            keys.insert(key);
        }
        TSQLQuery q;
        a.OpenQuery(q, QStringLiteral("select count(*), count(distinct noaset) from aset"));
        // Twenty rows with twenty distinct numbers: one per round, and no duplicates slipped
        // through.
        QCOMPARE(q.AsInteger(0), qint64(20));
        QCOMPARE(q.AsInteger(1), qint64(20));
    }

    // A file's rows move as they are: odd dates, duplicate numbers, every
    // table; a backup of the server gives the same bytes back.
    void moveKeepsEveryValue()
    {
        TestRegister file(QStringLiteral("berkas"));
        {
            auto raw = openRaw(file.name());
            createAsetTable(raw);
            // The odd dates are a Julian day number, a small serial number, text with a time, an
            // impossible date and NULL. A-1 appears twice and keys skip from 4 to 7, so the move
            // must keep duplicates and gaps.
            addRow(raw, 1, "Budi", "A-1", 2458484.5, "Meja", 0.1, "S1", "", "1");
            addRow(raw, 2, "Ani", "A-1", 43000.0, "Kursi", 1e15, "S2", "dua", "0");
            addRow(raw, 3, "Citra", "A-3", QStringLiteral("2020-02-29 10:11:12"), "Rak", -5, "", "", "1");
            addRow(raw, 4, "Dodi", "A-4", QStringLiteral("31/02/2020"), "Lemari", 7, "", "", "1");
            addRow(raw, 7, "Eka", "A-7", QVariant(), "Papan", 12345.678, "", "", "1");
        }
        TdmAset source;
        file.open(source);
        // The edit is made before the dump, so before already holds the changed name and the
        // history gets an edit entry.
        source.UpdateAset(1, AsetChanges{{}, {}, {}, QStringLiteral("Meja jati"), {}, {}, {}});
        source.SaveOrganisasi({QStringLiteral("SD Negeri 1"), QStringLiteral("Jl. Mawar"), {}});
        const char *const everything =
            "select quote(noidx), quote(useraset), quote(noaset), quote(tglbeli), "
            "quote(namaaset), quote(harga), quote(noserial), quote(keterangan), quote(status) "
            "from aset order by noidx";
        const QString before = dump(file.name(), everything);

        TestRegister server(QStringLiteral("server"));
        {
            auto target = korvat::openServer(server.name());
            korvat::pindahkanKeServer(source.database(), *target);
            // Only into an empty register.
            QVERIFY_THROWS_EXCEPTION(korvat::Error,
                                     korvat::pindahkanKeServer(source.database(), *target));
        }
        // Moving only reads the source: its rows are byte-for-byte what they were.
        QCOMPARE(dump(file.name(), everything), before);
        TdmAset dm;
        server.open(dm);
        QCOMPARE(dm.ReadOrganisasi().nama, QStringLiteral("SD Negeri 1"));
        // The edit made in the file is still the newest history entry on the server.
        QCOMPARE(Riwayat::forAsset(dm, 1).value(0).aksi, QString::fromLatin1(Riwayat::Ubah));
        const qint64 key =
            dm.InsertAset({dm.NextNoIdx(), "Baru", "B-1", QDate(2024, 1, 1), "Baru", 1, "", "", "1"});
        // The highest moved key is 7, so the next key is 8. Gaps are not reused.
        QCOMPARE(key, qint64(8));
        dm.DeleteAset(key);
        const QString copy = file.file(QStringLiteral("salinan.sdb"));
        Cadangan::backup(dm, copy);
        // The backup must reproduce the moved rows exactly. The new row 8 is still there after
        // deletion, with status "0", so it is filtered out by key.
        QCOMPARE(dump(copy, "select quote(noidx), quote(useraset), quote(noaset), quote(tglbeli), "
                            "quote(namaaset), quote(harga), quote(noserial), quote(keterangan), "
                            "quote(status) from aset where noidx < 8 order by noidx"),
                 before);
    }

    // A restarted server: the command that finds it gone fails, nothing of
    // it is written, and the next one reconnects.
    void serverRestartThenReconnect()
    {
        const QString dir = qEnvironmentVariable("KORVAT_TEST_PG_DIR");
        if (dir.isEmpty())
            QSKIP("KORVAT_TEST_PG_DIR is not set: the test cannot restart the server");
        TestRegister reg(QStringLiteral("server"));
        TdmAset dm;
        reg.open(dm);
        dm.InsertAset({1, "Ani", "A-1", QDate(2020, 1, 1), "Meja", 10, "", "", "1"});
        // The cluster script must exit with 0 for the restart to count.
        QCOMPARE(QProcess::execute(QStringLiteral(KORVAT_CLUSTER_SCRIPT),
                                   {QStringLiteral("restart"), dir}),
                 0);
        try {
            dm.DeleteAset(1);
            QFAIL("a write went through a lost connection");
        } catch (const korvat::Error &e) {
            // The first command after the restart meets the dropped connection and must report it.
            QVERIFY2(e.message().startsWith(QStringLiteral("Koneksi ke server terputus")),
                     qPrintable(e.message()));
        }
        // The failed delete left nothing behind. This read and the next delete run on a new
        // connection.
        QCOMPARE(dm.ReadAset(1).status, QStringLiteral("1"));
        dm.DeleteAset(1);
        QCOMPARE(dm.ReadAset(1).status, QStringLiteral("0"));
    }

    // Clerks in processes of their own add, edit, delete and import on one
    // register for twenty seconds; some are killed with SIGKILL midway and
    // the server restarts once. Afterwards every write a clerk was told of
    // is there, every refusal was told, no asset number is there twice and
    // every row has its history.
    void racingClerks()
    {
        // An empty dir leaves the restart out but keeps the rest of the test.
        const QString dir = qEnvironmentVariable("KORVAT_TEST_PG_DIR");
        TestRegister reg(QStringLiteral("server"));
        struct Clerk
        {
            std::unique_ptr<QProcess> process;
            QString output;
        };
        std::vector<Clerk> clerks;
        // Starts CLERK_HELPER with the register's name, an id and a run time in seconds. The
        // process is kept so its output can be checked afterwards.
        const auto start = [&](const QString &id, int seconds) {
            Clerk c{std::make_unique<QProcess>(), {}};
            c.process->start(QStringLiteral(CLERK_HELPER),
                             {reg.name(), id, QString::number(seconds)});
            QVERIFY(c.process->waitForStarted());
            clerks.push_back(std::move(c));
        };
        // Four steady clerks for twenty seconds.
        for (int i = 0; i < 4; ++i)
            start(QStringLiteral("c%1").arg(i), 20);
        QElapsedTimer clock;
        clock.start();
        bool restarted = false;
        int victims = 0;
        qint64 victimSince = -1;
        // Polls every 100 ms for 21 s. A victim clerk is started only while none is alive, fewer
        // than four have started and less than 16 s has passed. Because victims is incremented at
        // start, the k0 victim is killed after more than 1800 ms and k3 after more than 2700 ms.
        while (clock.elapsed() < 21000) {
            QTest::qWait(100);
            if (victimSince < 0 && victims < 4 && clock.elapsed() < 16000) {
                start(QStringLiteral("k%1").arg(victims++), 30);
                victimSince = clock.elapsed();
            } else if (victimSince >= 0 && clock.elapsed() - victimSince > 1500 + 300 * victims) {
                // The last started process is always the current victim, since only victims are
                // started inside the loop.
                clerks.back().process->kill(); // SIGKILL, wherever it is
                clerks.back().process->waitForFinished();
                victimSince = -1;
            }
            // One restart, after 9 s, only when the cluster directory is known.
            if (!restarted && !dir.isEmpty() && clock.elapsed() > 9000) {
                restarted = true;
                QCOMPARE(QProcess::execute(QStringLiteral(KORVAT_CLUSTER_SCRIPT),
                                           {QStringLiteral("restart"), dir}),
                         0);
            }
        }
        for (Clerk &c : clerks) {
            // Steady clerks may still be finishing; any process not done within 20 s is killed
            // before its output is read.
            if (!c.process->waitForFinished(20000))
                c.process->kill();
            c.output = QString::fromUtf8(c.process->readAllStandardOutput());
        }

        TdmAset dm;
        reg.open(dm);
        // Returns the first column of the first row as text, or an empty string when the query has
        // no rows.
        const auto value = [&](const QString &sql, const QVariantList &params = {}) {
            TSQLQuery q;
            dm.OpenQuery(q, sql, params);
            return q.IsEmpty() ? QString() : q.AsString(0);
        };
        // told counts reported successes over all clerks; lost counts clerks that saw the
        // connection drop.
        int told = 0, lost = 0;
        for (const Clerk &c : clerks) {
            bool cut = false, afterCut = false;
            for (const QString &line : c.output.split(u'\n', Qt::SkipEmptyParts)) {
                const QStringList w = line.split(u' ');
                if (w.value(0) == QLatin1String("ok"))
                    ++told;
                // afterCut records that this clerk reported a success after it had seen the
                // connection drop, so it reconnected.
                if (cut && w.value(0) == QLatin1String("ok"))
                    afterCut = true;
                if (line.contains(QStringLiteral("Koneksi ke server terputus")))
                    cut = true;
                // Lines have the forms "ok tambah <key> <number>", "tolak tambah <number>", "ok
                // ubah <key> <value>", "ok hapus <key>" and "ok impor <first> <count>". Each is
                // checked against the register.
                if (line.startsWith(QStringLiteral("ok tambah ")))
                    QCOMPARE(value(QStringLiteral("select noaset from aset where noidx = ?"),
                                   {w.value(2).toLongLong()}),
                             w.value(3));
                else if (line.startsWith(QStringLiteral("tolak tambah ")))
                    QVERIFY2(!value(QStringLiteral("select noidx from aset where noaset = ?"),
                                    {w.value(2)})
                                  .isEmpty(),
                             qPrintable(line));
                else if (line.startsWith(QStringLiteral("ok ubah ")))
                    QVERIFY2(!value(QStringLiteral("select id from riwayat where aksi = 'ubah' "
                                                   "and noidx = ? and rincian like ?"),
                                    {w.value(2).toLongLong(), QStringLiteral("%\"%1\"%").arg(w.value(3))})
                                  .isEmpty(),
                             qPrintable(line));
                else if (line.startsWith(QStringLiteral("ok hapus ")))
                    QVERIFY2(!value(QStringLiteral("select id from riwayat where aksi = 'hapus' "
                                                   "and noidx = ?"),
                                    {w.value(2).toLongLong()})
                                  .isEmpty(),
                             qPrintable(line));
                else if (line.startsWith(QStringLiteral("ok impor "))) {
                    // For example, first 10 and count 5 give last 14: five rows with keys 10 to 14
                    // must have numbers starting I-, and the import's history entry at key 10 must
                    // end at 14.
                    const qint64 first = w.value(2).toLongLong();
                    const qint64 last = first + w.value(3).toLongLong() - 1;
                    QCOMPARE(value(QStringLiteral("select count(*) from aset where noidx between "
                                                  "? and ? and noaset like 'I-%'"),
                                   {first, last}),
                             w.value(3));
                    QCOMPARE(value(QStringLiteral("select noidx_akhir from riwayat where aksi = "
                                                  "'impor' and noidx = ?"),
                                   {first}),
                             QString::number(last));
                }
            }
            if (cut) {
                ++lost;
                // A clerk that saw the drop must later have succeeded again, unless its output is
                // under three lines, meaning it got little done.
                QVERIFY2(afterCut || c.output.count(u'\n') < 3, qPrintable(c.output.right(400)));
            }
        }
        // More than fifty reported successes show the clerks really ran.
        QVERIFY(told > 50);
        // After a restart at least one clerk must have seen a connection drop.
        if (restarted)
            QVERIFY(lost > 0);
        // No asset number twice, every row with the history of its making,
        // every deleted one with its deletion, no history of a row not there.
        QCOMPARE(value(QStringLiteral("select count(*) from (select noaset from aset group by "
                                      "noaset having count(*) > 1) d")),
                 QStringLiteral("0"));
        // A row counts as made if it has its own tambah entry or falls inside an import's range
        // from noidx to noidx_akhir.
        QCOMPARE(value(QStringLiteral(
                     "select count(*) from aset a where not exists (select 1 from riwayat r "
                     "where (r.aksi = 'tambah' and r.noidx = a.noidx) or (r.aksi = 'impor' and "
                     "a.noidx between r.noidx and r.noidx_akhir))")),
                 QStringLiteral("0"));
        // Status "0" marks a deleted row, and each one needs a hapus entry.
        QCOMPARE(value(QStringLiteral("select count(*) from aset a where status = '0' and not "
                                      "exists (select 1 from riwayat r where r.aksi = 'hapus' "
                                      "and r.noidx = a.noidx)")),
                 QStringLiteral("0"));
        // No tambah entry may point at a row that does not exist, so no history survives a write
        // that was undone.
        QCOMPARE(value(QStringLiteral("select count(*) from riwayat r where aksi = 'tambah' and "
                                      "not exists (select 1 from aset a where a.noidx = r.noidx)")),
                 QStringLiteral("0"));
    }

    // Another program's commit is told, with the clerk's name; one's own is not.
    void othersChangesAreTold()
    {
        TestRegister reg(QStringLiteral("server"));
        TdmAset watcher, writer;
        reg.open(watcher);
        reg.open(writer);
        QStringList told;
        // The callback receives the name of whoever committed a change.
        watcher.database().watchChanges([&](const QString &who) { told << who; });
        watcher.InsertAset({1, "Ani", "A-1", QDate(2020, 1, 1), "Meja", 10, "", "", "1"});
        QTest::qWait(300);
        // The watcher's own insert must produce no notice within 300 ms.
        QVERIFY(told.isEmpty());
        QElapsedTimer clock;
        clock.start();
        writer.DeleteAset(1);
        // The other connection's delete must be reported within two seconds, with the writer's
        // login name.
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 2000);
        QCOMPARE(told.value(0), QStringLiteral("postgres"));
    }
};

// A console main with no GUI, as in the schema tests.
QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
