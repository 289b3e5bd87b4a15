/*
 * Checks LabelSheet's sheet geometry and the Pengaturan settings store. The geometry tests assume
 * 24 labels per sheet in 3 columns by 8 rows, each 70 × 37 mm, starting 4.5 mm below the top edge,
 * with an optional start position that skips slots on the first sheet. pages() checks that
 * pageCount, firstOnPage, countOnPage and slot agree with one another. contentStaysOnPaper() keeps
 * every printed part inside its label and 2 mm from the paper edges. settingsTable() runs
 * Pengaturan against a test database through TdmAset.
 */
#include "core/datamodule.h"
#include "core/labelsheet.h"
#include "core/pengaturan.h"
#include "dbfixture.h"

#include <QTest>

class TestLabelSheet : public QObject
{
    Q_OBJECT

private slots:
    void slotPlaces_data();
    void slotPlaces();
    void pages_data();
    void pages();
    void contentStaysOnPaper_data();
    void contentStaysOnPaper();
    void settingsTable();
};

// A slot's rect is (column × 70, 4.5 + row × 37). For example, index 23 is row 7, column 2, giving
// (140, 263.5). The start position is added first: index 0 with start 4 is slot 4, giving (70,
// 41.5). Index 1 with start 23 is slot 24, the first slot of page 1. A start of 40 is clamped to
// 23.
void TestLabelSheet::slotPlaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("page");
    QTest::addColumn<QRectF>("rect");

    QTest::newRow("first label top left") << 0 << 0 << 0 << QRectF(0, 4.5, 70, 37);
    QTest::newRow("third label ends the first row") << 2 << 0 << 0 << QRectF(140, 4.5, 70, 37);
    QTest::newRow("fourth label starts the second row") << 3 << 0 << 0 << QRectF(0, 41.5, 70, 37);
    QTest::newRow("last of the sheet") << 23 << 0 << 0 << QRectF(140, 263.5, 70, 37);
    QTest::newRow("25th on the second sheet") << 24 << 0 << 1 << QRectF(0, 4.5, 70, 37);
    QTest::newRow("start at position 5") << 0 << 4 << 0 << QRectF(70, 41.5, 70, 37);
    QTest::newRow("start at the last position") << 1 << 23 << 1 << QRectF(0, 4.5, 70, 37);
    QTest::newRow("start past the sheet is clamped") << 0 << 40 << 0 << QRectF(140, 263.5, 70, 37);
}

void TestLabelSheet::slotPlaces()
{
    QFETCH(int, index);
    QFETCH(int, start);
    QFETCH(int, page);
    QFETCH(QRectF, rect);

    const LabelSheet::Slot s = LabelSheet::slot(index, start);
    QCOMPARE(s.page, page);
    QCOMPARE(s.rect, rect);
}

// QList<int>(41, 24) is 41 sheets of 24 labels, which is 984, so the last page holds 1000 − 984 =
// 16. Start 1 leaves 23 free slots on the first sheet, and start 23 leaves only one.
void TestLabelSheet::pages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("perPage");

    QTest::newRow("none") << 0 << 0 << QList<int>{};
    QTest::newRow("one") << 1 << 0 << QList<int>{1};
    QTest::newRow("a full sheet") << 24 << 0 << QList<int>{24};
    QTest::newRow("one past a sheet") << 25 << 0 << QList<int>{24, 1};
    QTest::newRow("partly used sheet") << 24 << 1 << QList<int>{23, 1};
    QTest::newRow("from the last position") << 3 << 23 << QList<int>{1, 2};
    QTest::newRow("1000 labels") << 1000 << 0 << (QList<int>(41, 24) << 1000 - 41 * 24);
}

// Walks the pages with a running first index, so every page's first label, its count and its
// slot's page must line up. With 0 labels, pageCount must be 0 and the loop never runs.
void TestLabelSheet::pages()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(QList<int>, perPage);

    QCOMPARE(LabelSheet::pageCount(count, start), perPage.size());
    int next = 0;
    for (int page = 0; page < perPage.size(); ++page) {
        QCOMPARE(LabelSheet::firstOnPage(page, start), next);
        QCOMPARE(LabelSheet::countOnPage(page, count, start), perPage[page]);
        QCOMPARE(LabelSheet::slot(next, start).page, page);
        next += perPage[page];
    }
    QCOMPARE(next, count);
}

void TestLabelSheet::contentStaysOnPaper_data()
{
    QTest::addColumn<bool>("qr");
    QTest::newRow("code 128") << false;
    QTest::newRow("qr") << true;
}

// Eight rows of 37 mm under the 4.5 mm margin end past the paper: the
// bottom row's content must still be printable.
void TestLabelSheet::contentStaysOnPaper()
{
    QFETCH(bool, qr);
    for (int position = 0; position < LabelSheet::kPerSheet; ++position) {
        const QRectF label = LabelSheet::slot(position, 0).rect;
        const LabelSheet::Parts p = LabelSheet::parts(label, qr);
        for (const QRectF &r : {p.organisation, p.name, p.symbol, p.number}) {
            QVERIFY(label.contains(r));
            QVERIFY(r.bottom() <= LabelSheet::kPageHeight - 2);
            QVERIFY(r.left() >= 2 && r.right() <= LabelSheet::kPageWidth - 2);
        }
    }
}

// openRaw opens the same database file directly, so the test can see which tables actually exist
// behind TdmAset.
void TestLabelSheet::settingsTable()
{
    WorkFolder work;
    SQLite::Database db = openRaw();
    db.exec("CREATE TABLE identitas (id INTEGER PRIMARY KEY, nama TEXT)");
    TdmAset dm;
    dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
    dm.DBCon.Open();

    // Reading makes nothing.
    QCOMPARE(Pengaturan::read(dm, "label.printer", "x"), QStringLiteral("x"));
    QVERIFY(!db.tableExists("pengaturan"));

    Pengaturan::save(dm, {{"label.printer", QStringLiteral("Termal 58")}, {"label.kertas", "80"}});
    QVERIFY(db.tableExists("pengaturan"));
    QCOMPARE(Pengaturan::read(dm, "label.printer"), QStringLiteral("Termal 58"));
    QCOMPARE(Pengaturan::read(dm, "label.kertas"), QStringLiteral("80"));
    QCOMPARE(Pengaturan::read(dm, "lain", "-"), QStringLiteral("-"));

    // A later save replaces the value; a quote is data, not SQL.
    Pengaturan::save(dm, "label.printer", QStringLiteral("O'Brien's \"printer\""));
    QCOMPARE(Pengaturan::read(dm, "label.printer"), QStringLiteral("O'Brien's \"printer\""));
    SQLite::Statement count(db, "select count(*) from pengaturan");
    QVERIFY(count.executeStep());
    QCOMPARE(count.getColumn(0).getInt(), 2);
}

QTEST_GUILESS_MAIN(TestLabelSheet)
#include "tst_labelsheet.moc"
