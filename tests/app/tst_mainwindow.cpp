/*
 * Qt Test cases for the main register window, each on a fresh work folder and dialog recorder,
 * with rows written either by fillExample or by hand before start brings the program up. The grid
 * is read back through FormMain's Cells, RowCount, Row, StatusPanel and TotalDepresiasi, where
 * Cells row 0 holds the header texts and model row r appears as grid row r + 1. Cases cover
 * loading and totals, showing deleted rows, reselecting by key, opening another folder, foreign,
 * broken or locked files, unreadable dates, the organisation caption, drawing of cells, fitting of
 * the remarks column, closing, the about box and the names of actions and widgets. cleanup
 * destroys the program, recorder and folder in the reverse order of their creation.
 */
#include "app/formmain.h"
#include "app/gridview.h"
#include "fixture.h"
#include "modaldialog.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <memory>

// The cells as the style draws them whole, with the window's drawing hook.
class StyleCanvas : public QStyledItemDelegate
{
protected:
    // The base delegate fills the option first, so the window's hook sees and adjusts the same
    // option a plain styled delegate would draw.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        FormMain->sgridDataPrepareCanvas(option, index);
    }
};

// The register window on a database of its own, shown as the program shows it.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Every message box and file question the program asks is recorded here; file answers are
    // queued in fileAnswers before the action that asks.
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<ProgramUnderTest> app;

    QTableView *grid() const { return FormMain->findChild<QTableView *>("sgridData"); }
    QAction *action(const char *name) const { return FormMain->findChild<QAction *>(name); }

    // Rows 1 and 2 have status "1" and are listed; row 3 with "0" and row 4 with "2" count as
    // deleted and appear only when deleted rows are shown.
    void fillExample()
    {
        auto raw = openRaw();
        createAsetTable(raw);
        addRow(raw, 1, "Budi", "INV-1", 2458484.5, "Kursi", 1500000, "S1", "Ruang rapat", "1");
        // A text date is stored here instead of a day count; loadsActiveAssets expects it shown as
        // 17/05/2020.
        addRow(raw, 2, "Ani", "INV-2", QStringLiteral("2020-05-17"), "Meja", 2000000, "S2", "",
               "1");
        addRow(raw, 3, "Citra", "INV-3", 2458484.5, "Lemari", 700000, "S3", "", "0");
        addRow(raw, 4, "Dodi", "INV-4", 43466.0, "Rak", 0, "S4", "", "2");
    }

    void start()
    {
        app = std::make_unique<ProgramUnderTest>(ProgramUnderTest::Built);
        FormMain->show();
        // Polls the event loop until the caption has changed from the bare program name or a
        // dialog was recorded, so a case continues only after the first load has either finished
        // or failed.
        QTRY_VERIFY(FormMain->windowTitle() != QStringLiteral("KORVAT") ||
                    !dialogs->requests.empty());
    }

    QStringList row(int r) const
    {
        QStringList cells;
        // All 14 columns, the hidden key column 0 included.
        for (int c = 0; c < 14; ++c)
            cells << FormMain->Cells(c, r);
        return cells;
    }

private slots:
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

    // "Buka Register..." puts another folder's register in place of the open
    // one and works in that folder; a file that is no register leaves the
    // open one as it was.
    void opensAnotherFolder()
    {
        fillExample();
        start();
        QTemporaryDir other;
        {
            auto raw = openRaw(other.filePath(QStringLiteral("dataast.sdb")));
            createAsetTable(raw);
            addRow(raw, 7, "Eka", "X-1", 2458484.5, "Papan", 10, "S7", "", "1");
        }
        // 4096 bytes of one letter form a file that is not a database.
        QFile junk(other.filePath(QStringLiteral("bukan.sdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();

        dialogs->fileAnswers << other.filePath(QStringLiteral("bukan.sdb"));
        action("MenuBukaRegister")->trigger();
        // The refused file gives one dialog and the open register keeps its header plus two listed
        // rows.
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(FormMain->RowCount(), 3);

        dialogs->fileAnswers << other.filePath(QStringLiteral("dataast.sdb"));
        action("MenuBukaRegister")->trigger();
        // The other register has one listed row, so the count is header plus one.
        QCOMPARE(FormMain->RowCount(), 2);
        QCOMPARE(FormMain->Cells(AsetGridModel::ColNoAset, 1), QStringLiteral("X-1"));
        // After the switch the program works in the chosen file's folder.
        QCOMPARE(QDir::current().canonicalPath(), QDir(other.path()).canonicalPath());
        // The caption is the program name, " - ", the organisation name, a space and the address;
        // with both empty it ends in two spaces.
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("KORVAT -  "));
    }

    void loadsActiveAssets()
    {
        fillExample();
        start();
        QAbstractItemModelTester tester(grid()->model());
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("KORVAT -  "));
        // Header plus the two rows with status "1".
        QCOMPARE(FormMain->RowCount(), 3);
        QCOMPARE(row(0).mid(0, 3), (QStringList{"NoIdx", "No.", "User"}));
        // Price 1.500.000 falls by one fifth per depreciation column: 1.200.000, 900.000, 600.000,
        // 300.000, then 0.
        QCOMPARE(row(1),
                 (QStringList{"1", "1", "Budi", "INV-1", "01/01/2019", "Kursi", "1.500.000", "S1",
                              "Ruang rapat", "1.200.000", "900.000", "600.000", "300.000", "0"}));
        QCOMPARE(row(2).mid(0, 7),
                 (QStringList{"2", "2", "Ani", "INV-2", "17/05/2020", "Meja", "2.000.000"}));
        QCOMPARE(FormMain->StatusPanel(0), QStringLiteral("Total"));
        QCOMPARE(FormMain->StatusPanel(1), QStringLiteral("2 aset"));
        QCOMPARE(FormMain->StatusPanel(2), QStringLiteral("Nilai"));
        // The value total 3.500.000 is 1.500.000 + 2.000.000 from the two listed rows.
        QCOMPARE(FormMain->StatusPanel(3), QStringLiteral("3.500.000"));
        QStringList totals;
        for (int k = 1; k <= 5; ++k)
            totals << FormMain->TotalDepresiasi(k);
        // Column totals add both rows, e.g. the first is 1.200.000 + 1.600.000 = 2.800.000 and the
        // last is 0.
        QCOMPARE(totals, (QStringList{"2.800.000", "2.100.000", "1.400.000", "700.000", "0"}));
        QCOMPARE(FormMain->Row(), 1);
        QVERIFY(grid()->isColumnHidden(0));
        // Column 6 is the price column, whose header is right aligned like its figures.
        QCOMPARE(grid()->model()
                         ->headerData(6, Qt::Horizontal, Qt::TextAlignmentRole)
                         .value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
    }

    void deletedRowsWhenShown()
    {
        fillExample();
        start();
        action("MenuTampilAsetTerhapus")->setChecked(true);
        // Reloading with key "4" shows all four assets and selects the row whose key is 4.
        FormMain->Baca_Aset(QStringLiteral("4"));
        QCOMPARE(FormMain->RowCount(), 5);
        QCOMPARE(FormMain->Row(), 4);
        // Deleted rows get a star after the item name.
        QCOMPARE(row(3)[5], QStringLiteral("Lemari*"));
        // A status other than "0" and "1" is deleted too; a NULL-free day count date.
        QCOMPARE(row(4).mid(4, 3), (QStringList{"01/01/2019", "Rak*", ""}));
        // Rak's price is 0, so all its depreciation columns are 0.
        QCOMPARE(row(4).mid(9), (QStringList{"0", "0", "0", "0", "0"}));
        // Model row 2 is grid row 3, the deleted Lemari row, drawn in red; a listed row has no
        // foreground colour.
        const QModelIndex deleted = grid()->model()->index(2, 2);
        QCOMPARE(deleted.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(!grid()->model()->index(0, 2).data(Qt::ForegroundRole).isValid());
        QCOMPARE(FormMain->StatusPanel(1), QStringLiteral("4 aset"));
        // Shown deleted rows count in the totals: 2.800.000 + 560.000 from Lemari's 700.000 gives
        // 3.360.000.
        QCOMPARE(FormMain->TotalDepresiasi(1), QStringLiteral("3.360.000"));
    }

    // The grid draws its text cells itself; they must look as the style
    // draws them: colours of deleted and selected rows, alignment, cut texts,
    // the focus frame and the fixed columns.
    void cellsLookAsTheStyleDrawsThem_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("gridFocus");
        QTest::addColumn<bool>("sideways");
        QTest::newRow("first row, search box focused") << 1 << false << false;
        QTest::newRow("deleted row, grid focused") << 3 << true << false;
        QTest::newRow("scrolled sideways") << 2 << true << true;
    }

    void cellsLookAsTheStyleDrawsThem()
    {
        QFETCH(int, current);
        QFETCH(bool, gridFocus);
        QFETCH(bool, sideways);
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "Budi", "INV-1", 2458484.5, "Kursi", 1500000, "S1", "Ruang rapat", "1");
            addRow(raw, 2, "Teknik Mesin dan Perawatan Gedung", "INV-2", 2458600.5,
                   "Meja Rapat Besar Kayu Jati Ukir Jepara", 12750000, "SN-2 ",
                   "Caf\u00e9 di ruang tamu lantai dua gedung utama sebelah timur", "1");
            addRow(raw, 3, "Citra", "INV-3", 2458484.5, "Lemari", 700000, "S3", "", "0");
            // Non-Latin text, a line break and a fractional price add further cases for eliding
            // and number formatting.
            addRow(raw, 4, "\u0639\u0644\u064a", "INV-4", 2458700.5, "Rak \u0643\u062a\u0628",
                   99999999.5, "S4", "line\nbreak", "1");
        }
        start();
        action("MenuTampilAsetTerhapus")->setChecked(true);
        FormMain->Baca_Aset(QString());
        FormMain->setRow(current);
        QTableView *g = grid();
        if (gridFocus) {
            FormMain->activateWindow();
            g->setFocus();
            QTRY_VERIFY(g->hasFocus());
        }
        if (sideways)
            g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
        // Pixels as the window draws them with its own delegates.
        const QImage own = g->grab().toImage();

        auto *view = qobject_cast<GridView *>(g);
        QVERIFY(view);
        // The view's own delegate is kept so it can be put back after the reference grab.
        QAbstractItemDelegate *canvas = g->itemDelegate();
        StyleCanvas style;
        g->setItemDelegate(&style);
        // The fixed columns are a separate view and need the reference delegate too, or the two
        // images would differ there.
        view->fixedView()->setItemDelegate(&style);
        const QImage reference = g->grab().toImage();
        // Both delegates are restored before comparing so the window keeps drawing its own way
        // once the case ends.
        g->setItemDelegate(canvas);
        view->fixedView()->setItemDelegate(canvas);
        // Pixel equality: any difference in colour, elision, alignment or focus frame fails the
        // case.
        QCOMPARE(own, reference);
    }

    void reselectByKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("current");
        QTest::newRow("listed key") << "2" << 2;
        // Key 3 is deleted and hidden, so no row matches and the selection falls back to row 1.
        QTest::newRow("hidden deleted key selects no row by key") << "3" << 1;
        QTest::newRow("header text is no key") << "NoIdx" << 1;
        // Keys are compared as text, so "02" does not match "2".
        QTest::newRow("key compared as text") << "02" << 1;
    }
    void reselectByKey()
    {
        QFETCH(QString, key);
        QFETCH(int, current);
        fillExample();
        start();
        FormMain->Baca_Aset(key);
        QCOMPARE(FormMain->Row(), current);
    }

    void emptyDatabase()
    {
        start();
        // Starting without a database creates the file in the work folder.
        QVERIFY(QFile::exists(work->path()));
        // Only the header row is present and it stays selected as row 0.
        QCOMPARE(FormMain->RowCount(), 1);
        QCOMPARE(FormMain->Row(), 0);
        QCOMPARE(FormMain->StatusPanel(1), QStringLiteral("0 aset"));
        QCOMPARE(FormMain->StatusPanel(3), QStringLiteral("0"));
        QCOMPARE(FormMain->TotalDepresiasi(5), QStringLiteral("0"));
        QVERIFY(dialogs->requests.empty());
    }

    void captionShowsOrganisation()
    {
        {
            // The organisation is written through a separate data module before start, so the
            // window must read it from the file.
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            dm.SaveOrganisasi({QStringLiteral("PT Maju"), QStringLiteral("Jl. Merdeka 1"),
                               QStringLiteral("Bagian Umum")});
        }
        start();
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("KORVAT - PT Maju Jl. Merdeka 1"));
        // The remark is loaded even though the caption shows only name and address.
        QCOMPARE(FormMain->organisasi().keterangan, QStringLiteral("Bagian Umum"));
    }

    void organisationDialogSavesIntoTheFile()
    {
        start();
        // Answers the identity dialog the menu opens, before the menu is triggered.
        whenModal<QDialog>([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("edNama")->setText(QStringLiteral("Yayasan Ñ"));
            dialog->findChild<QLineEdit *>("edAlamat")->setText(QStringLiteral("Jl. A"));
            dialog->accept();
        });
        action("MenuIdentitas")->trigger();
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("KORVAT - Yayasan \u00d1 Jl. A"));
        // A second connection reads the address back, proving it reached the file and not just the
        // window.
        TdmAset other;
        other.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        other.DBCon.Open();
        QCOMPARE(other.ReadOrganisasi().alamat, QStringLiteral("Jl. A"));
    }

    void failingLoadKeepsGrid()
    {
        fillExample();
        start();
        // Dropping the table after the first load makes the next load fail.
        openRaw().exec("drop table aset");
        FormMain->findChild<QAction *>("MenuCari")->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Error);
        QCOMPARE(dialogs->lastText(),
                 QStringLiteral("Data aset tidak dapat dibaca: Berkas ini bukan basis data KORVAT "
                                "atau sudah rusak: tabelnya tidak lengkap; pilih berkas lain "
                                "atau pulihkan dari cadangan"));
        // A failed load leaves the earlier grid, status and totals in place.
        QCOMPARE(FormMain->RowCount(), 3);
        QCOMPARE(FormMain->StatusPanel(1), QStringLiteral("2 aset"));
        QCOMPARE(FormMain->TotalDepresiasi(1), QStringLiteral("2.800.000"));
    }

    void unreadableDateKeepsTheLoadGoing_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("words written by another tool")
            << QVariant(QStringLiteral("kemarin")) << "kemarin";
        // 1e300 is shown as the raw number text because it is beyond year 9999.
        QTest::newRow("a number beyond year 9999") << QVariant(1e300) << "1.0e+300";
    }
    void unreadableDateKeepsTheLoadGoing()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "Budi", "INV-1", 2458484.5, "Kursi", 1000, "S1", "", "1");
            addRow(raw, 2, "Ani", "INV-2", stored, "Meja", 2000, "S2", "", "1");
            addRow(raw, 3, "Citra", "INV-3", 2458484.5, "Lemari", 3000, "S3", "", "1");
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            dm.SaveOrganisasi({QStringLiteral("PT Maju"), QStringLiteral("Jl. A"), {}});
        }
        start();
        // Every row, the stored text in the date cell, totals and caption.
        QCOMPARE(FormMain->RowCount(), 4);
        QCOMPARE(row(2).mid(3, 3), (QStringList{"INV-2", shown, "Meja"}));
        QCOMPARE(row(3)[3], QStringLiteral("INV-3"));
        QCOMPARE(FormMain->StatusPanel(1), QStringLiteral("3 aset"));
        // The row with the bad date still counts: 1.000 + 2.000 + 3.000 = 6.000.
        QCOMPARE(FormMain->StatusPanel(3), QStringLiteral("6.000"));
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("KORVAT - PT Maju Jl. A"));
        QCOMPARE(FormMain->Row(), 1);
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Warning);
        QVERIFY2(dialogs->lastText().startsWith(
                     QStringLiteral("Tanggal pembelian aset INV-2 tidak dapat dibaca: \"") + shown),
                 qPrintable(dialogs->lastText()));
        // No read is left open: another program writes at once.
        {
            // A write from another connection succeeds only if the load left no read transaction
            // holding the file.
            auto other = openRaw(); // busy timeout 0: a held lock fails at once
            other.exec("update aset set harga = 4000 where noidx = 3");
        }
        // Later loads list it again without asking twice; a new one is named.
        action("MenuUrutTglPembelian")->trigger();
        QCOMPARE(FormMain->RowCount(), 4);
        // The reload picks up the changed price: 1.000 + 2.000 + 4.000 = 7.000.
        QCOMPARE(FormMain->StatusPanel(3), QStringLiteral("7.000"));
        // The same unreadable date does not warn again on a later load.
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QVERIFY(FormMain->Row() >= 1);
        openRaw().exec("update aset set tglbeli = 'lusa' where noidx = 1");
        action("MenuCari")->trigger();
        // A newly unreadable date warns again, and the warning names both bad rows.
        QCOMPARE(dialogs->requests.size(), size_t(2));
        QVERIFY2(dialogs->lastText().contains(QStringLiteral("INV-1")) &&
                     dialogs->lastText().contains(QStringLiteral("INV-2")) &&
                     dialogs->lastText().contains(QStringLiteral("\"lusa\"")),
                 qPrintable(dialogs->lastText()));
    }

    void failedOpenIsTriedAgain()
    {
        fillExample();
        auto other = openRaw();
        // Another connection holds an exclusive lock during start-up.
        other.exec("begin exclusive");
        app = std::make_unique<ProgramUnderTest>(ProgramUnderTest::Built);
        // Set before the window is shown so the first open fails at once instead of waiting on the
        // lock.
        dmAset->DBCon.BusyTimeoutMs = 0;
        FormMain->show();
        QTRY_VERIFY(!dialogs->requests.empty());
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs->lastText().contains(QStringLiteral("sedang dipakai program lain")),
                 qPrintable(dialogs->lastText()));
        // Only the header row: nothing was read from the locked file.
        QCOMPARE(FormMain->RowCount(), 1);
        other.exec("rollback");
        // The next command opens the file instead of saying it is not open.
        action("MenuCari")->trigger();
        // The next command reopens the file without a second dialog and loads both listed rows.
        QCOMPARE(dialogs->texts().size(), 1);
        QCOMPARE(FormMain->RowCount(), 3);
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("KORVAT -  "));
    }

    void foreignFileShowsErrorAndStaysUntouched()
    {
        {
            QFile f(work->path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is closed when the block ends, before the program opens it.
            f.write(QByteArray(4096, 'x'));
        }
        start();
        QCOMPARE(dialogs->requests.size(), size_t(1));
        // The caption stays the bare program name when no register is open.
        QCOMPARE(FormMain->windowTitle(), QStringLiteral("KORVAT"));
        QFile f(work->path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The foreign file's bytes are left unchanged.
        QCOMPARE(f.readAll(), QByteArray(4096, 'x'));
    }

    void remarksColumnFit()
    {
        start();
        QTableView *g = grid();
        // Sums every column except column 8, the remarks column that takes up the rest.
        auto others = [g] {
            int sum = 0;
            for (int c = 0; c < 14; ++c)
                if (c != 8)
                    sum += g->columnWidth(c);
            return sum;
        };
        FormMain->resize(1200, 548);
        QTRY_COMPARE(FormMain->width(), 1200);
        // The hidden key column takes no width.
        QCOMPARE(g->columnWidth(0), 0);
        // Remarks width is window width minus the other columns minus 28.
        QCOMPARE(g->columnWidth(8), 1200 - others() - 28);

        // Dragging a column wider leaves column 8 until the next resize.
        const int before = g->columnWidth(8);
        g->setColumnWidth(2, 130);
        // A manual resize of column 2 does not refit column 8 until the window is resized.
        QCOMPARE(g->columnWidth(8), before);
        FormMain->resize(1300, 548);
        QTRY_COMPARE(FormMain->width(), 1300);
        QCOMPARE(g->columnWidth(8), 1300 - others() - 28);

        FormMain->resize(300, 548); // the fit goes below zero
        QTRY_VERIFY(FormMain->width() < 1300);
        // When the fit would go below zero, column 8 falls back to the header's default section
        // size.
        QCOMPARE(g->columnWidth(8), g->horizontalHeader()->defaultSectionSize());
    }

    void closeClosesDatabase()
    {
        start();
        QVERIFY(dmAset->DBCon.Connected());
        action("MenuKeluar")->trigger();
        // Quitting closes the database connection and hides the window.
        QVERIFY(!dmAset->DBCon.Connected());
        QVERIFY(!FormMain->isVisible());
    }

    void aboutBox()
    {
        start();
        action("MenuTentangProgram")->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(1));
        const Dialogs::Request &r = dialogs->requests[0];
        QCOMPARE(r.kind, Dialogs::Kind::Information);
        QCOMPARE(r.caption, QStringLiteral("Informasi"));
        // Lines may end in CRLF or LF, so the split accepts both.
        const QStringList lines = r.text.split(QRegularExpression(QStringLiteral("\r?\n")));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("KORVAT"));
        QCOMPARE(lines[1], QStringLiteral("Mengelola inventori aset dengan mudah."));
        QCOMPARE(lines[2], QString());
        QCOMPARE(lines[3], QStringLiteral("Produk asli Indonesia."));
        QVERIFY(lines[4].startsWith(QStringLiteral("Pastikan anda menggunakan software asli")));
        // The version follows the program's own lines.
        QCOMPARE(lines[5], QString());
        // The last line must be the version, with two or three numeric parts.
        QVERIFY2(QRegularExpression(QStringLiteral("^Versi \\d+\\.\\d+(\\.\\d+)?$"))
                     .match(lines[6])
                     .hasMatch(),
                 qPrintable(lines[6]));
    }

    void menuAndToolbarNames()
    {
        start();
        const char *actions[] = {"MenuCari",
                                 "MenuTampilAsetTerhapus",
                                 "MenuUrutUser",
                                 "MenuUrutNoAset",
                                 "MenuUrutTglPembelian",
                                 "MenuUrutNamaBarang",
                                 "MenuUrutHargaBeli",
                                 "MenuTambahAset",
                                 "MenuPerbaruiData",
                                 "MenuHapusData",
                                 "MenuKeluar",
                                 "MenuCetakDaftar",
                                 "MenuItem2",
                                 "MenuCetakBarcode",
                                 "MenuCetakBarcodeSampai",
                                 "MenuTentangProgram"};
        // The keyboard shortcuts, as the menus show them; the other items have none.
        const QHash<QString, QString> shortcuts = {
            {"MenuCari", "Ctrl+F"},   {"MenuTambahAset", "Ins; Ctrl+N"}, {"MenuPerbaruiData", "F2"},
            {"MenuHapusData", "Del"}, {"MenuCetakDaftar", "Ctrl+P"},     {"MenuKeluar", "Ctrl+Q"}};
        for (const char *name : actions) {
            QAction *a = action(name);
            QVERIFY2(a, name);
            // No action starts checked.
            QVERIFY2(!a->isChecked(), name);
            // Actions without a shortcut expect the empty string that value returns for a missing
            // key.
            QCOMPARE(QKeySequence::listToString(a->shortcuts(), QKeySequence::NativeText),
                     shortcuts.value(QLatin1String(name)));
        }
        for (const char *name :
             {"edCari", "SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4",
              "edtotaldepresiasi1", "edtotaldepresiasi5", "StatusBar1", "PanelToolbar"})
            QVERIFY2(FormMain->findChild<QWidget *>(name), name);
        // The first total field exists but is hidden.
        QVERIFY(!FormMain->findChild<QWidget *>("edtotaldepresiasi1")->isVisible());
        QCOMPARE(FormMain->findChild<QLineEdit *>("edCari")->text(), QString());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
