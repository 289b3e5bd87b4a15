/*
 * Qt Test cases for the asset entry dialog, each run in a fresh work folder with every message box
 * recorded instead of shown. init and cleanup build and tear down the folder and the recorder. A
 * test usually seeds the aset table through a raw connection, calls start() to build the program
 * (which loads the list), then opens the dialog in New or Edit mode and calls its save handler
 * directly. The checks read the recorded requests, the main window's grid cells and the table's
 * stored rows. A second TdmAset on the same file stands for another running copy of the program,
 * to test conflicting changes.
 */
#include "fixture.h"
#include "modaldialog.h"

#include "core/cadangan.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The asset entry dialog: proposing keys, checks, saves and their failures.
class TestAsetDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Used through its yes answer, its calendar callback, its requests in the order asked and
    // their texts; it is also passed to setSeam.
    std::unique_ptr<DialogRecorder> dialogs;
    // Built only by start(), after a test has seeded the table, so the program's first load sees
    // the seeded rows.
    std::unique_ptr<ProgramUnderTest> app;

    QLineEdit *field(const char *name) const { return app->asetField(name); }

    // Keys 1 to 3. Key 2 has price 0, and key 3 has status "0", so it is a deleted asset that the
    // grid leaves out until deleted assets are shown.
    static void fillTable()
    {
        auto raw = openRaw();
        createAsetTable(raw);
        addRow(raw, 1, "Budi", "A-1", 2458484.5, "Kursi", 1250000, "S-1", "", "1");
        addRow(raw, 2, "Ani", "A-2", 2458484.5, "Meja", 0, "S-2", "", "1");
        addRow(raw, 3, "Citra", "A-3", 2458484.5, "Lemari", 500, "S-3", "", "0");
    }

    void start()
    {
        app = std::make_unique<ProgramUnderTest>();
        // The calendar confirms 1 January 2019, so edTglBeliDblClick fills the date field with
        // "01/01/2019".
        dialogs->calendar = [](QDate *date) {
            *date = QDate(2019, 1, 1);
            return true;
        };
    }

    void openNew()
    {
        FormAset->setMode(TFormAset::Mode::New);
        FormAset->show();
    }

    void openEdit(int row)
    {
        // The grid row is selected first, and its column 0 gives the key that fillFromAset reads.
        FormMain->setRow(row);
        FormAset->setMode(TFormAset::Mode::Edit);
        FormAset->fillFromAset(parseRowKey(FormMain->Cells(0, row)));
        FormAset->show();
    }

    // Fills every required field except the price; the date is picked from the calendar rather
    // than typed.
    void fillNew(const QString &noaset, const QString &serial)
    {
        field("edNoAset")->setText(noaset);
        field("edUser")->setText(QStringLiteral("Eko"));
        FormAset->edTglBeliDblClick();
        field("edNamaBarang")->setText(QStringLiteral("Rak"));
        field("edNoSerial")->setText(serial);
    }

private slots:
    // Each test gets a new folder and recorder. cleanup destroys the program before the recorder
    // and the folder it uses.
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

    // The proposal is the largest stored key plus one, deleted rows included. Keys 1, 2 and 3 give
    // 4; moving key 2 to 10 leaves keys 1, 3 and 10, which give 11.
    void proposesNextKey_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << ""
                                     << "1";
        QTest::newRow("deleted rows count") << "fill"
                                            << "4";
        QTest::newRow("keys with gaps") << "gaps"
                                        << "11";
    }
    void proposesNextKey()
    {
        QFETCH(QString, setup);
        QFETCH(QString, proposed);
        if (setup == QLatin1String("fill"))
            fillTable();
        if (setup == QLatin1String("gaps")) {
            fillTable();
            openRaw().exec("update aset set noidx = 10 where noidx = 2");
        }
        start();
        openNew();
        // The proposed key is also offered as the asset number.
        QCOMPARE(field("ednoidx")->text(), proposed);
        QCOMPARE(field("edNoAset")->text(), proposed);
        QVERIFY(field("edUser")->text().isEmpty());
        // A key that the count would have proposed is taken here; the save works.
        fillNew(QStringLiteral("B-") + proposed, QStringLiteral("S-new"));
        FormAset->bbtnSimpanClick();
        // No request means no warning or error was shown; on failure, the last message text is
        // printed.
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        // Column 3 of the selected row holds the asset number.
        QCOMPARE(FormMain->Cells(3, FormMain->Row()), QStringLiteral("B-") + proposed);
    }

    void requiredFields_data()
    {
        QTest::addColumn<QStringList>("values"); // noaset, user, date, name, serial
        QTest::addColumn<QString>("message");
        QTest::newRow("asset number first")
            << QStringList{"", "", "", "", ""} << "Silahkan isi nomor aset";
        QTest::newRow("user") << QStringList{"X", "", "d", "n", "s"} << "Silahkan isi nama user";
        QTest::newRow("date from the calendar only")
            << QStringList{"X", "u", "", "n", "s"} << "Silahkan isi tanggal pebelian";
        QTest::newRow("item name")
            << QStringList{"X", "u", "d", "", "s"} << "Silahkan isi nama barang";
        QTest::newRow("serial number")
            << QStringList{"X", "u", "d", "n", ""} << "Silahkan isi nomor serial";
        // Fields holding one space pass the checks and are stored as that space, so the row reads
        // "1", five spaces, then "0 1": key, blank number and name, price 0, status 1.
        QTest::newRow("blanks are filled in") << QStringList{" ", " ", "d", " ", " "} << "";
    }
    void requiredFields()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        start();
        openNew();
        const char *names[] = {"edNoAset", "edUser", "edTglBeli", "edNamaBarang", "edNoSerial"};
        for (int i = 0; i < 5; ++i)
            field(names[i])->setText(values[i]);
        // "d" stands for a date picked from the calendar, which overwrites the field.
        if (values[2] == QLatin1String("d"))
            FormAset->edTglBeliDblClick();
        FormAset->bbtnSimpanClick();
        if (message.isEmpty()) {
            QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
            QCOMPARE(ProgramUnderTest::rows(), QStringList{"1     0 1"});
            return;
        }
        // Exactly one warning, named after the first empty field in the order noaset, user, date,
        // name, serial.
        QCOMPARE(dialogs->texts(), QStringList{message});
        QCOMPARE(dialogs->requests[0].caption, QStringLiteral("Peringatan"));
        QVERIFY(FormAset->isVisible());
        QVERIFY(ProgramUnderTest::rows().isEmpty());
        QCOMPARE(field("edNoAset")->text(), values[0]);
        // The focus waits in the field to fill.
        int empty = 0;
        // The first empty entry of values names the focused field; every failing row has one, so
        // the loop ends.
        while (!values[empty].isEmpty())
            ++empty;
        QCOMPARE(FormAset->focusWidget(), field(names[empty]));
    }

    // An asset number is refused even when only a deleted asset (A-3, status 0) has it. A shared
    // serial only asks, and the answer set in the recorder decides.
    void duplicates_data()
    {
        QTest::addColumn<QString>("noaset");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("saved");
        QTest::newRow("asset number of an active asset")
            << "A-1"
            << "S-9" << true << QStringList{"Ada nomor aset yang sama, silahkan berikan nomor lain"}
            << false;
        QTest::newRow("asset number of a deleted asset")
            << "A-3"
            << "S-9" << true << QStringList{"Ada nomor aset yang sama, silahkan berikan nomor lain"}
            << false;
        QTest::newRow("shared serial, Yes saves")
            << "A-9"
            << "S-3" << true << QStringList{"Ada nomor seial aset yang sama, apakah dilanjutkan?"}
            << true;
        QTest::newRow("shared serial, No keeps the dialog")
            << "A-9"
            << "S-3" << false << QStringList{"Ada nomor seial aset yang sama, apakah dilanjutkan?"}
            << false;
    }
    void duplicates()
    {
        QFETCH(QString, noaset);
        QFETCH(QString, serial);
        QFETCH(bool, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);
        fillTable();
        start();
        openNew();
        fillNew(noaset, serial);
        // The recorder's yes answers the serial question.
        dialogs->yes = answer;
        FormAset->bbtnSimpanClick();
        QCOMPARE(dialogs->texts(), messages);
        // Three seeded rows, plus one when the save went through.
        QCOMPARE(ProgramUnderTest::rows().size(), saved ? 4 : 3);
        // An empty price became "0", also when a check then stopped the save.
        QCOMPARE(field("edHarga")->text(), saved ? QString() : QStringLiteral("0"));
        // A save that went through clears the fields for the next entry, so price and serial are
        // then empty.
        QCOMPARE(field("edNoSerial")->text(), saved ? QString() : serial);
    }

    // An asset whose number another asset already has is edited as any
    // other; changing a number to a taken one is refused.
    void editKeepingADuplicateNumber()
    {
        fillTable();
        {
            auto raw = openRaw();
            // Key 4 shares the number A-1 with key 1.
            addRow(raw, 4, "Dodi", "A-1", 2458484.5, "Rak", 10, "S-4", "", "1");
        }
        start();
        openEdit(3); // the third active row: key 4
        QCOMPARE(field("ednoidx")->text(), QStringLiteral("4"));
        field("edNamaBarang")->setText(QStringLiteral("Rak besi"));
        FormAset->bbtnSimpanClick();
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QCOMPARE(dmAset->ReadAset(4).namaaset, QStringLiteral("Rak besi"));
        // Key 2 holds A-2; changing it to A-1 is refused, and the stored number stays A-2.
        openEdit(2);
        field("edNoAset")->setText(QStringLiteral("A-1"));
        FormAset->bbtnSimpanClick();
        QCOMPARE(dialogs->texts(),
                 QStringList{"Ada nomor aset yang sama, silahkan berikan nomor lain"});
        QCOMPARE(dmAset->ReadAset(2).noaset, QStringLiteral("A-2"));
    }

    void severalAddsInARow()
    {
        start();
        openNew();
        // Each save adds one grid row and selects it. The dialog stays open with the focus back on
        // edNoAset and the next key proposed.
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(field("ednoidx")->text(), QString::number(i));
            fillNew(QStringLiteral("N-%1").arg(i), QStringLiteral("S-%1").arg(i));
            field("edHarga")->setText(QStringLiteral("1500000"));
            field("edKeterangan")->setFocus();
            FormAset->bbtnSimpanClick();
            // RowCount includes the header row, hence i + 1.
            QCOMPARE(FormMain->RowCount(), i + 1);
            QCOMPARE(FormMain->Cells(0, FormMain->Row()), QString::number(i));
            QVERIFY(FormAset->isVisible());
            QCOMPARE(FormAset->focusWidget(), field("edNoAset")); // ready for the next
        }
        QVERIFY(dialogs->requests.empty());
        QCOMPARE(
            ProgramUnderTest::rows(),
            (QStringList{"1 N-1 Rak 1500000 1", "2 N-2 Rak 1500000 1", "3 N-3 Rak 1500000 1"}));
        // Status panel 3 shows the sum of prices, 3 × 1500000, grouped with dots.
        QCOMPARE(FormMain->StatusPanel(3), QStringLiteral("4.500.000"));
    }

    // Another KORVAT on the same file changes the asset while the edit form
    // is open: the save writes nothing, says so, reloads the list and keeps
    // the typed text; a second save then writes the typed change.
    void editChangedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("shownName"); // grid after the reload
        QTest::addColumn<bool>("secondSaveWrites");
        // A deleted asset shows in the grid with an asterisk after its name.
        QTest::newRow("edited") << "edit"
                                << "diubah di tempat lain (Ubah, "
                                << "Kursi lipat" << true;
        QTest::newRow("deleted") << "delete"
                                 << "dihapus di tempat lain (Hapus, "
                                 << "Kursi*" << true;
        // The restore brings back cadangan.sdb, whose key 1 is Papan by Dewi. The second save
        // there is refused again: a second request, the dialog still open and the user still Dewi.
        QTest::newRow("restored from a backup") << "restore"
                                                << "dipulihkan dari cadangan di tempat lain"
                                                << "Papan" << false;
    }
    void editChangedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, said);
        QFETCH(QString, shownName);
        QFETCH(bool, secondSaveWrites);
        fillTable();
        {
            // A backup file holding a different asset under key 1.
            auto raw = openRaw(QStringLiteral("cadangan.sdb"));
            createAsetTable(raw);
            addRow(raw, 1, "Dewi", "P-1", 2458484.5, "Papan", 9, "P-S", "", "1");
        }
        start();
        // Shows deleted assets, so key 1 stays in the grid after the other copy deletes it.
        app->action("MenuTampilAsetTerhapus")->trigger(); // deleted assets shown
        openEdit(1);
        QCOMPARE(field("ednoidx")->text(), QStringLiteral("1"));
        field("edUser")->setText(QStringLiteral("Diketik"));

        TdmAset other; // the other KORVAT
        // Opens the same database file the program under test uses.
        other.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        other.DBCon.Open();
        if (elsewhere == QLatin1String("edit")) {
            AsetChanges name;
            name.namaaset = QStringLiteral("Kursi lipat");
            other.UpdateAset(1, name);
        } else if (elsewhere == QLatin1String("delete")) {
            other.DeleteAset(1);
        } else {
            Cadangan::restore(other, QStringLiteral("cadangan.sdb"), QStringLiteral("sebelum.sdb"));
        }
        // A snapshot taken before the save, to prove that the first save wrote nothing.
        const QStringList stored = ProgramUnderTest::rows();

        FormAset->bbtnSimpanClick();
        // Exactly one message: the conflict notice, whose text names the kind of change.
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QVERIFY2(dialogs->lastText().contains(said), qPrintable(dialogs->lastText()));
        QCOMPARE(ProgramUnderTest::rows(), stored); // nothing written
        QVERIFY(FormAset->isVisible());
        QCOMPARE(field("edUser")->text(), QStringLiteral("Diketik"));
        QCOMPARE(FormMain->Cells(0, FormMain->Row()), QStringLiteral("1"));
        QCOMPARE(FormMain->Cells(5, FormMain->Row()), shownName);

        // After the reload, the second save writes the typed user, unless the file was restored.
        FormAset->bbtnSimpanClick();
        QCOMPARE(dialogs->requests.size(), secondSaveWrites ? size_t(1) : size_t(2));
        QCOMPARE(FormAset->isVisible(), !secondSaveWrites);
        QCOMPARE(other.ReadAset(1).useraset,
                 secondSaveWrites ? QStringLiteral("Diketik") : QStringLiteral("Dewi"));
        // A deletion sets status 0 and keeps the name, hence "Kursi0"; an edit keeps status 1,
        // hence "Kursi lipat1".
        if (secondSaveWrites) // the change made elsewhere stays
            QCOMPARE(other.ReadAset(1).namaaset + other.ReadAset(1).status,
                     elsewhere == QLatin1String("edit") ? QStringLiteral("Kursi lipat1")
                                                        : QStringLiteral("Kursi0"));
    }

    // Another KORVAT added an asset under the proposed key meanwhile: the
    // save takes the next key, and the number too when it was the proposed.
    void addWhoseKeyWasTakenElsewhere_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the proposal kept
        QTest::addColumn<QString>("saved");
        QTest::newRow("proposed number kept") << ""
                                              << "5";
        QTest::newRow("number typed") << "B-1"
                                      << "B-1";
    }
    void addWhoseKeyWasTakenElsewhere()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        fillTable();
        start();
        openNew();
        // The three seeded keys make 4 the proposal; an empty typed value keeps "4" as the number.
        QCOMPARE(field("ednoidx")->text(), QStringLiteral("4"));
        fillNew(typed.isEmpty() ? QStringLiteral("4") : typed, QStringLiteral("S-9"));
        {
            TdmAset other;
            other.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            other.DBCon.Open();
            // The other copy takes key 4 before the save.
            other.InsertAset({4, "Lain", "X-4", QDate(2024, 1, 1), "Rak", 1, "S-X", "", "1"});
        }
        FormAset->bbtnSimpanClick();
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        // The save moves to key 5. A number equal to the proposed key moves along to "5", while a
        // typed number is kept. The next proposal is 6.
        QCOMPARE(FormMain->Cells(0, FormMain->Row()), QStringLiteral("5"));
        QCOMPARE(FormMain->Cells(3, FormMain->Row()), saved);
        QCOMPARE(field("ednoidx")->text(), QStringLiteral("6")); // ready for the next
    }

    void editKeepsNumberDateAndStatus()
    {
        fillTable();
        // Stored as ISO text and shown in the dialog and the grid as dd/MM/yyyy.
        openRaw().exec("update aset set tglbeli = '1919-07-04' where noidx = 3");
        start();
        // Shows deleted assets, so key 3 is the third grid row.
        app->action("MenuTampilAsetTerhapus")->trigger();
        openEdit(3);
        QCOMPARE(field("edNamaBarang")->text(), QStringLiteral("Lemari"));
        QCOMPARE(field("edTglBeli")->text(), QStringLiteral("04/07/1919"));
        field("edKeterangan")->setText(QStringLiteral("diperbaiki"));
        FormAset->bbtnSimpanClick();
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QVERIFY(!FormAset->isVisible());
        // Status 0 is kept, so a deleted asset stays deleted after the edit.
        QCOMPARE(ProgramUnderTest::rows()[2], QStringLiteral("3 A-3 Lemari 500 0"));
        QCOMPARE(FormMain->Cells(4, FormMain->Row()), QStringLiteral("04/07/1919"));
        QCOMPARE(FormMain->Cells(8, FormMain->Row()), QStringLiteral("diperbaiki"));
    }

    void editReadsShownPrice()
    {
        fillTable();
        start();
        openEdit(1);
        QCOMPARE(field("edHarga")->text(), QStringLiteral("1250000"));
        QCOMPARE(field("edNoAset")->text(), QStringLiteral("A-1")); // own number passes
        FormAset->bbtnSimpanClick();
        QVERIFY(dialogs->requests.empty());
        QCOMPARE(ProgramUnderTest::rows()[0], QStringLiteral("1 A-1 Kursi 1250000 1"));

        openEdit(2); // a price of 0 is shown empty and saved as 0
        QCOMPARE(field("edHarga")->text(), QString());
        FormAset->bbtnSimpanClick();
        QCOMPARE(ProgramUnderTest::rows()[1], QStringLiteral("2 A-2 Meja 0 1"));
    }

    void editReadsTheStoredAsset()
    {
        fillTable();
        start();
        // Another program changes one row and deletes another after the load.
        openRaw().exec("update aset set namaaset = 'Kursi lipat', harga = 1250000.6 "
                       "where noidx = 1");
        openRaw().exec("delete from aset where noidx = 2");
        QString name, price;
        // The zero-delay timer runs inside the modal loop that the action opens. It reads the
        // fields and closes the dialog, so trigger() can return.
        QTimer::singleShot(0, [&] {
            name = field("edNamaBarang")->text();
            price = field("edHarga")->text();
            FormAset->close();
        });
        FormMain->setRow(1);
        app->action("MenuPerbaruiData")->trigger();
        QCOMPARE(name, QStringLiteral("Kursi lipat"));
        QCOMPARE(price, QStringLiteral("1250001")); // whole units, as the grid shows prices

        // Key 2 was deleted from the file, so the action shows one error and the dialog never
        // opens.
        FormMain->setRow(2);
        app->action("MenuPerbaruiData")->trigger();
        QVERIFY(!FormAset->isVisible());
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Error);
        QCOMPARE(dialogs->lastText(), QStringLiteral("Aset dengan nomor indeks 2 tidak ditemukan"));
    }

    void failedSaveKeepsEverything_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("error");
        // What was being done, what happened and what to do, in Indonesian
        // only.
        QTest::newRow("file locked by another program")
            << "lock"
            << "Aset tidak dapat disimpan: Basis data sedang dipakai program lain; tunggu "
               "sebentar, lalu ulangi";
        QTest::newRow("value rejected by the file") << "trigger"
                                                    << "Aset tidak dapat disimpan: ditolak";
    }
    void failedSaveKeepsEverything()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, error);
        fillTable();
        start();
        // Added once the program has the file open: one found at opening
        // would make it read only.
        if (obstacle == QLatin1String("trigger"))
            openRaw().exec("create trigger tolak before insert on aset "
                           "begin select raise(abort, 'ditolak'); end");
        openNew();
        fillNew(QStringLiteral("B-1"), QStringLiteral("S-9"));
        auto other = openRaw();
        // begin exclusive on a second connection holds the lock through the save. The fixture's
        // 200 ms busy timeout keeps the wait short.
        if (obstacle == QLatin1String("lock"))
            other.exec("begin exclusive");
        FormAset->bbtnSimpanClick();
        // Releasing the lock lets rows() read the file.
        if (obstacle == QLatin1String("lock"))
            other.exec("rollback");
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Error);
        QCOMPARE(dialogs->lastText(), error);
        QVERIFY(FormAset->isVisible());
        QCOMPARE(field("edNoAset")->text(), QStringLiteral("B-1"));
        // The proposed key stays 4 after the failed save.
        QCOMPARE(field("ednoidx")->text(), QStringLiteral("4"));
        // The header plus the two active seeded rows.
        QCOMPARE(FormMain->RowCount(), 3);
        QCOMPARE(ProgramUnderTest::rows().size(), 3);
    }

    void fieldKeys()
    {
        start();
        openNew();
        auto *harga = field("edHarga");
        // The price field takes digits only: "1a.2,3 -4" leaves "1234".
        QTest::keyClicks(harga, QStringLiteral("1a.2,3 -4"));
        QCOMPARE(harga->text(), QStringLiteral("1234"));
        auto *nama = field("edNamaBarang");
        // Quote, star, percent sign and full stop are refused in the name.
        QTest::keyClicks(nama, QStringLiteral("Meja (B)-2'*%."));
        QCOMPARE(nama->text(), QStringLiteral("Meja (B)-2"));
        QTest::keyClick(nama, Qt::Key_Return); // Enter does nothing
        QVERIFY(FormAset->isVisible());
        QVERIFY(dialogs->requests.empty());
        // The date is typed as well as picked: digits and separators only.
        auto *tanggal = field("edTglBeli");
        QTest::keyClicks(tanggal, QStringLiteral("3x1/12/2024"));
        QCOMPARE(tanggal->text(), QStringLiteral("31/12/2024"));
        tanggal->clear();

        // A cancelled calendar leaves the typed date as it was.
        dialogs->calendar = [](QDate *) { return false; };
        field("edTglBeli")->setText(QStringLiteral("02/03/2021"));
        FormAset->edTglBeliDblClick();
        QCOMPARE(field("edTglBeli")->text(), QStringLiteral("02/03/2021"));
    }

    void pastedValuesAreSaved()
    {
        start();
        openNew();
        fillNew(QStringLiteral("B-1"), QStringLiteral("S-1"));
        QLineEdit *nama = field("edNamaBarang");
        nama->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("Ruang/1"));
        // Pasting is filtered like typing: "Ruang/1" is stored as "Ruang1".
        QTest::keyClick(nama, Qt::Key_V, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QStringLiteral("12.500.000"));
        // The pasted "12.500.000" loses its dots and saves as 12500000; the same text set with
        // setText is refused in wrongPriceOrDateRefused.
        QTest::keyClick(field("edHarga"), Qt::Key_V, Qt::ControlModifier);
        FormAset->bbtnSimpanClick();
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QCOMPARE(ProgramUnderTest::rows(), QStringList{"1 B-1 Ruang1 12500000 1"});
    }

    void wrongPriceOrDateRefused_data()
    {
        QTest::addColumn<QString>("harga");
        QTest::addColumn<QString>("tanggal"); // empty: picked in the calendar
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString price = QStringLiteral("Harga harus berupa angka");
        const QString date = QStringLiteral("Tanggal pembelian tidak valid");
        QTest::newRow("digits then letters") << "12abc"
                                             << "" << price << "edHarga";
        QTest::newRow("nan") << "nan"
                             << "" << price << "edHarga";
        QTest::newRow("inf") << "inf"
                             << "" << price << "edHarga";
        QTest::newRow("grouped") << "12.500.000"
                                 << "" << price << "edHarga";
        // Four hundred nines are beyond any double.
        QTest::newRow("beyond any double") << QString(400, u'9') << "" << price << "edHarga";
        const QString tooLarge = QStringLiteral("Harga terlalu besar");
        QTest::newRow("20 digits")
            << QStringLiteral("12345678901234567890") << "" << tooLarge << "edHarga";
        // The largest accepted price is 999999999999999, fifteen nines.
        QTest::newRow("one above the range")
            << QStringLiteral("1000000000000000") << "" << tooLarge << "edHarga";
        QTest::newRow("year of the inline editor") << "5"
                                                   << "25/11/-4714" << date << "edTglBeli";
        QTest::newRow("its day and month") << "5"
                                           << "00/-2147483648/2026" << date << "edTglBeli";
        QTest::newRow("before 1900") << "5"
                                     << "31/12/1899" << date << "edTglBeli";
        QTest::newRow("after 9999") << "5"
                                    << "01/01/10000" << date << "edTglBeli";
        QTest::newRow("no such day") << "5"
                                     << "31/02/2020" << date << "edTglBeli";
        // A two-digit year is refused rather than read as a full year.
        QTest::newRow("two-digit year") << "5"
                                        << "01/01/19" << date << "edTglBeli";
    }
    void wrongPriceOrDateRefused()
    {
        QFETCH(QString, harga);
        QFETCH(QString, tanggal);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        fillTable();
        start();
        openNew();
        fillNew(QStringLiteral("B-1"), QStringLiteral("S-9"));
        if (!tanggal.isEmpty())
            field("edTglBeli")->setText(tanggal);
        field("edHarga")->setText(harga);
        // Kept to prove that a refusal leaves the date field unchanged.
        const QString shownDate = field("edTglBeli")->text();
        FormAset->bbtnSimpanClick();
        QCOMPARE(dialogs->texts(), QStringList{message});
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Warning);
        QCOMPARE(FormAset->focusWidget(), field(focus.toLatin1().constData()));
        QCOMPARE(ProgramUnderTest::rows().size(), 3);
        QVERIFY(FormAset->isVisible());
        QCOMPARE(field("edHarga")->text(), harga);
        QCOMPARE(field("edTglBeli")->text(), shownDate);
        QCOMPARE(field("edNoAset")->text(), QStringLiteral("B-1"));

        // Put right, the same dialog saves.
        field("edHarga")->setText(QStringLiteral("5"));
        FormAset->edTglBeliDblClick();
        FormAset->bbtnSimpanClick();
        // Still one request: the corrected save shows nothing.
        QCOMPARE(dialogs->requests.size(), size_t(1));
        // Row index 3 is the new key 4.
        QCOMPARE(ProgramUnderTest::rows().value(3), QStringLiteral("4 B-1 Rak 5 1"));
    }

    void calendarHandsBackOnlyDatesInRange_data()
    {
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QString>("field"); // empty: nothing handed back
        QTest::newRow("first day") << QDate(1900, 1, 1) << "01/01/1900";
        QTest::newRow("last day") << QDate(9999, 12, 31) << "31/12/9999";
        QTest::newRow("the day before") << QDate(1899, 12, 31) << "";
        QTest::newRow("the day after") << QDate(10000, 1, 1) << "";
        QTest::newRow("before the common era") << QDate(-4714, 11, 25) << "";
        // An invalid date is not handed back either.
        QTest::newRow("no date") << QDate() << "";
    }
    void calendarHandsBackOnlyDatesInRange()
    {
        QFETCH(QDate, picked);
        QFETCH(QString, field);
        start();
        openNew();
        dialogs->calendar = [picked](QDate *date) {
            *date = picked;
            return true;
        };
        // The dialog's stored date changes only when a date in range comes back.
        const QDate start = FormAset->CalendarDialog1.Date;
        FormAset->edTglBeliDblClick();
        QCOMPARE(this->field("edTglBeli")->text(), field);
        QCOMPARE(FormAset->CalendarDialog1.Date, field.isEmpty() ? start : picked);
    }

    void typedDigitsInTheCalendarPickNothing()
    {
        start();
        openNew();
        Dialogs::setSeam(nullptr); // the real calendar window this time
        FormAset->CalendarDialog1.Date = QDate(2026, 6, 1);
        bool editorOff = false;
        QDate first, last;
        // The callback gets the calendar dialog. Typing "1506" and Return must not pick a day, so
        // the field keeps the preset 1 June 2026.
        whenModal<QDialog>([&](QDialog *dialog) {
            auto *calendar = dialog->findChild<QCalendarWidget *>();
            editorOff = !calendar->isDateEditEnabled();
            first = calendar->minimumDate();
            last = calendar->maximumDate();
            QWidget *days = calendar->findChild<QTableView *>();
            days->setFocus();
            QTest::keyClicks(days, QStringLiteral("1506"));
            QTest::keyClick(days, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->accept();
        });
        FormAset->edTglBeliDblClick();
        // Puts the recorder back as the seam for the rest of the test.
        Dialogs::setSeam(dialogs.get());
        QVERIFY(editorOff);
        QCOMPARE(first, QDate(1900, 1, 1));
        QCOMPARE(last, QDate(9999, 12, 31));
        QCOMPARE(field("edTglBeli")->text(), QStringLiteral("01/06/2026"));
    }

    void editWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<bool>("nulls");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("untouched: fractional price, ISO date, no UTF-8, 1 MB remark")
            << false << "" << QStringList{};
        QTest::newRow("untouched: NULL date, price and remark") << true << "" << QStringList{};
        QTest::newRow("a field typed back as it was") << false << "retyped" << QStringList{};
        QTest::newRow("price changed") << false << "price" << QStringList{"harga"};
        QTest::newRow("price changed beside NULLs") << true << "price" << QStringList{"harga"};
        QTest::newRow("date picked") << true << "date" << QStringList{"tglbeli"};
        QTest::newRow("remark of 1 MB grows by a letter")
            << false << "remark" << QStringList{"keterangan"};
        QTest::newRow("name changed") << false << "name" << QStringList{"namaaset"};
    }
    void editWritesOnlyWhatChanged()
    {
        QFETCH(bool, nulls);
        QFETCH(QString, change);
        QFETCH(QStringList, changed);
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addForeignRow(raw, 1, "A-1", nulls);
        }
        // A snapshot of the stored row before the program opens it, compared column by column
        // after the save.
        const QStringList before = storedBytes(1);
        start();
        openEdit(1);
        if (change == QLatin1String("retyped")) {
            const QString user = field("edUser")->text();
            field("edUser")->setText(QStringLiteral("Eko"));
            // Typing another value and then the old one again must count as unchanged.
            field("edUser")->setText(user);
        } else if (change == QLatin1String("price")) {
            field("edHarga")->setText(QStringLiteral("2000"));
        } else if (change == QLatin1String("date")) {
            FormAset->edTglBeliDblClick();
        } else if (change == QLatin1String("remark")) {
            QLineEdit *ket = field("edKeterangan");
            // The remark has 1 << 20 = 1048576 characters; one letter at the end makes 1048577
            // stored.
            QCOMPARE(ket->text().size(), 1 << 20);
            ket->end(false);
            QTest::keyClick(ket, Qt::Key_X);
        } else if (change == QLatin1String("name")) {
            field("edNamaBarang")->setText(QStringLiteral("Kursi lipat"));
        }
        FormAset->bbtnSimpanClick();
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QVERIFY(!FormAset->isVisible());
        const QStringList after = storedBytes(1);
        QCOMPARE(changedColumns(before, after), changed);
        if (change == QLatin1String("price")) // a real 2000.0, written as a number
            QCOMPARE(after[5], QStringLiteral("harga real 323030302E30"));
        if (change == QLatin1String("remark")) {
            auto raw = openRaw();
            SQLite::Statement st(raw, "select length(keterangan) from aset");
            QVERIFY(st.executeStep());
            QCOMPARE(st.getColumn(0).getInt64(), (1 << 20) + 1);
        }
    }

    void unreadableDateIsPickedAgain()
    {
        fillTable();
        // Text that reads as no date.
        openRaw().exec("update aset set tglbeli = 'kemarin' where noidx = 2");
        const QStringList before = storedBytes(2);
        start();
        // The load warns once about the unreadable date.
        QCOMPARE(dialogs->requests.size(), size_t(1)); // the load's warning
        openEdit(2);
        // An unreadable date is shown empty, so a save asks for a date to be picked.
        QCOMPARE(field("edTglBeli")->text(), QString());
        FormAset->bbtnSimpanClick();
        QCOMPARE(dialogs->lastText(), QStringLiteral("Silahkan isi tanggal pebelian"));
        QCOMPARE(FormAset->focusWidget(), field("edTglBeli"));
        // The refused save wrote nothing.
        QCOMPARE(storedBytes(2), before);
        FormAset->edTglBeliDblClick();
        FormAset->bbtnSimpanClick();
        QCOMPARE(dialogs->requests.size(), size_t(2));
        QCOMPARE(changedColumns(before, storedBytes(2)), QStringList{"tglbeli"});
        // Column 4 of grid row 2 shows the date picked from the calendar.
        QCOMPARE(FormMain->Cells(4, 2), QStringLiteral("01/01/2019"));
    }

    void noKeyAfterTheLargestInteger()
    {
        fillTable();
        // The largest signed 64-bit value; the key after it does not exist.
        openRaw().exec("update aset set noidx = 9223372036854775807 where noidx = 3");
        start();
        openNew();
        // Opening New reports one error naming that key and proposes none.
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs->lastText().contains(QStringLiteral("9223372036854775807")),
                 qPrintable(dialogs->lastText()));
        QCOMPARE(field("ednoidx")->text(), QString()); // no negative key proposed
        fillNew(QStringLiteral("B-1"), QStringLiteral("S-9"));
        FormAset->bbtnSimpanClick();
        QCOMPARE(dialogs->requests.size(), size_t(2));
        QVERIFY(dialogs->lastText().contains(QStringLiteral("9223372036854775807")));
        QCOMPARE(ProgramUnderTest::rows().size(), 3);
    }

    void commandsOpenTheDialog()
    {
        fillTable();
        start();
        QString caption, user;
        bool visible = false;
        QTimer::singleShot(0, [&] {
            visible = FormAset->isVisible() && FormAset->isModal();
            caption = FormAset->windowTitle();
            user = field("edUser")->text();
            FormAset->close();
        });
        auto *grid = FormMain->findChild<QTableView *>("sgridData");
        FormMain->setRow(2);
        // A double-click on the grid opens the selected row, key 2 (Ani), in Edit mode.
        emit grid->doubleClicked(grid->model()->index(1, 2));
        QVERIFY(visible);
        QCOMPARE(caption, QStringLiteral("Aset - Edit"));
        QCOMPARE(user, QStringLiteral("Ani"));

        QString proposed;
        QTimer::singleShot(0, [&] {
            caption = FormAset->windowTitle();
            proposed = field("edNoAset")->text();
            FormAset->close();
        });
        // SpeedButton2 opens New mode with key 4 proposed.
        FormMain->findChild<QAbstractButton *>("SpeedButton2")->click();
        QCOMPARE(caption, QStringLiteral("Aset - Tambah"));
        QCOMPARE(proposed, QStringLiteral("4"));
    }
};

QTEST_MAIN(TestAsetDialog)
#include "tst_asetdialog.moc"
