/*
 * Drives the program's File-menu data commands end to end under Qt Test: each slot writes a sample
 * register into a scratch folder, starts the program, scripts the answers to file boxes and modal
 * dialogs, triggers one menu action and then checks what was said and what the register holds.
 * Chooser queues the paths the file boxes will return and exposes the boxes that were asked for. A
 * whenModal callback must be registered before the action that opens its dialog, since it runs
 * while that dialog is modal. fillSample and riwayatCount read and write the register file
 * directly, apart from the program, so the checks do not rest on the program's own reading.
 */
#include "fixture.h"
#include "modaldialog.h"
#include "sampleassets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

// The data commands of the File menu: export, import, backup, restore,
// undelete and the change history window.
class TestDataExchange : public QObject
{
    Q_OBJECT

    // Answers the file boxes with the given paths, in turn.
    struct Chooser
    {
        // Binds to the recorder's own lists rather than copying them, so paths appended to answers
        // after construction still reach the file boxes and requests grows as boxes are asked; the
        // recorder must outlive the Chooser.
        explicit Chooser(DialogRecorder &recorder)
            : answers(recorder.fileAnswers), requests(recorder.files)
        {}
        QStringList &answers;
        // Each entry is one file box in the order it was asked, with its kind and proposed name,
        // which the backup test reads as defaultText.
        const std::vector<Dialogs::Request> &requests;
    };

    // Creates the aset table and adds the sample assets in the given file; the handle is local, so
    // it is out of scope before the caller starts the program under test.
    static void fillSample(const QString &path = QStringLiteral("dataast.sdb"))
    {
        auto raw = openRaw(path);
        createAsetTable(raw);
        addSampleAssets(raw);
    }

    // Returns the history row count as text, or "no table" when riwayat was never created, so a
    // test can tell a history that was never written apart from one that exists but is empty
    // ("0").
    static QString riwayatCount()
    {
        auto raw = openRaw();
        if (!raw.tableExists("riwayat"))
            return QStringLiteral("no table");
        return QString::number(raw.execAndGet("select count(*) from riwayat").getInt());
    }

private slots:
    void exportedRowsImportIntoAnotherRegister()
    {
        WorkFolder work;
        fillSample();
        // An import refuses negative prices, which older data may hold.
        openRaw().exec("update aset set harga = -harga where harga < 0");
        const QString file = work.path("ekspor.csv");
        {
            DialogRecorder dialogs;
            ProgramUnderTest app;
            // Deleted assets are shown so the export holds all five sample rows, the deleted one
            // included, and sorting by purchase price fixes the order of the rows in the file.
            app.action("MenuTampilAsetTerhapus")->trigger();
            app.action("MenuUrutHargaBeli")->trigger();
            Chooser chooser(dialogs);
            chooser.answers << file;
            app.action("MenuEksporData")->trigger();
            // An empty list means no blocking message box appeared; the result is reported only
            // through the notice checked below.
            QCOMPARE(dialogs.texts(), QStringList());
            QCOMPARE(chooser.requests.at(0).kind, Dialogs::Kind::SaveFile);
            // Said without stopping the clerk: how many, and where.
            QCOMPARE(dialogs.notices.size(), size_t(1));
            // Row 0 of the grid holds the column headers, so RowCount() - 1 is the number of data
            // rows; with all five shown the notice reads "5 aset diekspor: ekspor.csv".
            QCOMPARE(dialogs.notices[0].first, QStringLiteral("%1 aset diekspor: %2")
                                                   .arg(FormMain->RowCount() - 1)
                                                   .arg(QFileInfo(file).fileName()));
            // The notice's second part carries the full path of the written file, not just the
            // name shown in its text.
            QCOMPARE(dialogs.notices[0].second, file);
        }
        // Read after the program object above has gone out of scope; these are the export
        // register's rows.
        const QStringList before = ProgramUnderTest::rows();

        WorkFolder other;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // The receiving register already holds key 9, so the imported rows cannot keep their
            // exported keys and must be numbered from 10 on.
            addRow(raw, 9, "Lama", "L-1", 2458484.5, "Rak", 1, "L", "", "1");
        }
        DialogRecorder dialogs;
        ProgramUnderTest app;
        app.action("MenuTampilAsetTerhapus")->trigger(); // an imported row is deleted
        Chooser chooser(dialogs);
        chooser.answers << file;
        int listed = -1;
        bool enabled = false;
        // Registered before the trigger below, it runs once the import dialog is modal and records
        // the preview row count and the Impor button's state before clicking.
        whenModal<QDialog>([&](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("FormImpor"));
            listed = dialog->findChild<QTableView *>("tblImpor")->model()->rowCount();
            auto *impor = dialog->findChild<QAbstractButton *>("bbtnImpor");
            enabled = impor->isEnabled();
            impor->click();
            impor->click(); // a double click imports once
        });
        app.action("MenuImporData")->trigger();
        QCOMPARE(dialogs.texts(), QStringList());
        // All five exported rows are previewed, the deleted one included.
        QCOMPARE(listed, 5);
        // Exactly one notice despite the second click, e.g. "5 aset diimpor dari ekspor.csv".
        QCOMPARE(dialogs.notices.size(), size_t(1));
        QCOMPARE(dialogs.notices[0].first,
                 QStringLiteral("5 aset diimpor dari %1").arg(QFileInfo(file).fileName()));
        // Import was possible before the click; the rows compared next follow the export's price
        // order 0, 1500000, 2100000, 7300000, 12500000, so after the existing key 9 the imports
        // take keys 10 to 14 and the deleted Kursi ergonomis keeps status 0 as key 11.
        QVERIFY(enabled);
        // In the export's order (by price), keys from max + 1 on.
        QCOMPARE(
            ProgramUnderTest::rows(),
            (QStringList{"9 L-1 Rak 1 1", "10 A-002 Meja rapat 0 1",
                         "11 A-003 Kursi ergonomis 1500000 0", "12 B-01 Printer ÄÖÜ ñ € 2100000 1",
                         "13 A-004 Proyektor 7300000 1", "14 A-001 Laptop \"Pro\" 14 12500000 1"}));
        // The export register held five rows, the same number that was imported.
        QCOMPARE(before.size(), 5);
        // Column 0 holds the key; after the import the selection rests on key 10, the first
        // imported row.
        QCOMPARE(FormMain->Cells(0, FormMain->Row()), QStringLiteral("10"));
    }

    void aFileWithErrorsCannotBeImported()
    {
        WorkFolder work;
        fillSample();
        QFile f(work.path("salah.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first data row is clean; the second gives 31 February, which is no day, and reuses
        // A-001, which the register already holds, so one row carries two problems.
        f.write("No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan\n"
                "N-1;Ani;01/01/2020;Meja;1;S-7;\nA-001;Ani;31/02/2020;Kursi;1;S-8;\n");
        f.close();
        // Taken before the program starts, so the last check can prove the attempted import left
        // every row as it was.
        const QString before = ProgramUnderTest::rows().join(u'\n');
        DialogRecorder dialogs;
        ProgramUnderTest app;
        Chooser chooser(dialogs);
        chooser.answers << work.path("salah.csv");
        bool enabled = true;
        QString problem, summary;
        whenModal<QDialog>([&](QDialog *dialog) {
            auto *impor = dialog->findChild<QAbstractButton *>("bbtnImpor");
            // Read before the click: Impor is disabled while any row has a problem, so the click
            // that follows must change nothing.
            enabled = impor->isEnabled();
            impor->click();
            const QAbstractItemModel *m = dialog->findChild<QTableView *>("tblImpor")->model();
            // Row 1 is the second data row; its last column lists its problems joined by "; ", the
            // date first and then the duplicate key.
            problem = m->index(1, m->columnCount() - 1).data().toString();
            summary = dialog->findChild<QLabel *>("lbRingkasan")->text();
            // Batal ends the modal dialog so the trigger below can return.
            dialog->findChild<QAbstractButton *>("bbtnBatal")->click();
        });
        app.action("MenuImporData")->trigger();
        QVERIFY(!enabled);
        QCOMPARE(problem, QStringLiteral("Tgl. Pembelian tidak dapat dibaca; "
                                         "No. Aset sudah ada di daftar aset"));
        // Two rows read, one with problems; the summary may go on past this prefix.
        QVERIFY2(summary.startsWith(QStringLiteral("2 baris dibaca, 1 bermasalah")),
                 qPrintable(summary));
        QCOMPARE(ProgramUnderTest::rows().join(u'\n'), before);
        // The history table was not even created, so the refused import wrote nothing at all.
        QCOMPARE(riwayatCount(), QStringLiteral("no table"));
    }

    void undeleteRestoresStatusOnly()
    {
        WorkFolder work;
        fillSample();
        // Builds one string of the SQL-quoted stored columns of key 3 with the status appended
        // unquoted at the end, so a change to any column shows as a different string and the
        // status is its last character.
        auto rawRow = [] {
            auto raw = openRaw();
            SQLite::Statement st(raw, "select quote(useraset)||quote(noaset)||quote(tglbeli)||"
                                      "quote(namaaset)||quote(harga)||quote(noserial)||"
                                      "quote(keterangan)||status from aset where noidx = 3");
            st.executeStep();
            return QString::fromUtf8(st.getColumn(0).getText());
        };
        const QString stored = rawRow();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        QAction *pulihkan = app.action("MenuPulihkanAset");
        // Undelete starts disabled while deleted assets are hidden.
        QVERIFY(!pulihkan->isEnabled());
        app.action("MenuTampilAsetTerhapus")->trigger();
        // Row 2 is an active asset, so undelete stays off; row 3 is the deleted A-003, marked by a
        // trailing * in the name column.
        FormMain->setRow(2);
        QVERIFY(!pulihkan->isEnabled());
        FormMain->setRow(3);
        QCOMPARE(FormMain->Cells(5, 3), QStringLiteral("Kursi ergonomis*"));
        QVERIFY(pulihkan->isEnabled());
        pulihkan->trigger();
        // Undelete asks first, naming the asset number and name; the recorded answer lets it go
        // ahead, as the changed row below shows.
        QCOMPARE(dialogs.texts(), QStringList{"Akan memulihkan aset nomor A-003 (Kursi "
                                              "ergonomis) ke daftar aset?"});
        // Only the last character, the status, becomes 1; every other stored column, quoting
        // included, is as before.
        QCOMPARE(rawRow(), stored.chopped(1) + u'1');
        // The selection stays on the undeleted asset, its * goes, and undelete is off again for an
        // active asset.
        QCOMPARE(FormMain->Row(), 3);
        QCOMPARE(FormMain->Cells(5, 3), QStringLiteral("Kursi ergonomis"));
        QVERIFY(!pulihkan->isEnabled());

        // Deleting again leaves every other column as stored, too.
        app.action("MenuHapusData")->trigger();
        // Deleting only flips the status back, giving exactly the string read before the undelete.
        QCOMPARE(rawRow(), stored);
    }

    void historyWindowListsTheAssetsChangesNewestFirst()
    {
        WorkFolder work;
        fillSample();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        app.action("MenuTampilAsetTerhapus")->trigger();
        // Row 4 is A-004 Proyektor; it is selected again before each command so every step targets
        // the same asset.
        FormMain->setRow(4);
        app.action("MenuHapusData")->trigger();
        FormMain->setRow(4);
        app.action("MenuPulihkanAset")->trigger();
        FormMain->setRow(4);
        // Edits through the entry form itself: edit mode, filled from the key in column 0 of row
        // 4, price raised from 7300000 to 7500000, then saved.
        FormAset->setMode(TFormAset::Mode::Edit);
        FormAset->fillFromAset(parseRowKey(FormMain->Cells(0, 4)));
        FormAset->show();
        app.asetField("edHarga")->setText(QStringLiteral("7500000"));
        FormAset->bbtnSimpanClick();

        QStringList shown;
        QString title;
        // Collects columns 1 and 2 of each history row, the action and the change, in the order
        // the window shows them.
        whenModal<QDialog>([&](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("FormRiwayat"));
            title = dialog->findChild<QLabel *>("lbAset")->text();
            const auto *table = dialog->findChild<QTableWidget *>("tblRiwayat");
            for (int r = 0; r < table->rowCount(); ++r)
                shown << table->item(r, 1)->text() + u'|' + table->item(r, 2)->text();
            dialog->findChild<QAbstractButton *>("bbtnTutup")->click();
        });
        FormMain->setRow(4);
        app.action("MenuRiwayatAset")->trigger();
        QCOMPARE(title, QStringLiteral("Aset nomor A-004 (Proyektor)"));
        // Newest first: the edit, then the undelete, then the delete; prices are grouped with dots
        // and old and new values joined by an arrow.
        QCOMPARE(shown, (QStringList{QStringLiteral("Ubah|Harga: 7.300.000 \u2192 7.500.000"),
                                     "Pulihkan|Status: Dihapus \u2192 Aktif",
                                     "Hapus|Status: Aktif \u2192 Dihapus"}));
    }

    void aFailedSaveWritesNoHistory()
    {
        WorkFolder work;
        fillSample();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        // Another program holds the file's write lock throughout the save.
        auto other = openRaw();
        // BEGIN IMMEDIATE takes SQLite's write lock at once, and other stays in scope until the
        // test ends, so the program's save cannot get the lock.
        other.exec("BEGIN IMMEDIATE");
        FormMain->setRow(1);
        FormAset->setMode(TFormAset::Mode::Edit);
        FormAset->fillFromAset(parseRowKey(FormMain->Cells(0, 1)));
        FormAset->show();
        app.asetField("edHarga")->setText(QStringLiteral("1"));
        FormAset->bbtnSimpanClick();
        // The shared serial number is asked about first, then the refusal reported.
        QCOMPARE(dialogs.requests.size(), size_t(2));
        QCOMPARE(dialogs.requests[1].kind, Dialogs::Kind::Error);
        // No history table appeared, so a save that fails leaves no history behind, not even an
        // empty table.
        QCOMPARE(riwayatCount(), QStringLiteral("no table"));
    }

    void backupWhileTheGridIsOpenAndAfterAnEdit()
    {
        WorkFolder work;
        fillSample();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        // Row 2 is renamed "Meja panjang" and saved while the main grid stays open, before the
        // backup is taken.
        FormMain->setRow(2);
        FormAset->setMode(TFormAset::Mode::Edit);
        FormAset->fillFromAset(parseRowKey(FormMain->Cells(0, 2)));
        FormAset->show();
        app.asetField("edNamaBarang")->setText(QStringLiteral("Meja panjang"));
        FormAset->bbtnSimpanClick();

        Chooser chooser(dialogs);
        chooser.answers << work.path("cadangan.sdb");
        app.action("MenuCadangkan")->trigger();
        // The name the backup box proposed, read from the recorded request rather than from the
        // answer given to it.
        const QString suggested = chooser.requests.at(0).defaultText;
        // Beside the database, named for the time.
        QCOMPARE(QFileInfo(suggested).absolutePath(), QFileInfo(work.path()).absolutePath());
        // The proposed file name is dataast-, eight digits, a dash, four digits and .sdb.
        QVERIFY2(QRegularExpression(QStringLiteral("^dataast-\\d{8}-\\d{4}\\.sdb$"))
                     .match(QFileInfo(suggested).fileName())
                     .hasMatch(),
                 qPrintable(suggested));
        // The confirmation is a blocking message naming the target path with the platform's
        // separators.
        QCOMPARE(dialogs.texts(), QStringList{"Data telah dicadangkan ke " +
                                              QDir::toNativeSeparators(work.path("cadangan.sdb"))});
        auto copy = openRaw(work.path("cadangan.sdb"));
        QCOMPARE(QString::fromStdString(
                     copy.execAndGet("select namaaset from aset where noidx = 2").getString()),
                 QStringLiteral("Meja panjang"));
        // The copy holds both the new name and the edit's single history row, so the backup
        // includes what was saved just before it.
        QCOMPARE(copy.execAndGet("select count(*) from riwayat").getInt(), 1);
    }

    void restoreAsksThenReplacesTheRegister()
    {
        WorkFolder work;
        {
            // The backup to restore holds a single asset, D-1, against the five in the working
            // register.
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addRow(raw, 1, "Dulu", "D-1", 2458484.5, "Rak", 10, "S", "", "1");
        }
        fillSample();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        Chooser chooser(dialogs);
        chooser.answers << work.path("cadangan.sdb");
        app.action("MenuPulihkanCadangan")->trigger();
        // Exactly one dialog, the confirming question, whose text starts with the file name and
        // its asset count.
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QCOMPARE(dialogs.requests[0].kind, Dialogs::Kind::Question);
        QVERIFY2(dialogs.lastText().startsWith(QStringLiteral("Berkas cadangan.sdb berisi 1 aset")),
                 qPrintable(dialogs.lastText()));
        // Two grid rows are the header and D-1, whose asset number sits in column 3.
        QCOMPARE(FormMain->RowCount(), 2);
        QCOMPARE(FormMain->Cells(3, 1), QStringLiteral("D-1"));
        // Before replacing the register the program leaves a safety copy beside it; exactly one
        // file matches, and it still holds the five sample assets.
        const QStringList safety =
            QDir(work.path(".")).entryList({QStringLiteral("dataast-sebelum-pulih-*.sdb")});
        QCOMPARE(safety.size(), 1);
        auto old = openRaw(work.path(safety[0]));
        QCOMPARE(old.execAndGet("select count(*) from aset").getInt(), 5);
    }

    // A register with another program's trigger: the clerk is told at start
    // that it is only read, a delete is refused with that reason, and the
    // trigger never ran.
    void registerWithATriggerOpensReadOnly()
    {
        WorkFolder work;
        fillSample();
        // The trigger would set the price of every other row to 1 on any update of aset, so rows
        // unchanged at the end prove it never fired.
        openRaw().exec("CREATE TRIGGER t AFTER UPDATE ON aset BEGIN UPDATE aset SET harga=1 "
                       "WHERE noidx<>new.noidx; END");
        const QStringList before = ProgramUnderTest::rows();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        // A single warning at start, before any command is given.
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QCOMPARE(dialogs.requests[0].kind, Dialogs::Kind::Warning);
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("hanya dibuka untuk dibaca")),
                 qPrintable(dialogs.lastText()));
        QCOMPARE(FormMain->RowCount(), 5);
        FormMain->setRow(2);
        // The menu offers no delete; the command itself is refused too.
        QVERIFY(!app.action("MenuHapusData")->isEnabled());
        // Calls the command's slot directly, past the disabled menu item, to check that the
        // command refuses on its own.
        FormMain->MenuHapusDataClick();
        QCOMPARE(dialogs.requests.back().kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("hanya dibuka untuk dibaca")),
                 qPrintable(dialogs.lastText()));
        // The same rows as before the program started: neither the delete nor the trigger wrote
        // anything.
        QCOMPARE(ProgramUnderTest::rows(), before);
    }

    // Two restores in one minute keep two safety copies; the first holds
    // the register from before both.
    void twoRestoresKeepTwoSafetyCopies()
    {
        WorkFolder work;
        {
            auto raw = openRaw(work.path("cadangan.sdb"));
            createAsetTable(raw);
            addRow(raw, 1, "Dulu", "D-1", 2458484.5, "Rak", 10, "S", "", "1");
        }
        fillSample();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        Chooser chooser(dialogs);
        // One queued answer per restore; both pick the same backup file.
        chooser.answers << work.path("cadangan.sdb") << work.path("cadangan.sdb");
        app.action("MenuPulihkanCadangan")->trigger();
        app.action("MenuPulihkanCadangan")->trigger();
        QCOMPARE(FormMain->RowCount(), 2);
        QStringList safety =
            QDir(work.path(".")).entryList({QStringLiteral("dataast-sebelum-pulih-*.sdb")});
        // Two distinct safety files exist, so the second restore did not overwrite the first even
        // within one minute.
        QCOMPARE(safety.size(), 2);
        // The older is the one whose name the question showed first.
        const QRegularExpression named(QStringLiteral("disimpan sebagai (\\S+\\.sdb)"));
        const QString first = named.match(dialogs.requests[0].text).captured(1);
        QVERIFY2(safety.contains(first), qPrintable(dialogs.requests[0].text));
        auto old = openRaw(work.path(first));
        // That first copy holds the five sample assets from before either restore.
        QCOMPARE(old.execAndGet("select count(*) from aset").getInt(), 5);
    }

    void refusedRestoreChangesNothing_data()
    {
        // Two rows: a file that is not SQLite at all, and a valid SQLite file with no aset table.
        QTest::addColumn<bool>("sqlite");
        QTest::newRow("not a database") << false;
        QTest::newRow("foreign SQLite file") << true;
    }
    void refusedRestoreChangesNothing()
    {
        QFETCH(bool, sqlite);
        WorkFolder work;
        if (sqlite) {
            // A real database whose only table is buku.
            openRaw(work.path("lain.sdb")).exec("create table buku (judul text)");
        } else {
            QFile f(work.path("lain.sdb"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 bytes of 'x' lack the SQLite file header.
            f.write(QByteArray(4096, 'x'));
        }
        fillSample();
        const QStringList before = ProgramUnderTest::rows();
        // The folder's file list before the attempt; comparing it afterwards shows that no safety
        // copy or other file was left behind.
        const QStringList files = QDir(work.path(".")).entryList(QDir::Files);
        DialogRecorder dialogs;
        ProgramUnderTest app;
        Chooser chooser(dialogs);
        chooser.answers << work.path("lain.sdb");
        app.action("MenuPulihkanCadangan")->trigger();
        // Only the error: the refusal comes before any confirming question.
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QCOMPARE(dialogs.requests[0].kind, Dialogs::Kind::Error);
        QCOMPARE(ProgramUnderTest::rows(), before);
        QCOMPARE(QDir(work.path(".")).entryList(QDir::Files), files);
        // The grid still shows the rows it showed at start.
        QCOMPARE(FormMain->RowCount(), 5);
    }
};

// QTEST_MAIN supplies main(), creating the application object and running the private slots, each
// _data slot feeding rows to the slot of the same name; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDataExchange)
#include "tst_dataexchange.moc"
