#include "core/datamodule.h"
#include "dbfixture.h"

#include <QFile>
#include <QTest>

class TestDataModule : public QObject
{
    Q_OBJECT

    static void open(TdmAset &dm)
    {
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
    }

    // The message of the error that opening throws; empty when it opens.
    static QString openError(TdmAset &dm)
    {
        try {
            open(dm);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

private slots:
    void missingFileIsCreatedWithTable()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        dm.OpenQuery(dm.quAset, QStringLiteral("select * from aset"));
        QVERIFY(dm.quAset.IsEmpty());
        dm.CloseTable();
        QVERIFY(!dm.DBCon.Connected());

        auto raw = openRaw();
        SQLite::Statement info(raw, "select type from pragma_table_info('aset') where pk = 1");
        QVERIFY(info.executeStep());
        QCOMPARE(QString::fromStdString(info.getColumn(0).getString()), QStringLiteral("INTEGER"));
    }

    void existingFileWithoutTableGetsIt()
    {
        WorkFolder work;
        openRaw().exec("create table other (x)");
        TdmAset dm;
        open(dm);
        dm.OpenQuery(dm.quAset, QStringLiteral("select count(*) from aset"));
        QVERIFY(!dm.quAset.IsEmpty());
    }

    void foreignFileIsRefusedAndKept()
    {
        WorkFolder work;
        const QByteArray content = QByteArray("not a database at all, only text\n").repeated(200);
        {
            QFile f(work.path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TdmAset dm;
        const QString message = openError(dm);
        QVERIFY2(message.contains(QStringLiteral("dataast.sdb")), qPrintable(message));
        QVERIFY(!dm.DBCon.Connected());
        QFile f(work.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    void tableMissingColumnsIsRefused()
    {
        WorkFolder work;
        openRaw().exec("create table aset (noidx INTEGER PRIMARY KEY, noaset VARCHAR)");
        TdmAset dm;
        const QString message = openError(dm);
        QVERIFY2(message.contains(QStringLiteral("useraset")) &&
                     message.contains(QStringLiteral("status")),
                 qPrintable(message));
    }

    void dateForms_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("read");
        QTest::newRow("Julian day number") << QVariant(2458484.5) << QDate(2019, 1, 1);
        QTest::newRow("Julian day with time of day") << QVariant(2458484.75) << QDate(2019, 1, 1);
        QTest::newRow("small day count") << QVariant(43466.0) << QDate(2019, 1, 1);
        QTest::newRow("ISO text") << QVariant(QStringLiteral("2020-05-17")) << QDate(2020, 5, 17);
        QTest::newRow("ISO text with time")
            << QVariant(QStringLiteral("2020-05-17 10:00:00")) << QDate(2020, 5, 17);
        QTest::newRow("NULL") << QVariant() << QDate(1899, 12, 30);
    }
    void dateForms()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, read);
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "u", "n", stored, "x", 1, "s", "", "1");
        }
        TdmAset dm;
        open(dm);
        QCOMPARE(dm.ReadAset(1).tglbeli, read);
    }

    void unreadableDateThrows()
    {
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "u", "n", QStringLiteral("kemarin"), "x", 1, "s", "", "1");
        }
        TdmAset dm;
        open(dm);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dm.ReadAset(1));
    }

    void writesStoreTheValueForms()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        AsetRecord r;
        r.noidx = 7;
        r.useraset = QStringLiteral(" Budi ");
        r.noaset = QStringLiteral("A-7");
        r.tglbeli = QDate(2019, 1, 1);
        r.namaaset = QStringLiteral("Kursi Ñ");
        r.harga = 1250000;
        r.noserial = QStringLiteral("S");
        r.keterangan = QString();
        r.status = QStringLiteral("1");
        dm.InsertAset(r);

        {
            auto raw = openRaw();
            SQLite::Statement st(raw,
                                 "select typeof(noidx), typeof(tglbeli), tglbeli, typeof(harga),"
                                 " useraset, namaaset, status from aset");
            QVERIFY(st.executeStep());
            QCOMPARE(st.getColumn(0).getString(), std::string("integer"));
            QCOMPARE(st.getColumn(1).getString(), std::string("real"));
            QCOMPARE(st.getColumn(2).getDouble(), 2458484.5);
            QCOMPARE(st.getColumn(3).getString(), std::string("real"));
            QCOMPARE(QString::fromStdString(st.getColumn(4).getString()), QStringLiteral(" Budi "));
            QCOMPARE(QString::fromStdString(st.getColumn(5).getString()),
                     QStringLiteral("Kursi Ñ"));
        }

        r.status = QStringLiteral("0");
        r.harga = 3;
        dm.UpdateAset(r);
        const AsetRecord back = dm.ReadAset(7);
        QCOMPARE(back.status, QStringLiteral("0"));
        QCOMPARE(back.harga, 3.0);
        QCOMPARE(back.tglbeli, QDate(2019, 1, 1));
    }

    void failedWriteLeavesNothing()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        AsetRecord r;
        r.noidx = 1;
        r.status = QStringLiteral("1");
        dm.InsertAset(r);
        // Same key again: the insert fails and the file keeps one row.
        QVERIFY_THROWS_EXCEPTION(std::exception, dm.InsertAset(r));
        r.noidx = 99;
        QVERIFY_THROWS_EXCEPTION(std::exception, dm.UpdateAset(r));
        dm.OpenQuery(dm.quAset, QStringLiteral("select count(*) as n from aset"));
        QCOMPARE(dm.quAset.AsInteger("n"), 1);
        // The connection is usable after the failures, with no transaction left open.
        r.noidx = 2;
        dm.InsertAset(r);
    }

    void badStatementThrows()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 dm.OpenQuery(dm.quAset, QStringLiteral("select * from nothing")));
        QVERIFY(!dm.quAset.Active());
    }

    void organisationDetails()
    {
        WorkFolder work;
        TdmAset dm;
        open(dm);
        QCOMPARE(dm.ReadOrganisasi().nama, QString());
        dm.SaveOrganisasi({QStringLiteral("PT Maju"), QStringLiteral("Jl. Merdeka 1"),
                           QStringLiteral("Bagian Umum")});
        dm.SaveOrganisasi({QStringLiteral("PT Maju Jaya"), QStringLiteral("Jl. Merdeka 2"), {}});
        dm.CloseTable();
        TdmAset again;
        open(again);
        const OrgDetails d = again.ReadOrganisasi();
        QCOMPARE(d.nama, QStringLiteral("PT Maju Jaya"));
        QCOMPARE(d.alamat, QStringLiteral("Jl. Merdeka 2"));
        QCOMPARE(d.keterangan, QString());
    }
};

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
