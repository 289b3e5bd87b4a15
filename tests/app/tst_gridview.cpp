/*
 * Tests the main window's data grid: a fixed view that keeps column 1 on screen while the grid
 * scrolls sideways, tooltips that show the full text of clipped cells and headers, the hint
 * painted over an empty grid, and the window and toolbar icons. Every test writes its rows with
 * fill before start creates the program and shows the window. init gives each test a fresh work
 * folder and dialog recorder. cleanup destroys the program first, then the recorder and folder, in
 * reverse order of creation.
 */
#include "app/gridview.h"
#include "fixture.h"
#include "modaldialog.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>

// The register grid: fixed columns, tooltips of cut texts, the hint of an
// empty grid; and the window's own picture.
class TestGridView : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<DialogRecorder> dialogs;
    // Owns the program for one test only; it is created by start and reset in cleanup.
    std::unique_ptr<ProgramUnderTest> app;

    // Looks the grid up by object name on every call rather than caching it, so it always refers
    // to the window of the program running now.
    static GridView *grid() { return FormMain->findChild<GridView *>("sgridData"); }
    // Column 1 of the model is the "No." column, which the fixed-column test checks through its
    // header text.
    static QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }

    // Writes the rows straight into the table while no program is running. Row i gets the number
    // "A-i" and the value 0 for row 1 or 1000*i otherwise, so row 3 gets "A-3" and 3000.0; every
    // row gets the same remark.
    static void fill(int rows, const QString &remark = QString())
    {
        auto raw = openRaw();
        createAsetTable(raw);
        // Kept outside the loop so the pointer from constData stays valid for every addRow call.
        const QByteArray ket = remark.toUtf8();
        for (int i = 1; i <= rows; ++i) {
            const QByteArray no = "A-" + QByteArray::number(i);
            addRow(raw, i, "Budi", no.constData(), 2458484.5, "Kursi", i == 1 ? 0 : 1000.0 * i, "S",
                   ket.constData(), "1");
        }
    }

    // Waiting for exposure means that geometry, hit tests and grabs in the tests see a laid-out
    // window.
    void start()
    {
        app = std::make_unique<ProgramUnderTest>();
        FormMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormMain));
    }

private slots:
    // Runs before every test function and every data row, so no test sees another test's files or
    // recorded dialogs.
    void init()
    {
        work = std::make_unique<WorkFolder>();
        dialogs = std::make_unique<DialogRecorder>();
    }
    void cleanup()
    {
        app.reset();
        dialogs.reset();
        work.reset();
    }

    void fixedColumnsStayWhenScrolledFarRight()
    {
        fill(60);
        start();
        QTableView *fixed = grid()->fixedView();
        QScrollBar *sideways = grid()->horizontalScrollBar();
        // Needs real horizontal overflow; otherwise setting the maximum would not move the columns
        // at all.
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());

        // The grid's own "No." column has scrolled away under the fixed view,
        // which still shows it at the left edge, with its header.
        QVERIFY(grid()->visualRect(cell(0, 1)).right() < grid()->columnWidth(1));
        QVERIFY(fixed->isVisible());
        QCOMPARE(fixed->geometry().left(), grid()->viewport()->geometry().left());
        QCOMPARE(fixed->width(), grid()->columnWidth(1));
        QCOMPARE(fixed->visualRect(cell(0, 1)).left(), 0);
        QCOMPARE(fixed->horizontalHeader()->logicalIndexAt(2), 1);
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("No."));
        // Of the 14 columns, only column 1 is left visible in the fixed view.
        for (int c = 0; c < 14; ++c)
            QCOMPARE(fixed->isColumnHidden(c), c != 1);
        // The last column is in full view beside it.
        const QRect last = grid()->visualRect(cell(0, 13));
        // The last column must start right of the fixed view, so no part of it is covered.
        QVERIFY(last.left() >= fixed->width());
        QVERIFY(last.right() < grid()->viewport()->width());

        // Scrolled down, both views show the same rows at the same heights.
        QScrollBar *down = grid()->verticalScrollBar();
        QVERIFY(down->maximum() > 0);
        down->setValue(down->maximum());
        // The fixed view's vertical scroll bar follows the grid's and takes the same value.
        QCOMPARE(fixed->verticalScrollBar()->value(), down->maximum());
        // With 60 rows scrolled to the bottom, the row at mid-height is expected to lie past row
        // 30.
        const int row = grid()->rowAt(grid()->viewport()->height() / 2);
        QVERIFY(row > 30);
        QCOMPARE(fixed->rowAt(grid()->viewport()->height() / 2), row);
        QCOMPARE(fixed->rowViewportPosition(row), grid()->rowViewportPosition(row));
        QCOMPARE(fixed->rowHeight(row), grid()->rowHeight(row));

        // A click on a fixed cell makes its row current in the grid.
        QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {},
                          fixed->visualRect(cell(row, 1)).center());
        // Row() counts from 1, so model row r is Row() r+1, and the "No." cell of that row shows
        // r+1.
        QCOMPARE(FormMain->Row(), row + 1);
        QCOMPARE(grid()->currentIndex(), cell(row, 1));
        // Clicking in the fixed view must not scroll the grid back to the left.
        QCOMPARE(sideways->value(), sideways->maximum());
        QCOMPARE(FormMain->Cells(1, FormMain->Row()), QString::number(row + 1));
    }

    // Every column tested lies right of the fixed column 1, including the last, 13.
    void currentCellNeverHidesBehindFixedColumns_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("first scrolling column") << 2;
        QTest::newRow("item name") << 5;
        QTest::newRow("last column") << 13;
    }
    void currentCellNeverHidesBehindFixedColumns()
    {
        QFETCH(int, column);
        fill(3);
        start();
        QScrollBar *sideways = grid()->horizontalScrollBar();
        sideways->setValue(sideways->maximum());
        // Making a scrolling column current must scroll it clear of the fixed view and inside the
        // viewport.
        grid()->setCurrentIndex(cell(1, column));
        const QRect shown = grid()->visualRect(cell(1, column));
        QVERIFY2(shown.left() >= grid()->fixedView()->width(),
                 qPrintable(QString::number(shown.left())));
        QVERIFY(shown.right() < grid()->viewport()->width());

        // Moving back into the fixed column keeps the sideways position.
        const int kept = sideways->value();
        // Column 1 is already on show in the fixed view, so moving there must not change the
        // sideways position.
        grid()->setCurrentIndex(cell(2, 1));
        QCOMPARE(sideways->value(), kept);
    }

    // Each row gives the place (grid cell or header, optionally in the fixed view), the column,
    // the width to set, and whether the text is expected to be cut.
    void cutTextsShowWholeInTooltips_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("remark cut") << "cell" << 8 << 60 << true;
        QTest::newRow("remark that fits") << "cell" << 8 << 900 << false;
        // A 4-pixel column still gives no tooltip when the cell has no text to cut.
        QTest::newRow("empty price cell") << "cell" << 6 << 4 << false;
        QTest::newRow("header cut") << "header" << 4 << 30 << true;
        QTest::newRow("header that fits") << "header" << 4 << 300 << false;
        QTest::newRow("fixed number cut") << "fixed cell" << 1 << 3 << true;
        QTest::newRow("fixed header cut") << "fixed header" << 1 << 12 << true;
        QTest::newRow("fixed header that fits") << "fixed header" << 1 << 120 << false;
    }
    void cutTextsShowWholeInTooltips()
    {
        QFETCH(QString, where);
        QFETCH(int, column);
        QFETCH(int, width);
        QFETCH(bool, cut);
        fill(3, QStringLiteral("Dipinjam bagian keuangan sampai akhir tahun anggaran"));
        start();
        // Without this, the header's minimum section size could enlarge widths such as 3 or 4 and
        // the text would no longer be cut.
        grid()->horizontalHeader()->setMinimumSectionSize(1);
        grid()->setColumnWidth(column, width);
        grid()->scrollTo(cell(0, column));
        const QModelIndex index = cell(0, column);
        // The width is set on the grid only; the fixed rows expect the fixed view to use that same
        // width for column 1.
        QTableView *view = where.startsWith(QLatin1String("fixed")) ? grid()->fixedView() : grid();
        QWidget *viewport = nullptr;
        QPoint pos;
        QString text;
        if (where.endsWith(QLatin1String("header"))) {
            QHeaderView *header = view->horizontalHeader();
            viewport = header->viewport();
            // The point is the middle of the section, taken from the set width and the header's
            // height.
            pos = QPoint(header->sectionViewportPosition(column) + width / 2, header->height() / 2);
            text = grid()->model()->headerData(column, Qt::Horizontal).toString();
        } else {
            viewport = view->viewport();
            pos = view->visualRect(index).center();
            text = index.data().toString();
        }
        // toolTipAt gives the full text when it is cut and an empty string when it fits.
        QCOMPARE(grid()->toolTipAt(viewport, pos), cut ? text : QString());
        if (!cut)
            return;
        QVERIFY(!text.isEmpty());
        // A real tooltip event checks that the viewport shows the same text through QToolTip.
        QHelpEvent help(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &help);
        QCOMPARE(QToolTip::text(), text);
    }

    // says lists texts the hint must contain and omits lists texts it must not; an empty says
    // means the grid lists rows and shows no hint.
    void emptyGridShowsAHint_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("organisation");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("says");
        QTest::addColumn<QStringList>("omits");
        QTest::newRow("empty register, no organisation details")
            << 0 << false << ""
            << QStringList{"Belum ada aset", "Tambah Aset", "Identitas Organisasi"}
            << QStringList{"cocok"};
        QTest::newRow("empty register, organisation entered")
            << 0 << true << "" << QStringList{"Belum ada aset", "Tambah Aset"}
            << QStringList{"Identitas Organisasi", "cocok"};
        QTest::newRow("search without a match")
            << 3 << false << "ZZZ"
            << QStringList{"Tidak ada aset yang cocok dengan pencarian \"ZZZ\""}
            << QStringList{"Tambah Aset", "Identitas Organisasi"};
        QTest::newRow("assets listed") << 3 << false << "" << QStringList{} << QStringList{};
    }
    void emptyGridShowsAHint()
    {
        QFETCH(int, rows);
        QFETCH(bool, organisation);
        QFETCH(QString, search);
        QFETCH(QStringList, says);
        QFETCH(QStringList, omits);
        fill(rows);
        // Saves an organisation name into the same database file before the program starts, so the
        // program finds it on startup.
        if (organisation) {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            dm.SaveOrganisasi({QStringLiteral("PT Maju"), QString(), QString()});
        }
        start();
        if (!search.isEmpty()) {
            FormMain->findChild<QLineEdit *>("edCari")->setText(search);
            app->action("MenuCari")->trigger();
        }
        const bool empty = says.size() > 0;
        // An empty grid still counts one row, the header, so RowCount is 1; otherwise it is
        // rows+1, e.g. 4 for 3 assets.
        QCOMPARE(FormMain->RowCount(), empty ? 1 : rows + 1);
        for (const QString &text : says)
            QVERIFY2(grid()->emptyText().contains(text), qPrintable(grid()->emptyText()));
        for (const QString &text : omits)
            QVERIFY2(!grid()->emptyText().contains(text), qPrintable(grid()->emptyText()));

        // Drawn over the empty viewport only; a listed grid looks the same without it.
        const QImage withHint = grid()->viewport()->grab().toImage();
        const QString hint = grid()->emptyText();
        grid()->setEmptyText(QString());
        const QImage without = grid()->viewport()->grab().toImage();
        grid()->setEmptyText(hint);
        QCOMPARE(withHint != without, empty);
    }

    void hintFollowsTheOrganisationDetails()
    {
        fill(0);
        start();
        QVERIFY(grid()->emptyText().contains(QLatin1String("Identitas Organisasi")));
        // Registered before the menu action fires, because the dialog it handles is modal and
        // blocks inside trigger.
        whenModal<QDialog>([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("edNama")->setText(QStringLiteral("Yayasan"));
            dialog->accept();
        });
        app->action("MenuIdentitas")->trigger();
        // Once a name is saved, the hint drops the organisation prompt but keeps the add-asset
        // prompt.
        QVERIFY(!grid()->emptyText().contains(QLatin1String("Identitas Organisasi")));
        QVERIFY(grid()->emptyText().contains(QLatin1String("Tambah Aset")));
    }

    void windowHasTheProgramIcon()
    {
        fill(0);
        start();
        const QIcon icon = FormMain->windowIcon();
        QVERIFY(!icon.isNull());
        // Both the small and the large size must be present, and a 48-pixel pixmap must still be
        // produced between them.
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
        QVERIFY(!icon.pixmap(QSize(48, 48)).isNull());
        // The toolbar's pictures come from SVG too: without Qt's SVG plugins
        // they would be blank.
        for (const char *name : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4"}) {
            const QToolButton *button = FormMain->findChild<QToolButton *>(name);
            QVERIFY(button);
            QVERIFY2(!button->icon().pixmap(QSize(16, 16)).isNull(), name);
        }
    }
};

// Creates the QApplication that the widgets need and runs every private slot as a test.
QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
