#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/riwayat.h"
#include "sampleassets.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Backup and restore of the open database.
class TestBackup : public QObject
{
    Q_OBJECT

    static void openProgram(TdmAset &dm)
    {
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
    }

    // Every asset row, all columns with their stored types.
    static QString contents(const QString &path = QStringLiteral("dataast.sdb"))
    {
        auto db = openRaw(path);
        SQLite::Statement st(db, "select group_concat(noidx || typeof(tglbeli) || tglbeli || "
                                 "namaaset || harga || status || keterangan, '|') from "
                                 "(select * from aset order by noidx)");
        st.executeStep();
        return QString::fromUtf8(st.getColumn(0).getText());
    }

    static QStringList files(const WorkFolder &work)
    {
        return QDir(work.path(".")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void defaultNames()
    {
        const QDateTime when(QDate(2026, 3, 4), QTime(9, 5));
        QCOMPARE(Cadangan::namaCadangan(when), QStringLiteral("dataast-20260304-0905.sdb"));
        QCOMPARE(Cadangan::namaSebelumPulih(when),
                 QStringLiteral("dataast-sebelum-pulih-20260304-0905.sdb"));
    }

    void backupIsACheckedCopyEvenWithAReadOpen()
    {
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        dm.OpenQuery(dm.quAset, QStringLiteral("select * from aset")); // a read in progress
        Cadangan::backup(dm, work.path("salinan.sdb"));
        dm.quAset.Close();
        QCOMPARE(contents(work.path("salinan.sdb")), contents());
        QCOMPARE(files(work), (QStringList{"dataast.sdb", "salinan.sdb"}));
        const Cadangan::Info info = Cadangan::periksa(work.path("salinan.sdb"));
        QCOMPARE(info.jumlahAset, qint64(5));
    }

    void backupToAnUnusableTargetLeavesNoFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "x/salinan.sdb";
        QTest::newRow("the open database itself") << "dataast.sdb";
    }
    void backupToAnUnusableTargetLeavesNoFile()
    {
        QFETCH(QString, target);
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        const QString before = contents();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Cadangan::backup(dm, work.path(target)));
        QCOMPARE(files(work), QStringList{"dataast.sdb"});
        // The connection still writes to the file that has the name.
        dm.setStatus(1, QStringLiteral("0"));
        QVERIFY(contents() != before);
    }

    void restoreReplacesContentsAndKeepsASafetyCopy()
    {
        WorkFolder work;
        {
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addSampleAssets(raw);
        }
        TdmAset dm;
        openProgram(dm);
        dm.InsertAset({1, "Kini", "K-1", QDate(2024, 1, 2), "Rak", 5, "S", "", "1"});
        const QString now = contents();
        const QString backup = contents(work.path("cadangan.sdb"));

        Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb"));
        QCOMPARE(contents(), backup);
        QCOMPARE(contents(work.path("sebelum.sdb")), now);
        // The open connection sees the restored rows.
        QCOMPARE(dm.ReadAset(3).namaaset, QStringLiteral("Kursi ergonomis"));
        const QVector<Riwayat::Entry> entries = Riwayat::forAsset(dm, 1);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].aksi, QString::fromLatin1(Riwayat::PulihCadangan));
        QCOMPARE(entries[0].keterangan, QStringLiteral("cadangan.sdb"));
        QCOMPARE(files(work), (QStringList{"cadangan.sdb", "dataast.sdb", "sebelum.sdb"}));
    }

    void refusedFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << "text"
                                   << "bukan basis data KORVAT";
        QTest::newRow("foreign SQLite file") << "foreign"
                                             << "tidak berisi tabel aset";
        QTest::newRow("aset lacking a column") << "narrow"
                                               << "tidak memiliki kolom status";
        QTest::newRow("missing file") << "missing"
                                      << "tidak ditemukan";
        QTest::newRow("made by a newer program") << "newer"
                                                 << "KORVAT yang lebih baru";
    }
    void refusedFilesChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        WorkFolder work;
        const QString chosen = work.path("pilihan.sdb");
        if (kind == QLatin1String("text")) {
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("No. Aset;User\nA;B\n");
        } else if (kind == QLatin1String("foreign")) {
            openRaw(chosen).exec("create table pelanggan (id integer, nama text)");
        } else if (kind == QLatin1String("narrow")) {
            openRaw(chosen).exec("create table aset (noidx integer primary key, useraset, noaset, "
                                 "tglbeli, namaaset, harga, noserial, keterangan)");
        } else if (kind == QLatin1String("newer")) {
            auto raw = openRaw(chosen);
            createAsetTable(raw);
            raw.exec("PRAGMA user_version = 99");
        }
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        const QString before = contents();
        const QStringList filesBefore = files(work);
        try {
            Cadangan::restore(dm, chosen, work.path("sebelum.sdb"));
            QFAIL("the file was restored");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        QCOMPARE(contents(), before);
        QCOMPARE(files(work), filesBefore);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
