/*
 * Checks that each filtered line edit keeps only its allowed characters however text arrives,
 * while editing keys, undo and the length limit still work. One program and database, built in
 * initTestCase, serve every data row. editsAndInsertions finds the field across the three windows,
 * activates its window and seeds the text with a cursor or a full selection. It then drives keys,
 * Ctrl+V, the context menu's Paste or a drop through the helpers, and checks the resulting text,
 * cursor and selection.
 */
#include "fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// How text comes into a field.
enum class Way { Keys, Paste, MenuPaste, Drop };
// Registers Way with Qt's meta-type system so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Way)

// Every filtered field of the program, on its real window: the search box,
// the entry dialog's fields and the label dialog's number fields. Whichever
// way text comes in (typed, pasted by key or menu, dropped) it is held to the
// field's key set, and the editing keys always work.
class TestInputFilter : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Records the message and input requests the program makes; editsAndInsertions empties it
    // before each row and expects it to stay empty.
    std::unique_ptr<DialogRecorder> dialogs;
    // Created after the database rows are written, and reset first in cleanupTestCase, in the
    // reverse of creation order.
    std::unique_ptr<ProgramUnderTest> app;

    // Searches the main window, then the entry dialog, then the label dialog, and returns the
    // first match; a name found in none gives nullptr, which editsAndInsertions rejects with
    // QVERIFY.
    static QLineEdit *field(const QString &name)
    {
        for (QWidget *window : {static_cast<QWidget *>(FormMain), static_cast<QWidget *>(FormAset),
                                static_cast<QWidget *>(FormCetBar)})
            if (auto *edit = window->findChild<QLineEdit *>(name))
                return edit;
        return nullptr;
    }

    // A key as Qt delivers it on Linux, shortcuts first.
    static void key(QLineEdit *target, int code)
    {
        // A code packs key and modifiers into one int; for Ctrl+V the mask splits it into
        // Qt::Key_V and Qt::ControlModifier.
        const auto key = Qt::Key(code & ~Qt::KeyboardModifierMask);
        const auto modifiers = Qt::KeyboardModifiers(code & Qt::KeyboardModifierMask);
        QString text;
        // The text is what the key would type: Delete, Backspace and Return carry their control
        // characters, and Ctrl+letter gives its control code (Ctrl+V: 0x56 - 0x41 + 1 = 22). A
        // plain letter gives its lower case, printable ASCII gives itself (Key_7 gives '7'), and
        // keys such as End or the arrows give no text.
        if (key == Qt::Key_Delete)
            text = QChar(0x7f);
        else if (key == Qt::Key_Backspace)
            text = QChar(0x08);
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            text = QChar(0x0d);
        else if (key >= Qt::Key_A && key <= Qt::Key_Z)
            text = modifiers & Qt::ControlModifier ? QString(QChar(key - Qt::Key_A + 1))
                                                   : QString(QChar(key).toLower());
        else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
            text = QChar(key);
        QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
    }

    static void pasteFromContextMenu(QLineEdit *target)
    {
        // Queued with zero delay, the handler runs only once events are processed, after the
        // context-menu event has put the menu up. It picks the entry whose text ends in a tab
        // followed by the paste shortcut, so the menu's wording does not matter, then closes the
        // menu.
        QTimer::singleShot(0, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            const QString pasteKeys = QKeySequence(QKeySequence::Paste).toString();
            for (QAction *action : menu->actions())
                if (!pasteKeys.isEmpty() && action->text().endsWith(u'\t' + pasteKeys))
                    action->trigger();
            menu->close();
        });
        // The press point, 5 px into the field, is given both in widget and in global coordinates,
        // as QContextMenuEvent takes both.
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        // QTRY_VERIFY keeps processing events until no popup is open, which lets the queued
        // handler run and close the menu before the row's checks.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // Dragged in from elsewhere and let go past the end of the text.
    static void drop(QLineEdit *target, const QString &text)
    {
        // The MIME data lives on the stack for the whole function, outliving both events, which
        // only point to it.
        QMimeData mime;
        mime.setText(text);
        // 3 px from the right edge and halfway down, so the drop lands after the last character:
        // "Meja" with " 2/B" dropped becomes "Meja 2B", and "1" with "x2" becomes "12".
        const QPoint at(target->width() - 3, target->height() / 2);
        // The enter event and the drop must both be accepted, or the drop would never reach the
        // field's text.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        QVERIFY(dropped.isAccepted());
    }

private slots:
    // Writes two assets before the program starts, then shows the main window, the entry dialog in
    // New mode and the label dialog, so that every field can be found and focused.
    void initTestCase()
    {
        work = std::make_unique<WorkFolder>();
        {
            // raw lives only inside this block, so it is gone before ProgramUnderTest is created.
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "Budi", "A-1", 2458484.5, "Meja", 1000, "S-1", "", "1");
            addRow(raw, 2, "Ani", "A-2", 2458484.5, "Kursi", 2000, "S-2", "", "1");
        }
        dialogs = std::make_unique<DialogRecorder>(false);
        app = std::make_unique<ProgramUnderTest>();
        FormMain->show();
        FormAset->setMode(TFormAset::Mode::New);
        FormAset->show();
        FormCetBar->show();
    }
    void cleanupTestCase()
    {
        app.reset();
        dialogs.reset();
        work.reset();
    }

    // One row per field and case, named "field: case"; text fields start from "Meja" and number
    // fields from "12", and single-field rows follow.
    void editsAndInsertions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor"); // -1: all of it selected
        QTest::addColumn<Way>("way");
        QTest::addColumn<QList<int>>("keys");  // key | modifiers
        QTest::addColumn<QString>("inserted"); // clipboard or dragged text
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursorAfter"); // -1: not checked

        const QList<int> none;
        // Ctrl+Z packed the same way key() unpacks it.
        const int undo = int(Qt::ControlModifier) | Qt::Key_Z;
        const QStringList textFields{"edCari",       "edNoAset",   "edUser",
                                     "edNamaBarang", "edNoSerial", "edKeterangan"};
        const QStringList digitFields{"edHarga", "edtinggi", "edLebar", "edSpasi"};

        for (const QString &f : textFields + digitFields) {
            const bool digits = digitFields.contains(f);
            const QByteArray n = f.toLatin1() + ": ";
            // The label dialog's fields take three characters.
            const QString start = digits ? QStringLiteral("12") : QStringLiteral("Meja");
            // Starts a row named after the field and the case, with the field's name already in
            // its first column.
            auto row = [&](const char *what) -> QTestData & {
                return QTest::newRow((n + what).constData()) << f;
            };

            // Delete at 0 removes the first character: "Meja" becomes "eja", and "12" becomes "2".
            row("Delete") << start << 0 << Way::Keys << QList<int>{Qt::Key_Delete} << QString()
                          << start.mid(1) << 0;
            row("Backspace") << start << int(start.size()) << Way::Keys
                             << QList<int>{Qt::Key_Backspace} << QString() << start.chopped(1)
                             << int(start.size() - 1);
            // Right, Right, Left leaves the cursor at 1, so Delete removes the second character,
            // giving "Mja" or "1".
            row("arrows then Delete")
                << start << 0 << Way::Keys
                << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Delete}
                << QString() << (digits ? "1" : "Mja") << 1;
            // From 1: End then Backspace gives "Mej", and Home then Delete gives "ej"; for "12"
            // the same steps leave the field empty.
            row("End, Backspace, Home, Delete")
                << start << 1 << Way::Keys
                << QList<int>{Qt::Key_End, Qt::Key_Backspace, Qt::Key_Home, Qt::Key_Delete}
                << QString() << (digits ? "" : "ej") << 0;
            row("Shift+End selects, Backspace deletes")
                << start << 1 << Way::Keys
                << QList<int>{int(Qt::ShiftModifier) | Qt::Key_End, Qt::Key_Backspace} << QString()
                << start.left(1) << 1;
            if (f != QLatin1String("edCari")) // where Enter searches
                row("Enter changes nothing")
                    << start << 1 << Way::Keys << QList<int>{Qt::Key_Return} << QString() << start
                    << 1;
            // Only the refused characters are dropped, not the whole paste: "Ruang/1" goes in as
            // "Ruang1" (cursor 6) and "4.5" as "45" (cursor 2).
            row("Ctrl+V over the selection")
                << start << -1 << Way::Paste << none << (digits ? "4.5" : "Ruang/1")
                << (digits ? "45" : "Ruang1") << (digits ? 2 : 6);
            // Every pasted character is refused, so the seed text and its full selection must both
            // remain.
            row("Ctrl+V keeping nothing changes nothing")
                << start << -1 << Way::Paste << none << (digits ? "a,-" : "/.'") << start << -1;
            // Room for two more characters, which the field's length limit
            // would otherwise take before the key set.
            const QString shorter = digits ? QStringLiteral("1") : start;
            // Pasted at the end: "Meja" plus "(B)/2" gives "Meja(B)2" with the cursor at 8, and
            // "1" plus ".2" gives "12".
            row("paste from the context menu")
                << shorter << int(shorter.size()) << Way::MenuPaste << none
                << (digits ? ".2" : "(B)/2") << (digits ? "12" : "Meja(B)2") << (digits ? 2 : 8);
            row("drop") << shorter << 0 << Way::Drop << none << (digits ? "x2" : " 2/B")
                        << (digits ? "12" : "Meja 2B") << (digits ? 2 : 7);
            // Text the program put there is the user's to edit, not the key set's.
            const QString stored = digits ? QStringLiteral("1.") : QStringLiteral("Ruang/1");
            // Typing 7 and . after "1." or "Ruang/1" adds only the 7; the dot or slash already
            // there stays.
            row("typing after the program's text")
                << stored << int(stored.size()) << Way::Keys
                << QList<int>{Qt::Key_7, Qt::Key_Period} << QString() << stored + "7"
                << int(stored.size() + 1);
            // mark is the index of the stored character the key set refuses: 1 in "1." and 5 in
            // "Ruang/1".
            const int mark = int(stored.indexOf(digits ? u'.' : u'/'));
            // Delete removes that character, and Ctrl+Z must restore it, so undo is not held to
            // the key set.
            row("undo brings back the program's text")
                << stored << mark << Way::Keys << QList<int>{Qt::Key_Delete, undo} << QString()
                << stored << -1;
        }
        // clang-format off
        QTest::newRow("edHarga: grouped price pasted")
            << "edHarga" << "" << 0 << Way::Paste << none << "12.500.000"
            << "12500000" << 8;
        QTest::newRow("edHarga: price pasted over a selection")
            << "edHarga" << "75" << -1 << Way::Paste << none << "Rp 1.250" << "1250" << 4;
        // The newline is removed like any other refused character, which joins the two serials.
        QTest::newRow("edNoSerial: serial across lines")
            << "edNoSerial" << "" << 0 << Way::Paste << none << "SN-1\nSN-2" << "SN-1SN-2" << 8;
        // Letters, digits, spaces and parentheses pass, while the comma and the final full stop
        // are removed: 18 characters are left.
        QTest::newRow("edKeterangan: the text set keeps its punctuation")
            << "edKeterangan" << "" << 0 << Way::Paste << none << "Lantai 2, (ruang 3)."
            << "Lantai 2 (ruang 3)" << 18;
        // "1.250,00" filters to "125000", which goes in between the 9 and the 0 at cursor 1:
        // "91250000", cursor 1 + 6 = 7.
        QTest::newRow("edHarga: context menu in the middle")
            << "edHarga" << "90" << 1 << Way::MenuPaste << none << "1.250,00" << "91250000" << 7;
        // x makes "Ruang/1x"; Ctrl+A and Delete clear it, and Ctrl+Z brings back the whole text,
        // stored slash included.
        QTest::newRow("edNamaBarang: undo of a clearing brings back what the field held")
            << "edNamaBarang" << "Ruang/1" << 7 << Way::Keys
            << QList<int>{Qt::Key_X, int(Qt::ControlModifier) | Qt::Key_A, Qt::Key_Delete, undo}
            << QString() << "Ruang/1x" << -1;
        // All four digits pass the key set, but the field keeps only three: "456", cursor 3.
        QTest::newRow("edtinggi: paste past the length limit")
            << "edtinggi" << "" << 0 << Way::Paste << none << "4567" << "456" << 3;
        // clang-format on
    }
    void editsAndInsertions()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(Way, way);
        QFETCH(QList<int>, keys);
        QFETCH(QString, inserted);
        QFETCH(QString, text);
        QFETCH(int, cursorAfter);

        QLineEdit *target = field(name);
        QVERIFY(target);
        QWidget *window = target->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        target->setFocus();
        // setText puts the seed in without typing it, which is how the rows get text the key set
        // would refuse, such as "1.".
        target->setText(start);
        if (cursor < 0)
            target->selectAll();
        else
            target->setCursorPosition(cursor);
        // Baselines are taken after seeding and before any input: the emptied recorder, the row
        // count and a spy on the search action. Any command that the input sets off then shows up
        // in the checks below.
        dialogs->requests.clear();
        const int rows = FormMain->RowCount();
        QSignalSpy searched(app->action("MenuCari"), &QAction::triggered);

        switch (way) {
        case Way::Keys:
            for (int code : keys)
                key(target, code);
            break;
        case Way::Paste:
            // Ctrl+V reads the system clipboard, so the row's text is placed there first.
            QGuiApplication::clipboard()->setText(inserted);
            key(target, int(Qt::ControlModifier) | Qt::Key_V);
            break;
        case Way::MenuPaste:
            QGuiApplication::clipboard()->setText(inserted);
            pasteFromContextMenu(target);
            break;
        case Way::Drop:
            drop(target, inserted);
            break;
        }

        QCOMPARE(target->text(), text);
        if (cursorAfter >= 0)
            QCOMPARE(target->cursorPosition(), cursorAfter);
        // With the whole field selected and the text unchanged, the selection must still cover it,
        // so the refused paste did not touch the field at all.
        if (cursor < 0 && text == start) // not even the selection was replaced
            QCOMPARE(target->selectedText(), start);
        // No command ran: Delete in the search box deletes no asset, Enter
        // in a dialog neither saves nor prints, and editing never searches.
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QVERIFY(window->isVisible());
        QCOMPARE(searched.count(), 0);
        QCOMPARE(FormMain->RowCount(), rows);
    }
};

QTEST_MAIN(TestInputFilter)
#include "tst_inputfilter.moc"
