/*
 * Drives the register and the entry dialog with key clicks only. Each shortcut must trigger its
 * action once, open the expected modal window or message, and leave the register's rows intact.
 * init gives every test a fresh work folder and dialog recorder, and each test calls start() to
 * write three assets and create the program, so no state carries over between tests. Modal windows
 * are handled by whenModal handlers registered before the key that opens them.
 */
#include "app/calendardialog.h"
#include "fixture.h"
#include "modaldialog.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

// The register and the entry dialog driven from the keyboard alone.
class TestKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<ProgramUnderTest> app;

    // Both helpers look the widget up by object name on every call, since the program is recreated
    // for each test.
    QTableView *grid() const { return FormMain->findChild<QTableView *>("sgridData"); }
    QLineEdit *search() const { return FormMain->findChild<QLineEdit *>("edCari"); }

    // Three assets, the main window shown and active so shortcuts apply.
    void start()
    {
        // Rows A-1 to A-3, named Barang1 to Barang3 and priced 1000, 2000 and 3000, are written
        // before the program is created.
        auto raw = openRaw();
        createAsetTable(raw);
        for (int i = 1; i <= 3; ++i) {
            const QByteArray no = "A-" + QByteArray::number(i);
            const QByteArray name = "Barang" + QByteArray::number(i);
            addRow(raw, i, "u", no.constData(), 2458484.5, name.constData(), 1000.0 * i, "s", "",
                   "1");
        }
        app = std::make_unique<ProgramUnderTest>();
        FormMain->show();
        FormMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FormMain));
    }

private slots:
    void init()
    {
        work = std::make_unique<WorkFolder>();
        dialogs = std::make_unique<DialogRecorder>(false);
    }
    // The program is destroyed before the recorder and the folder it was created after.
    void cleanup()
    {
        app.reset();
        dialogs.reset();
        work.reset();
    }

    void shortcutsRunTheirCommands_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("opened"); // caption of the modal window it opens
        QTest::addColumn<QString>("asked");  // start of the message it shows

        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ins adds") << "grid" << int(Qt::Key_Insert) << none << "MenuTambahAset"
                                  << "Aset - Tambah"
                                  << "";
        QTest::newRow("Ins adds from the search box")
            << "search" << int(Qt::Key_Insert) << none << "MenuTambahAset"
            << "Aset - Tambah"
            << "";
        QTest::newRow("Ctrl+N adds") << "search" << int(Qt::Key_N) << ctrl << "MenuTambahAset"
                                     << "Aset - Tambah"
                                     << "";
        QTest::newRow("F2 edits") << "grid" << int(Qt::Key_F2) << none << "MenuPerbaruiData"
                                  << "Aset - Edit"
                                  << "";
        // Return and keypad Enter on the grid both lead to the edit command; keypad Enter arrives
        // with KeypadModifier, as keys from the keypad carry it.
        QTest::newRow("Enter on the grid edits")
            << "grid" << int(Qt::Key_Return) << none << "MenuPerbaruiData"
            << "Aset - Edit"
            << "";
        QTest::newRow("keypad Enter on the grid edits")
            << "grid" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "MenuPerbaruiData"
            << "Aset - Edit"
            << "";
        // The test selects row 2, so the question names A-2 and Barang2.
        QTest::newRow("Del on the grid asks to delete")
            << "grid" << int(Qt::Key_Delete) << none << "MenuHapusData"
            << ""
            << "Akan menghapus aset nomor A-2 (Barang2)";
        QTest::newRow("Ctrl+P prints the list")
            << "grid" << int(Qt::Key_P) << ctrl << "MenuCetakDaftar"
            << ""
            << "Error while loading report";
    }
    void shortcutsRunTheirCommands()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, command);
        QFETCH(QString, opened);
        QFETCH(QString, asked);
        start();
        FormMain->setRow(2);
        QWidget *target = focus == QLatin1String("grid") ? static_cast<QWidget *>(grid())
                                                         : static_cast<QWidget *>(search());
        target->setFocus();
        // The spy exists before the key click, so the single trigger is counted.
        QSignalSpy triggered(app->action(command.toLatin1().constData()), &QAction::triggered);

        QString caption;
        // The handler must be in place before the click because the modal window blocks until
        // closed. It records the caption and closes the window so the click returns. Rows with no
        // modal never install it and leave caption empty.
        if (!opened.isEmpty())
            whenModal<QWidget>([&](QWidget *modal) {
                caption = modal->windowTitle();
                modal->close();
            });
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(triggered.count(), 1);
        QCOMPARE(caption, opened);
        if (asked.isEmpty()) {
            QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        } else {
            // Exactly one request, the delete question, and the answer it gets leaves the rows as
            // they were.
            QCOMPARE(dialogs->requests.size(), size_t(1));
            QVERIFY2(dialogs->lastText().startsWith(asked), qPrintable(dialogs->lastText()));
        }
        // Answered No: nothing was deleted.
        QCOMPARE(FormMain->RowCount(), 4);
    }

    // Ctrl+F readies a new search without running one; Enter runs it.
    void ctrlFSelectsTheSearchText()
    {
        start();
        // The old text must end up selected, so that typing afterwards replaces it.
        search()->setText(QStringLiteral("Barang9"));
        grid()->setFocus();
        QSignalSpy searched(app->action("MenuCari"), &QAction::triggered);
        // Ctrl+F is sent to the grid, so the shortcut itself must move focus to the search box.
        QTest::keyClick(grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), search());
        QCOMPARE(search()->selectedText(), QStringLiteral("Barang9"));
        QCOMPARE(searched.count(), 0);
        // RowCount() reads 4 with all three assets listed, and 2 once the search below leaves one
        // match.
        QCOMPARE(FormMain->RowCount(), 4);

        // Typing over the selection replaces it: the text is exactly Barang2, not Barang9Barang2.
        QTest::keyClicks(search(), QStringLiteral("Barang2"));
        QCOMPARE(search()->text(), QStringLiteral("Barang2"));
        QTest::keyClick(search(), Qt::Key_Return);
        QCOMPARE(searched.count(), 1);
        QCOMPARE(FormMain->RowCount(), 2);
        QCOMPARE(FormMain->Cells(5, 1), QStringLiteral("Barang2"));
    }

    void calendarOpensFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Down alone") << int(Qt::Key_Down) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << int(Qt::ControlModifier) << false;
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
    }
    void calendarOpensFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        start();
        int shown = 0;
        // Counts calendar openings and accepts a fixed day, which the field must then show day
        // first, with slashes.
        dialogs->calendar = [&](QDate *date) {
            ++shown;
            *date = QDate(2024, 3, 5);
            return true;
        };
        FormAset->setMode(TFormAset::Mode::New);
        FormAset->show();
        QLineEdit *date = app->asetField("edTglBeli");
        // The tooltip must name the double click and each keyboard way of opening the calendar.
        for (const char *hint : {"Klik dua kali", "F4", "Alt+Panah Bawah", "Spasi"})
            QVERIFY2(date->toolTip().contains(QLatin1String(hint)), hint);
        date->setFocus();
        QTest::keyClick(date, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(shown, opens ? 1 : 0);
        // When the calendar stays shut the field stays empty, so the letter a is not typed into it
        // either.
        QCOMPARE(date->text(), opens ? QStringLiteral("05/03/2024") : QString());
        FormAset->close();
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
