/*
 * Tests the main window's print menu on a register of three assets that is rebuilt for each test.
 * init copies both report templates into a fresh work folder, writes the rows, and hooks the
 * dialog recorder so that each previewed report is copied into `shown`. Each test then starts the
 * program, drives search, menu actions or a button, and checks the recorded message boxes or named
 * items on the report's first page. cleanup resets the recorder before the work folder.
 */
#include "fixture.h"

#include "report/report.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>

// The print menu of the main window on a loaded register.
class TestReportMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Collects message boxes in place of showing them; init sets its onShow hook so previews go
    // into `shown`.
    std::unique_ptr<DialogRecorder> dialogs;
    // Reports the recorder was asked to preview, in order; init clears it so each test counts from
    // zero.
    std::vector<PreparedReport> shown;

    // Searches only page 0, ignoring case, so "memo1" also matches "Memo1".
    static QString text(const PreparedReport &report, const QString &name)
    {
        for (const ReportItem &item : report.page(0).items)
            if (item.name.compare(name, Qt::CaseInsensitive) == 0)
                return item.text;
        // A name with no matching item returns this marker, so a failed comparison shows it rather
        // than an empty text.
        return QStringLiteral("<none>");
    }

private slots:
    void init()
    {
        work = std::make_unique<WorkFolder>();
        dialogs = std::make_unique<DialogRecorder>();
        shown.clear();
        // The prepared report is pushed into the vector as a copy, so tests can read it after the
        // preview call has returned.
        dialogs->onShow = [this](const QString &, const PreparedReport &prepared) {
            shown.push_back(prepared);
        };
        // The templates are read from the work folder: the missing-template test renames one there
        // and gets "File not found".
        for (const char *name : {"rptaset.lrf", "rptdep.lrf"})
            QVERIFY(QFile::copy(QStringLiteral(KORVAT_TEMPLATE_DIR "/") + QLatin1String(name),
                                work->path(QLatin1String(name))));
        auto raw = openRaw();
        createAsetTable(raw);
        // Two codes contain "LAP", with prices 1,500,000 and 2,000,000; the filtered depreciation
        // report expects their sum, 3.500.000, in memo21.
        addRow(raw, 1, "Budi", "LAP-1", 2458484.5, "Laptop", 1500000, "S1", "", "1");
        addRow(raw, 2, "Ani", "LAP-2", 2458484.5, "Laptop", 2000000, "S2", "", "1");
        addRow(raw, 3, "Citra", "M-3", 2458484.5, "Meja", 700000, "S3", "", "1");
    }
    void cleanup()
    {
        dialogs.reset();
        work.reset();
    }

    void depreciationReportOfTheFilteredGrid()
    {
        ProgramUnderTest app;
        // Searching "LAP" keeps only LAP-1 and LAP-2, and MenuItem2 then prints from those two
        // rows alone, as the RecordCount of 2 confirms.
        FormMain->findChild<QLineEdit *>("edCari")->setText(QStringLiteral("LAP"));
        app.action("MenuCari")->trigger();
        app.action("MenuItem2")->trigger();
        // Any message box fails the test, and its last text is printed.
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QCOMPARE(shown.size(), size_t(1));
        const PreparedReport &report = shown[0];
        QVERIFY(
            text(report, QStringLiteral("memo1"))
                .startsWith(QStringLiteral("DEPRESIASI ASET (FILTER CARI: \"LAP\"), TANGGAL ")));
        QCOMPARE(text(report, QStringLiteral("memo21")), QStringLiteral("3.500.000"));
        QCOMPARE(text(report, QStringLiteral("memo27")), QStringLiteral("2.800.000"));
        QCOMPARE(text(report, QStringLiteral("memo31")), QStringLiteral("0"));
        QCOMPARE(FormMain->MemDataset1.RecordCount(), 2);
    }

    void missingTemplateIsReportedThenRecovers()
    {
        ProgramUnderTest app;
        // Moving the template away makes loading fail; the error must name the file and tell how
        // to restore it.
        QVERIFY(QFile::rename(work->path(QStringLiteral("rptaset.lrf")),
                              work->path(QStringLiteral("keep.lrf"))));
        FormMain->findChild<QAbstractButton *>("SpeedButton3")->click();
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Error);
        for (const char *part : {"Error while loading report", "File not found", "rptaset.lrf",
                                 "Salin berkas itu dari templat bawaan KORVAT"})
            QVERIFY2(dialogs->lastText().contains(QLatin1String(part)), part);
        QVERIFY(shown.empty());

        // After the file is restored, the same running program prints the list without a restart,
        // over all three rows because no search was run.
        QVERIFY(QFile::rename(work->path(QStringLiteral("keep.lrf")),
                              work->path(QStringLiteral("rptaset.lrf"))));
        app.action("MenuCetakDaftar")->trigger();
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY(text(shown[0], QStringLiteral("memo1"))
                    .startsWith(QStringLiteral("DAFTAR ASET, TANGGAL ")));
        QCOMPARE(FormMain->MemDataset1.RecordCount(), 3);
    }

    void feedHoldsTheGridsTexts()
    {
        // Texts the fill shares between rows (a repeated price, one day)
        // read the same as each row's own cells.
        {
            // The block ends the raw handle's lifetime before the program opens the register.
            auto raw = openRaw();
            // Row 4 has "0" in its last column, and row 6 has a text in place of a day number; the
            // expected count of 6 includes both once MenuTampilAsetTerhapus is triggered.
            addRow(raw, 4, "Dewi", "LAP-4", 2458485.5, "Laptop", 2000000, "S4", "", "0");
            addRow(raw, 5, "Eka", "K-5", 2458484.5, "Kursi", 0, "S5", "dipinjam", "1");
            addRow(raw, 6, "Fajar", "K-6", QStringLiteral("kemarin"), "Kursi", 2000000, "S6", "",
                   "1");
        }
        ProgramUnderTest app;
        app.action("MenuTampilAsetTerhapus")->trigger();
        // The list is printed twice: the second fill must still hold exactly 6 records and must
        // not add to the first.
        for (int run = 0; run < 2; ++run) {
            app.action("MenuCetakDaftar")->trigger();
            QCOMPARE(shown.size(), size_t(run + 1));
            const ReportFeed &feed = FormMain->MemDataset1;
            // Grid row 0 is the header, so grid row r maps to feed row r-1 and grid column c to
            // feed column c-1, across 13 columns.
            QCOMPARE(feed.RecordCount(), FormMain->RowCount() - 1);
            QCOMPARE(feed.RecordCount(), 6);
            for (int r = 1; r < FormMain->RowCount(); ++r)
                for (int c = 1; c <= 13; ++c)
                    QCOMPARE(feed.value(r - 1, c - 1), FormMain->Cells(c, r));
        }
    }

    void emptyGridWarns()
    {
        ProgramUnderTest app;
        // A search that matches no code leaves the grid empty, so printing must warn under the
        // caption Peringatan and preview nothing.
        FormMain->findChild<QLineEdit *>("edCari")->setText(QStringLiteral("nothing"));
        app.action("MenuCari")->trigger();
        app.action("MenuItem2")->trigger();
        QCOMPARE(dialogs->texts(), QStringList{"Silahkan buka atau cari aset untuk memuat data"});
        QCOMPARE(dialogs->requests[0].caption, QStringLiteral("Peringatan"));
        QVERIFY(shown.empty());
    }
};

QTEST_MAIN(TestReportMenu)
#include "tst_reportmenu.moc"
