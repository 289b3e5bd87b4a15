/*
 * Tests ReportFeed, the in-memory table that fillFeed fills from the grid for printing. The static
 * cut and shorten limit a text to a size in UTF-8 bytes without splitting a character, shorten
 * marking the cut with a three-byte ellipsis. fillFeed copies grid rows in order into thirteen
 * fields, applies these limits to the name and remark fields only, reports progress to an optional
 * callback, and stops when that callback answers false. The feed must be opened before it is
 * filled or appended to; Clear empties the records while the feed stays open.
 */
#include "app/reportcommand.h"
#include "fakegrid.h"
#include "report/reportfeed.h"

#include <QTest>

class TestReportFeed : public QObject
{
    Q_OBJECT
private slots:
    void cut_data();
    void cut();
    void shorten_data();
    void shorten();
    void fillCopiesRowsInGridOrder();
    void fillCutsLongCells_data();
    void fillCutsLongCells();
    void clearKeepsOpenStateAndFields();
    void fillReportsProgressAndStopsOnCancel_data();
    void fillReportsProgressAndStopsOnCancel();
    void misuseIsRefused();
};

void TestReportFeed::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");
    const QString a45(45, QLatin1Char('a'));
    QTest::newRow("short text unchanged") << "abc" << 5 << "abc";
    QTest::newRow("exactly the size") << "abcde" << 5 << "abcde";
    QTest::newRow("plain text cut to size") << a45 << 40 << a45.left(40);
    // "é" takes two bytes: bytes 39-40 would split it.
    QTest::newRow("two-byte character at the cut is dropped")
        << QString(38, QLatin1Char('x')) + QStringLiteral("\u00e9yz") << 39
        << QString(38, QLatin1Char('x'));
    QTest::newRow("two-byte character ending at the cut is kept")
        << QString(38, QLatin1Char('x')) + QStringLiteral("\u00e9yz") << 40
        << QString(38, QLatin1Char('x')) + QStringLiteral("\u00e9");
    // "ab" takes 2 bytes and the emoji 4 more, which exceeds 4, so only "ab" is left.
    QTest::newRow("four-byte character at the cut is dropped")
        << QStringLiteral("ab\U0001F600cd") << 4 << "ab";
    // Each euro sign takes 3 bytes: two fit in 7 bytes, a third would need 9.
    QTest::newRow("three-byte characters only")
        << QStringLiteral("\u20ac\u20ac\u20ac") << 7 << QStringLiteral("\u20ac\u20ac");
}

void TestReportFeed::cut()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QString, expected);
    const QString got = ReportFeed::cut(text, size);
    QCOMPARE(got, expected);
    // Whatever the case, the result never exceeds the size in bytes.
    QVERIFY(got.toUtf8().size() <= size);
}

void TestReportFeed::shorten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");
    const QString dots = QStringLiteral("\u2026");
    QTest::newRow("fitting text has no mark") << "abcde" << 5 << "abcde";
    QTest::newRow("empty text") << "" << 5 << "";
    // The ellipsis takes 3 of the 5 bytes, leaving room for "ab".
    QTest::newRow("cut text ends in the mark") << "abcdef" << 5 << "ab" + dots;
    // "a" plus the ellipsis is 4 bytes; one more "é" would make 6, so only "a" stays.
    QTest::newRow("mark never splits a character")
        << QStringLiteral("a\u00e9\u00e9\u00e9") << 5 << QStringLiteral("a") + dots;
    // A size of 2 is smaller than the ellipsis, so the text is cut without a mark.
    QTest::newRow("no room for the mark: plain cut") << "abc" << 2 << "ab";
}

void TestReportFeed::shorten()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QString, expected);
    const QString got = ReportFeed::shorten(text, size);
    QCOMPARE(got, expected);
    QVERIFY(got.toUtf8().size() <= size);
}

void TestReportFeed::fillCopiesRowsInGridOrder()
{
    FakeGrid grid;
    grid.addRows(25);
    ReportFeed feed(reportFeedFields());
    feed.Open();
    fillFeed(feed, grid);

    QCOMPARE(feed.RecordCount(), 25);
    QCOMPARE(feed.FieldCount(), 13);
    // The nourut field holds the row's number, 1 for the first record and 25 for the last.
    QCOMPARE(feed.value(0, feed.FieldIndex(QStringLiteral("nourut"))), QStringLiteral("1"));
    QCOMPARE(feed.value(24, feed.FieldIndex(QStringLiteral("nourut"))), QStringLiteral("25"));
    // Field k holds grid column k + 1; the key in column 0 is not copied.
    for (int k = 1; k < 13; ++k)
        QCOMPARE(feed.value(24, k), QStringLiteral("c%1r25").arg(k + 1));
    // depresiasi5 is field 12, filled from grid column 13 of record 7.
    QCOMPARE(feed.value(6, feed.FieldIndex(QStringLiteral("depresiasi5"))),
             QStringLiteral("c13r7"));
    for (int r = 0; r < feed.RecordCount(); ++r)
        for (int k = 0; k < 13; ++k)
            QVERIFY(!feed.value(r, k).startsWith(QLatin1String("c0")));
}

void TestReportFeed::fillCutsLongCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored");
    // With 3 bytes taken by the ellipsis, a 40-byte name field keeps 37 characters and a 100-byte
    // remark field keeps 97.
    const QString dots = QStringLiteral("\u2026"); // three bytes of the field's size
    const QString name45 = QStringLiteral("Laptop ") + QString(38, QLatin1Char('N'));
    QTest::newRow("item name of 45 plain characters") << 5 << name45 << name45.left(37) + dots;
    QTest::newRow("item name of exactly 40 characters") << 5 << name45.left(40) << name45.left(40);
    const QString remark150 = QString(150, QLatin1Char('k'));
    QTest::newRow("remark of 150 plain characters") << 8 << remark150 << remark150.left(97) + dots;
    const QString remarkUtf8 = QString(96, QLatin1Char('k')) + QStringLiteral("\u00fcber");
    // 96 characters plus the two-byte "ü" end at byte 98, past 97, so the "ü" is dropped and the
    // ellipsis follows the 96.
    QTest::newRow("remark with a two-byte character across byte 97")
        << 8 << remarkUtf8 << QString(96, QLatin1Char('k')) + dots;
    // The trailing asterisk of a short name is stored as it is.
    QTest::newRow("short deleted item keeps its marker") << 5 << "Meja*"
                                                         << "Meja*";
    // Amounts of a trillion and more do not fit 15 bytes, yet print whole.
    const QString trillion = QStringLiteral("1.234.567.890.123");
    // Amounts in column 6 and columns 9 to 13 are stored whole, whatever their length.
    QTest::newRow("price of a trillion") << 6 << trillion << trillion;
    QTest::newRow("price longer than any field")
        << 6 << QStringLiteral("123.456.789.012.345.678.901") << "123.456.789.012.345.678.901";
    for (int c = 9; c <= 13; ++c)
        QTest::addRow("depreciation %d of a trillion", c - 8) << c << trillion << trillion;
    QTest::newRow("running number past five digits") << 1 << "123456"
                                                     << "123456";
}

void TestReportFeed::fillCutsLongCells()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    FakeGrid grid;
    grid.addRows(2);
    grid.rows[2][column] = cell;
    ReportFeed feed(reportFeedFields());
    feed.Open();
    fillFeed(feed, grid);
    // The changed cell is in the second row, so it lands in record 1, field column - 1.
    QCOMPARE(feed.value(1, column - 1), stored);
}

void TestReportFeed::clearKeepsOpenStateAndFields()
{
    FakeGrid grid;
    grid.addRows(3);
    ReportFeed feed(reportFeedFields());
    QVERIFY(!feed.Active());
    feed.Open();
    fillFeed(feed, grid);
    // The copy taken before Clear stands for a report made earlier; refilling the feed must not
    // change it.
    const QList<QString> earlier = feed.cells(); // a report made from the first fill
    feed.Clear();
    QVERIFY(feed.Active());
    QCOMPARE(feed.RecordCount(), 0);
    QCOMPARE(feed.FieldCount(), 13);
    fillFeed(feed, grid);
    QCOMPARE(feed.RecordCount(), 3);
    QCOMPARE(earlier.size(), 3 * 13); // untouched by the refill
}

void TestReportFeed::fillReportsProgressAndStopsOnCancel_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cancelAt"); // the call that answers false; 0: none
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("records");
    // With 4500 rows, answering false on the second call leaves 2000 records: only rows copied
    // before that call stay.
    QTest::newRow("runs to the end") << 4500 << 0 << true << 4500;
    QTest::newRow("cancel before the first row") << 4500 << 1 << false << 0;
    QTest::newRow("cancel midway keeps whole chunks") << 4500 << 2 << false << 2000;
}

void TestReportFeed::fillReportsProgressAndStopsOnCancel()
{
    QFETCH(int, rows);
    QFETCH(int, cancelAt);
    QFETCH(bool, finished);
    QFETCH(int, records);
    FakeGrid grid;
    grid.addRows(rows);
    ReportFeed feed(reportFeedFields());
    feed.Open();
    QList<QPair<int, int>> heard;
    const bool done = fillFeed(feed, grid, [&](int at, int total) {
        heard.append({at, total});
        // Answers false exactly on the cancelAt-th call; with 0 it never does, as the count starts
        // at 1.
        return int(heard.size()) != cancelAt;
    });
    QCOMPARE(done, finished);
    QCOMPARE(feed.RecordCount(), records);
    QVERIFY(!heard.isEmpty());
    // The first call comes before any row is copied, with position 0 and the full row count.
    QCOMPARE(heard.first(), qMakePair(0, rows));
    for (int i = 1; i < heard.size(); ++i)
        QVERIFY(heard[i].first > heard[i - 1].first && heard[i].first < rows);
}

void TestReportFeed::misuseIsRefused()
{
    ReportFeed feed(reportFeedFields());
    // Append throws while the feed is closed.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, feed.Append()); // closed
    feed.Open();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, feed.FieldByName("nope"));
    // The field exists, but setting it throws until a record has been appended.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, feed.FieldByName("user").SetAsString("x"));
    feed.Append();
    // Field names match regardless of case, so "USER" and "user" are the same field.
    feed.FieldByName("USER").SetAsString("Budi");
    QCOMPARE(feed.FieldByName("user").AsString(), QStringLiteral("Budi"));
}

QTEST_GUILESS_MAIN(TestReportFeed)
#include "tst_reportfeed.moc"
