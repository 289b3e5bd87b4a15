/*
 * Checks the SQL that composeAsetQuery builds for the asset list, both as exact text and by
 * running it against an in-memory SQLite table of nine rows. init() builds the table afresh before
 * each test function, and run() executes a composed statement with its bound parameters and
 * returns the noaset values in result order. The rows cover mixed case, LIKE wildcards inside the
 * data, a deleted row with status 0 and one with status 2.
 */
#include "core/asetquery.h"
#include "core/datamodule.h"
#include "core/engine.h"

#include <QTest>

class TestAsetQuery : public QObject
{
    Q_OBJECT

    std::unique_ptr<korvat::Engine> db;

    // Rows are read in the order the statement returns them, so the expected lists in the data
    // tables check ordering as well as membership.
    QStringList run(const QString &search, SortBy sort, bool showDeleted)
    {
        const AsetQuery q = composeAsetQuery(search, sort, showDeleted);
        TSQLQuery query;
        query.Open(*db, q.sql, q.params);
        QStringList found;
        for (; !query.Eof(); query.Next())
            found << query.AsString("noaset");
        return found;
    }

private slots:
    // Running before every test function, this keeps the rows deleted in sorting() from reaching
    // any other test.
    void init()
    {
        db = korvat::openSqlite(QStringLiteral(":memory:"), {true, false, 0});
        db->exec("CREATE TABLE aset (noidx INTEGER PRIMARY KEY, useraset VARCHAR, noaset VARCHAR,"
                 " tglbeli DATE, namaaset VARCHAR, harga REAL, noserial VARCHAR,"
                 " keterangan VARCHAR, status VARCHAR)");
        db->exec("insert into aset values"
                 " (1, 'Budi',    'AB-01', 2458484.5, 'Kursi', 300, 'S1',  '', '1'),"
                 " (2, 'Ani',     'ab2',   2458300.5, 'Meja',  100, 'S2',  '', '1'),"
                 " (3, 'Gabriel', 'C-3',   2458900.5, 'Lemari',200, 'S3',  '', '1'),"
                 " (4, 'Dewi',    'X-AB',  2458100.5, 'Rak',   400, 'S4',  '', '1'),"
                 " (5, 'Eko',     'D-5',   2458200.5, 'Papan', 500, '1AB', '', '1'),"
                 " (6, 'Fajar',   'AB-9',  2458000.5, 'Kipas', 600, 'S6',  '', '0'),"
                 " (7, 'Gita',    'E-7',   2458000.5, 'Diskon 50%', 700, 'S7', '', '2'),"
                 " (8, 'Hadi',    'F_8',   2458000.5, 'Tas',   800, 'S8',  '', '1'),"
                 " (9, 'Indra',   'FX8',   2458000.5, 'Topi',  900, 'S9',  '', '1')");
    }

    void statementText()
    {
        const AsetQuery q = composeAsetQuery(QStringLiteral("LAP"), SortBy::NamaBarang, false);
        QCOMPARE(q.sql, QStringLiteral("select * from aset where status='1'  and  ( noaset like ? "
                                       "escape '\\' or    useraset like ? escape '\\' or    "
                                       "namaaset like ? escape '\\' or    noserial like ? escape "
                                       "'\\' )  order by namaaset "));
        // Numbers and serials match from their start ("LAP%"), user and item names anywhere
        // ("%LAP%"), in the order of the four placeholders.
        QCOMPARE(q.params, (QVariantList{"LAP%", "%LAP%", "%LAP%", "LAP%"}));

        // With no search and deleted rows shown, no where clause is left at all.
        QCOMPARE(composeAsetQuery({}, SortBy::None, true).sql,
                 QStringLiteral("select * from aset "));
        QCOMPARE(composeAsetQuery({}, SortBy::Harga, false).sql,
                 QStringLiteral("select * from aset where status='1'  order by harga "));
        QVERIFY(composeAsetQuery(QStringLiteral("x"), SortBy::None, true)
                    .sql.startsWith(QStringLiteral("select * from aset where  ( noaset")));
        QVERIFY(composeAsetQuery({}, SortBy::None, false).params.isEmpty());
    }

    void matches_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("showDeleted");
        QTest::addColumn<QStringList>("found");
        // "ab" matches AB-01 and ab2 by prefix and C-3 through its user name, which contains ab;
        // X-AB has ab only inside its number and D-5 only inside its serial 1AB, so neither is
        // found, and AB-9 is deleted.
        QTest::newRow("prefix on numbers, contains on names, any case")
            << "ab" << false << QStringList{"AB-01", "ab2", "C-3"};
        QTest::newRow("deleted shown with the switch")
            << "ab" << true << QStringList{"AB-01", "ab2", "C-3", "AB-9"};
        QTest::newRow("no search lists active only")
            << "" << false << QStringList{"AB-01", "ab2", "C-3", "X-AB", "D-5", "F_8", "FX8"};
        // Row 7 has status 2, so it is left out of the active list above and listed here only with
        // the switch.
        QTest::newRow("status other than 0 or 1 counts as deleted")
            << "" << true
            << QStringList{"AB-01", "ab2", "C-3", "X-AB", "D-5", "AB-9", "E-7", "F_8", "FX8"};
        // The percent sign is escaped, so "50%" matches only the literal text in E-7's item name;
        // E-7 has status 2, hence showDeleted.
        QTest::newRow("percent matches itself") << "50%" << true << QStringList{"E-7"};
        // FX8 must not be found, which an unescaped underscore would allow.
        QTest::newRow("underscore matches itself") << "F_" << false << QStringList{"F_8"};
        // The quote travels as a bound parameter, so the statement still runs and simply finds
        // nothing.
        QTest::newRow("quote is plain text") << "a'b" << true << QStringList{};
    }
    void matches()
    {
        QFETCH(QString, search);
        QFETCH(bool, showDeleted);
        QFETCH(QStringList, found);
        QCOMPARE(run(search, SortBy::None, showDeleted), found);
    }

    void sorting_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("user") << int(SortBy::User) << QStringList{"ab2", "AB-01", "X-AB", "D-5"};
        // Asset numbers sort as binary text, so lowercase ab2 comes after X-AB.
        QTest::newRow("asset number")
            << int(SortBy::NoAset) << QStringList{"AB-01", "D-5", "X-AB", "ab2"};
        // Ascending by the stored tglbeli numbers: 2458100.5, 2458200.5, 2458300.5, 2458484.5.
        QTest::newRow("purchase date chronological")
            << int(SortBy::TglPembelian) << QStringList{"X-AB", "D-5", "ab2", "AB-01"};
        QTest::newRow("item name")
            << int(SortBy::NamaBarang) << QStringList{"AB-01", "ab2", "D-5", "X-AB"};
        // Ascending by price: 100, 300, 400, 500.
        QTest::newRow("price") << int(SortBy::Harga) << QStringList{"ab2", "AB-01", "X-AB", "D-5"};
    }
    void sorting()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, found);
        // Only four active rows with distinct users, numbers, dates, names and prices remain, so
        // each expected list is one full ordering.
        db->exec("delete from aset where noidx not in (1, 2, 4, 5)");
        QCOMPARE(run({}, SortBy(sort), false), found);
    }
};

QTEST_GUILESS_MAIN(TestAsetQuery)
#include "tst_asetquery.moc"
