/*
 * Tests the asset register's commands by driving the main form through its menu actions and
 * widgets, then checking the grid, the stored rows and the dialogs raised. Each test function gets
 * a fresh WorkFolder and DialogRecorder from init. It seeds the aset table through a raw
 * connection before ProgramUnderTest starts, so the first load sees those rows. It then triggers
 * actions and reads results back through FormMain cells, ProgramUnderTest::rows and the recorded
 * dialog requests. Grid row 0 is the header, so a grid with n assets reports RowCount n + 1.
 */
#include "fixture.h"

#include "core/cadangan.h"
#include "core/pengaturan.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>

// Search, sort, show-deleted switch, delete and drawing of the register.
class TestRegisterCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Records every dialog the program asks for; tests set yes and inputText to choose the answers
    // and read requests, texts() and lastText() afterwards.
    std::unique_ptr<DialogRecorder> dialogs;

    // Writes active + deleted rows numbered from 1, with asset number A-i, name Barangi and price
    // 1000 * i; the first active rows get status "1" and the rest "0". For example, fill(2, 2)
    // stores A-1 and A-2 as active and A-3 and A-4 as deleted.
    static void fill(int active, int deleted)
    {
        auto raw = openRaw();
        createAsetTable(raw);
        for (int i = 1; i <= active + deleted; ++i) {
            const QByteArray no = "A-" + QByteArray::number(i);
            const QByteArray name = "Barang" + QByteArray::number(i);
            addRow(raw, i, "u", no.constData(), 2458484.5, name.constData(), 1000.0 * i, "s", "",
                   i <= active ? "1" : "0");
        }
    }

    // Starts at row 1 to skip the header, so a header-only grid gives an empty list.
    static QStringList column(int col)
    {
        QStringList out;
        for (int r = 1; r < FormMain->RowCount(); ++r)
            out << FormMain->Cells(col, r);
        return out;
    }

private slots:
    // Runs before every test function and every data row, so no folder or recorded dialog carries
    // over.
    void init()
    {
        work = std::make_unique<WorkFolder>();
        dialogs = std::make_unique<DialogRecorder>();
    }
    void cleanup()
    {
        dialogs.reset();
        work.reset();
    }

    // The five sort items must act as one exclusive group; checked() lists the names of those
    // currently checked.
    void sortKeepsOneCheckMark()
    {
        fill(3, 0);
        ProgramUnderTest app;
        const char *items[] = {"MenuUrutUser", "MenuUrutNoAset", "MenuUrutTglPembelian",
                               "MenuUrutNamaBarang", "MenuUrutHargaBeli"};
        auto checked = [&] {
            QStringList out;
            for (const char *name : items)
                if (app.action(name)->isChecked())
                    out << QLatin1String(name);
            return out;
        };
        // Prices 9, 8 and 7 reverse the number order, so ascending A-3, A-2, A-1 can only come
        // from sorting by price.
        openRaw().exec("update aset set harga = 10 - noidx");
        app.action("MenuUrutHargaBeli")->trigger();
        QCOMPARE(checked(), QStringList{"MenuUrutHargaBeli"});
        QCOMPARE(column(3), (QStringList{"A-3", "A-2", "A-1"}));
        // Choosing the checked item again keeps it and reloads.
        openRaw().exec("update aset set harga = noidx");
        app.action("MenuUrutHargaBeli")->trigger();
        QCOMPARE(checked(), QStringList{"MenuUrutHargaBeli"});
        QCOMPARE(column(3), (QStringList{"A-1", "A-2", "A-3"}));
        // Choosing another item must move the single check mark.
        app.action("MenuUrutNoAset")->trigger();
        QCOMPARE(checked(), QStringList{"MenuUrutNoAset"});
    }

    // Two active and two deleted rows: the header plus two rows while the switch is off, and four
    // rows with a * after deleted names once it is on.
    void showDeletedSwitch()
    {
        fill(2, 2);
        ProgramUnderTest app;
        QCOMPARE(FormMain->RowCount(), 3);
        app.action("MenuTampilAsetTerhapus")->trigger();
        QVERIFY(app.action("MenuTampilAsetTerhapus")->isChecked());
        QCOMPARE(column(5), (QStringList{"Barang1", "Barang2", "Barang3*", "Barang4*"}));
        // With a search text the switch still decides about deleted rows.
        FormMain->findChild<QLineEdit *>("edCari")->setText(QStringLiteral("barang3"));
        app.action("MenuCari")->trigger();
        QCOMPARE(column(5), QStringList{"Barang3*"});
        // Turning the switch off while the search is active leaves only the header, and the status
        // panel counts zero.
        app.action("MenuTampilAsetTerhapus")->trigger();
        QCOMPARE(FormMain->RowCount(), 1);
        QCOMPARE(FormMain->StatusPanel(1), QStringLiteral("0 aset"));
    }

    // row is the grid row selected before deleting, after is the expected asset-number column and
    // current is the grid row selected afterwards.
    void deleteAsset_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("showDeleted");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("current");
        QTest::newRow("one of several reselects the row above")
            << 3 << 0 << false << 3 << "Akan menghapus aset nomor A-3 (Barang3) dari daftar aset?"
            << QStringList{"A-1", "A-2"} << 2;
        QTest::newRow("first of several: no row by key, grid picks the first")
            << 3 << 0 << false << 1 << "Akan menghapus aset nomor A-1 (Barang1) dari daftar aset?"
            << QStringList{"A-2", "A-3"} << 1;
        QTest::newRow("only row, switch off: header only")
            << 1 << 0 << false << 1 << "Akan menghapus aset nomor A-1 (Barang1) dari daftar aset?"
            << QStringList{} << 0;
        QTest::newRow("only row, switch on: stays current, marked")
            << 1 << 0 << true << 1 << "Akan menghapus aset nomor A-1 (Barang1) dari daftar aset?"
            << QStringList{"A-1"} << 1;
        QTest::newRow("a deleted asset again, named with its marker")
            << 1 << 1 << true << 2 << "Akan menghapus aset nomor A-2 (Barang2*) dari daftar aset?"
            << QStringList{"A-1", "A-2"} << 1;
    }
    // The key is read from column 0 before deleting, because the selection changes afterwards;
    // stored rows are listed in key order from 1, hence key - 1.
    void deleteAsset()
    {
        QFETCH(int, active);
        QFETCH(int, deleted);
        QFETCH(bool, showDeleted);
        QFETCH(int, row);
        QFETCH(QString, question);
        QFETCH(QStringList, after);
        QFETCH(int, current);
        fill(active, deleted);
        ProgramUnderTest app;
        if (showDeleted)
            app.action("MenuTampilAsetTerhapus")->trigger();
        FormMain->setRow(row);
        const QString key = FormMain->Cells(0, row);
        app.action("MenuHapusData")->trigger();
        QCOMPARE(dialogs->texts(), QStringList{question});
        QCOMPARE(dialogs->requests[0].caption, QStringLiteral("Konfirmasi"));
        QCOMPARE(column(3), after);
        QCOMPARE(FormMain->Row(), current);
        const QStringList stored = ProgramUnderTest::rows();
        QVERIFY(stored[key.toInt() - 1].endsWith(QStringLiteral(" 0")));
        QCOMPARE(stored.size(), active + deleted); // soft delete: the row stays
        // With deleted rows shown, looks up the deleted asset's grid row by key, because its
        // position may have changed.
        if (showDeleted) {
            int shown = 1;
            while (shown < FormMain->RowCount() && FormMain->Cells(0, shown) != key)
                ++shown;
            QVERIFY(FormMain->Cells(5, shown).endsWith(u'*'));
        }
    }

    // Answering no must write nothing: one question, all three grid rows kept and the first stored
    // status still 1.
    void deleteAnsweredNoOrEmptyGrid()
    {
        fill(2, 0);
        ProgramUnderTest app;
        dialogs->yes = false;
        app.action("MenuHapusData")->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(FormMain->RowCount(), 3);
        QVERIFY(ProgramUnderTest::rows()[0].endsWith(QStringLiteral(" 1")));

        // Searching for text that matches nothing empties the grid, and deleting then asks no
        // question, so the count stays at one.
        FormMain->findChild<QLineEdit *>("edCari")->setText(QStringLiteral("nothing"));
        app.action("MenuCari")->trigger();
        app.action("MenuHapusData")->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(1)); // no question on an empty grid
    }

    // A second connection holding an exclusive transaction makes the delete fail; the rollback
    // releases the file only after the action has returned.
    void deleteOnLockedFileKeepsEverything()
    {
        fill(2, 0);
        ProgramUnderTest app;
        FormMain->setRow(2);
        auto other = openRaw();
        other.exec("begin exclusive");
        app.action("MenuHapusData")->trigger();
        other.exec("rollback");
        QCOMPARE(dialogs->requests.size(), size_t(2)); // the question, then the error
        QCOMPARE(dialogs->requests[1].kind, Dialogs::Kind::Error);
        QCOMPARE(dialogs->lastText(),
                 QStringLiteral("Aset tidak dapat dihapus: Basis data sedang dipakai program "
                                "lain; tunggu sebentar, lalu ulangi"));
        // After the failure the grid, the selection and the stored status all stay unchanged.
        QCOMPARE(column(3), (QStringList{"A-1", "A-2"}));
        QCOMPARE(FormMain->Row(), 2);
        QVERIFY(ProgramUnderTest::rows()[1].endsWith(QStringLiteral(" 1")));
    }

    // Another KORVAT changed the asset after the list was loaded: deleting
    // (or undeleting) it writes nothing, says so and reloads the list.
    void statusChangedElsewhere_data()
    {
        // For each case, the SQL is run after the list is loaded and before the command; stored is
        // row 2 as the file holds it afterwards.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("elsewhere"); // SQL run by the other program
        QTest::addColumn<QString>("stored");    // row 2 afterwards
        QTest::newRow("delete after an edit") << "MenuHapusData"
                                              << "update aset set namaaset = 'Lain' where noidx = 2"
                                              << "2 A-2 Lain 2000 1";
        QTest::newRow("delete after a delete") << "MenuHapusData"
                                               << "update aset set status = '0' where noidx = 2"
                                               << "2 A-2 Barang2 2000 0";
        QTest::newRow("undelete after an edit") << "MenuPulihkanAset"
                                                << "update aset set noaset = 'B-2' where noidx = 2"
                                                << "2 B-2 Barang2 2000 0";
    }
    // Both commands need a deleted row to act on, so an undelete case first marks row 2 deleted;
    // the show-deleted switch keeps row 2 visible in either case.
    void statusChangedElsewhere()
    {
        QFETCH(QString, command);
        QFETCH(QString, elsewhere);
        QFETCH(QString, stored);
        fill(2, 0);
        if (command == QLatin1String("MenuPulihkanAset"))
            openRaw().exec("update aset set status = '0' where noidx = 2");
        ProgramUnderTest app;
        app.action("MenuTampilAsetTerhapus")->trigger();
        FormMain->setRow(2);
        // Asset number and name together show whether the reload changed row 2; for example, after
        // an outside delete the name Barang2 becomes Barang2*.
        const QString shownBefore = FormMain->Cells(3, 2) + FormMain->Cells(5, 2);
        openRaw().exec(elsewhere.toStdString());
        app.action(qPrintable(command))->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(2)); // the question, then the refusal
        QVERIFY2(dialogs->lastText().contains(QLatin1String(" di tempat lain")),
                 qPrintable(dialogs->lastText()));
        // The refused command writes nothing, so the row keeps exactly what the outside SQL left.
        QCOMPARE(ProgramUnderTest::rows()[1], stored);
        // The list shows the asset as stored now.
        QCOMPARE(FormMain->Cells(0, FormMain->Row()), QStringLiteral("2"));
        QVERIFY(FormMain->Cells(3, 2) + FormMain->Cells(5, 2) != shownBefore);
    }

    // Any write that finds the register restored by another KORVAT is
    // refused once, and the list then shows the restored register.
    void restoreElsewhereReloadsTheList()
    {
        // The main file holds three assets and the backup file holds one, P-1, so a reload is easy
        // to see.
        fill(3, 0);
        {
            auto raw = openRaw(QStringLiteral("cadangan.sdb"));
            createAsetTable(raw);
            addRow(raw, 1, "u", "P-1", 2458484.5, "Papan", 9, "s", "", "1");
        }
        ProgramUnderTest app;
        QCOMPARE(FormMain->RowCount(), 4);
        {
            // A second data module on the same file restores the backup while the program still
            // shows the old list.
            TdmAset other;
            other.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            other.DBCon.Open();
            Cadangan::restore(other, QStringLiteral("cadangan.sdb"), QStringLiteral("sebelum.sdb"));
        }
        // The next write from the program must throw AsetBerubah; QTRY_COMPARE then waits for the
        // reload to show P-1, because the reload happens later in the event loop.
        QVERIFY_THROWS_EXCEPTION(
            AsetBerubah, Pengaturan::save(*dmAset, QStringLiteral("x"), QStringLiteral("1")));
        QTRY_COMPARE(column(3), QStringList{"P-1"});
        // The second save must go through without throwing, and no dialog may be raised.
        Pengaturan::save(*dmAset, QStringLiteral("x"), QStringLiteral("1")); // once only
        QVERIFY(dialogs->requests.empty());
    }

    // One of the three rows is deleted, so the header plus two rows means the switch is off and
    // nothing was searched.
    void searchBoxKeys()
    {
        fill(2, 1);
        ProgramUnderTest app;
        auto *box = FormMain->findChild<QLineEdit *>("edCari");
        box->setFocus();
        // The typed quote, %, *, ., /, _ and comma and the accented letter are all dropped, while
        // letters, digits, parentheses, space and hyphen are kept.
        QTest::keyClicks(box, QStringLiteral("a'b%c*d.e/f_g,h(I) -9"));
        QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier,
                           QStringLiteral("\u00e9"));
        QApplication::sendEvent(box, &accented);
        QCOMPARE(box->text(), QStringLiteral("abcdefgh(I) -9"));
        QCOMPARE(FormMain->RowCount(), 3); // typing alone never searches

        // Enter searches, also with an empty box.
        box->clear();
        // All rows are made active after loading, so four rows after Return proves that Return
        // reloads even with an empty box.
        openRaw().exec("update aset set status = '1'");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(FormMain->RowCount(), 4);
        box->setText(QStringLiteral("Barang2"));
        // The keypad Enter key searches too.
        QTest::keyClick(box, Qt::Key_Enter);
        QCOMPARE(column(5), QStringList{"Barang2"});
    }

    // Runs once with unusual stored values and once with NULLs, so deleting must not rewrite any
    // column it does not own.
    void deleteKeepsEveryOtherColumn_data()
    {
        QTest::addColumn<bool>("nulls");
        QTest::newRow("ISO text date, fractional price, no UTF-8, 1 MB remark") << false;
        QTest::newRow("NULL date, price and remark") << true;
    }
    void deleteKeepsEveryOtherColumn()
    {
        QFETCH(bool, nulls);
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addForeignRow(raw, 1, "A-1", nulls);
            addForeignRow(raw, 2, "A-2", nulls);
        }
        // storedBytes captures each column of a stored row, so byte-level changes to either row
        // can be compared after the delete.
        const QStringList before = storedBytes(2);
        const QStringList other = storedBytes(1);
        ProgramUnderTest app;
        FormMain->setRow(2);
        app.action("MenuHapusData")->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(1));
        const QStringList after = storedBytes(2);
        // Only the status column may differ for the deleted row, and the other row must stay byte
        // for byte the same.
        QCOMPARE(changedColumns(before, after), QStringList{"status"});
        QCOMPARE(after[8], QStringLiteral("status text 30"));
        QCOMPARE(storedBytes(1), other);
        QCOMPARE(FormMain->RowCount(), 2);
    }

    // With one active and one deleted asset shown, model row 1 holds the deleted asset and model
    // row 0 the active one.
    void deletedRowsDrawnRed()
    {
        fill(1, 1);
        ProgramUnderTest app;
        app.action("MenuTampilAsetTerhapus")->trigger();
        auto *grid = FormMain->findChild<QTableView *>("sgridData");
        // Text and HighlightedText must both be red, so the marking stays visible on a selected
        // row; the active row keeps the grid's own text colour.
        for (int column : {1, 5, 13}) {
            QStyleOptionViewItem option;
            option.palette = grid->palette();
            FormMain->sgridDataPrepareCanvas(&option, grid->model()->index(1, column));
            QCOMPARE(option.palette.color(QPalette::Text), QColor(255, 0, 0));
            QCOMPARE(option.palette.color(QPalette::HighlightedText), QColor(255, 0, 0));
            QStyleOptionViewItem active;
            active.palette = grid->palette();
            FormMain->sgridDataPrepareCanvas(&active, grid->model()->index(0, column));
            QCOMPARE(active.palette.color(QPalette::Text), grid->palette().color(QPalette::Text));
        }
        // Columns 6 and 9 to 13 are right-aligned, and every other of the 14 columns is not.
        for (int column = 0; column < 14; ++column) {
            const bool right = column == 6 || column >= 9;
            const auto align =
                grid->model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
            QCOMPARE(bool(align & Qt::AlignRight), right);
        }
    }

    // code2Shown starts true, so the first check passes only if look actually ran and found the
    // second field hidden.
    void labelCommandsOpenTheLabelDialog()
    {
        fill(3, 0);
        ProgramUnderTest app;
        FormMain->setRow(2);
        QString code, code2;
        bool code2Shown = true;
        auto look = [&] {
            code = FormCetBar->findChild<QLineEdit *>("edkode")->text();
            code2 = FormCetBar->findChild<QLineEdit *>("edkode2")->text();
            code2Shown = FormCetBar->findChild<QLineEdit *>("edkode2")->isVisibleTo(FormCetBar);
            FormCetBar->close();
        };
        // The label dialog is modal, so the zero-delay timer is queued first and fires inside the
        // dialog's event loop, where it reads the fields and closes the dialog so that click() can
        // return.
        QTimer::singleShot(0, look);
        FormMain->findChild<QAbstractButton *>("SpeedButton4")->click();
        QCOMPARE(code, QStringLiteral("A-2"));
        QVERIFY(!code2Shown);

        // With the recorded input answer "2" and row 2 (A-2) selected, the second code field must
        // show A-3 and be visible.
        dialogs->inputText = QStringLiteral("2");
        QTimer::singleShot(0, look);
        app.action("MenuCetakBarcodeSampai")->trigger();
        QCOMPARE(code2, QStringLiteral("A-3"));
        QVERIFY(code2Shown);
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init before it and cleanup
// after it.
QTEST_MAIN(TestRegisterCommands)
#include "tst_registercommands.moc"
