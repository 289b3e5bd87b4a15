/*
 * Checks the program's desktop behaviour under Qt Test: a second program on the same register that
 * may only read, remembered and clamped window places, money columns wide enough for their text,
 * file boxes that keep their folder, keyboard habits and access letters, refused-key hints, cancel
 * questions, the price in words, the calendar, the manual, undo, the import window, the label
 * dialog and typed dates. Most slots create a scratch folder and sample register, then a
 * DialogRecorder before the program so that every message box, notice and file box from start-up
 * on is captured and answered. The two-argument ProgramUnderTest start is used where a test needs
 * what the previous start saved in QSettings. writers and enabled find the commands marked as
 * writing and read their state whether they are actions or widgets.
 */
#include "app/calendardialog.h"
#include "app/formbantuan.h"
#include "app/formcetbar.h"
#include "app/formfiskal.h"
#include "app/formmain.h"
#include "core/formats.h"
#include "core/impordata.h"
#include "fixture.h"
#include "modaldialog.h"
#include "sampleassets.h"
#include "ui/dialogs.h"
#include "ui/layar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <memory>

// What makes the program a desktop program a clerk is at home in: a second
// program on the same register only reads it, and the window speaks up.
class TestDesktop : public QObject
{
    Q_OBJECT

    // Every command marked as one that writes.
    static QList<QObject *> writers(QWidget *window)
    {
        // findChildren searches all descendants; an object without the menulis property gives an
        // invalid variant whose toBool() is false, so only objects marked true are collected.
        QList<QObject *> out;
        const auto objects = window->findChildren<QObject *>();
        for (QObject *o : objects)
            if (o->property("menulis").toBool())
                out << o;
        return out;
    }
    // Actions and widgets each carry their own enabled state with no common base that exposes it,
    // hence the cast to each in turn.
    static bool enabled(QObject *o)
    {
        if (auto *a = qobject_cast<QAction *>(o))
            return a->isEnabled();
        return qobject_cast<QWidget *>(o)->isEnabled();
    }

    // Found anew on each call by object name inside the main window.
    static QTableView *grid() { return FormMain->findChild<QTableView *>("sgridData"); }

private slots:
    // The first program writes; a second one on the same file is told so,
    // disables every writing command and says "hanya baca" in its caption.
    // Once the first has ended, the next program writes again.
    void secondProgramOnlyReads()
    {
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        // Held by pointer so the first program can be ended mid-test with reset() while the test
        // goes on.
        auto first = std::make_unique<ProgramUnderTest>();
        QVERIFY(dialogs.requests.empty());
        QVERIFY(!FormMain->windowTitle().contains(QStringLiteral("hanya baca")));
        // Each of these commands must carry the marker, or writers() would skip it and the
        // disabled check below would pass without ever testing it.
        const QStringList names = {"MenuTambahAset",  "SpeedButton2",         "MenuPerbaruiData",
                                   "MenuHapusData",   "MenuDataFiskal",       "MenuIdentitas",
                                   "MenuImporData",   "MenuPulihkanCadangan", "MenuPulihkanAset",
                                   "MenuPrinterLabel"};
        QStringList marked;
        for (QObject *o : writers(FormMain))
            marked << o->objectName();
        for (const QString &name : names)
            QVERIFY2(marked.contains(name), qPrintable(name));

        // A second program in the same process on the same register; its busy timeout is set
        // before FormShow, which opens the register and gives the one warning recorded next.
        Program second;
        second.dmAset().DBCon.BusyTimeoutMs = 200;
        second.FormMain().FormShow();
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QCOMPARE(dialogs.requests[0].kind, Dialogs::Kind::Warning);
        // There is exactly one request, so the second program asks nothing else while starting;
        // its text says the file is open in another copy.
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("dibuka oleh KORVAT lain")),
                 qPrintable(dialogs.lastText()));
        QVERIFY(second.FormMain().windowTitle().endsWith(QStringLiteral("(hanya baca)")));
        QVERIFY(second.FormMain().hanyaBaca());
        QCOMPARE(second.FormMain().RowCount(), 5); // it reads the list
        // Every marked command of the second program is disabled, not only the ones named above.
        for (QObject *o : writers(&second.FormMain()))
            QVERIFY2(!enabled(o), qPrintable(o->objectName()));
        // Reading commands stay.
        QVERIFY(second.FormMain().findChild<QAction *>("MenuCetakDaftar")->isEnabled());
        QVERIFY(second.FormMain().findChild<QAction *>("MenuEksporData")->isEnabled());
        // The first still writes.
        QVERIFY(first->action("MenuTambahAset")->isEnabled());
        QVERIFY(!FormMain->hanyaBaca());

        // Ending the first program frees the register, so a program started after it writes again
        // and has its normal caption.
        first.reset();
        ProgramUnderTest next;
        QVERIFY(!FormMain->hanyaBaca());
        QVERIFY(!FormMain->windowTitle().contains(QStringLiteral("hanya baca")));
        QVERIFY(next.action("MenuTambahAset")->isEnabled());
    }

    // The main window's place, size and column widths come back at the next
    // start; a maximised window comes back maximised.
    void windowIsRemembered()
    {
        WorkFolder work;
        DialogRecorder dialogs;
        writeSampleRegister();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // A place inside the available area, offset from its corner and half its size, so clamping
        // at the next start leaves it as it is.
        const QRect place(area.left() + 40, area.top() + 60, area.width() / 2, area.height() / 2);
        {
            ProgramUnderTest app;
            QVERIFY(!FormMain->isMaximized());
            FormMain->setGeometry(place);
            // Two column widths unlike the designed ones, so their return proves they were saved.
            grid()->setColumnWidth(AsetGridModel::ColNamaBarang, 233);
            grid()->setColumnWidth(AsetGridModel::ColUser, 71);
            // Closing the window is what stores its place, size and column widths.
            FormMain->close();
        }
        {
            // Loaded and Kept start again with the settings just saved instead of fresh ones.
            ProgramUnderTest app(ProgramUnderTest::Loaded, ProgramUnderTest::Kept);
            QCOMPARE(FormMain->geometry(), place);
            QCOMPARE(grid()->columnWidth(AsetGridModel::ColNamaBarang), 233);
            QCOMPARE(grid()->columnWidth(AsetGridModel::ColUser), 71);
            QCOMPARE(grid()->columnWidth(AsetGridModel::ColNoIdx), 0); // still hidden
            FormMain->showMaximized();
            // Maximising is completed by the window system, so the state is polled until it shows.
            QTRY_VERIFY(FormMain->isMaximized());
            FormMain->close();
        }
        {
            ProgramUnderTest app(ProgramUnderTest::Loaded, ProgramUnderTest::Kept);
            // The maximised state comes back from the saved settings, without any call at this
            // start.
            QVERIFY(FormMain->windowState() & Qt::WindowMaximized);
        }
        // Fresh settings: the designed first start.
        ProgramUnderTest fresh;
        QVERIFY(!(FormMain->windowState() & Qt::WindowMaximized));
        // 174 is the designed width of the name column at a first start.
        QCOMPARE(grid()->columnWidth(AsetGridModel::ColNamaBarang), 174);
    }

    // A window bigger than the screen or off it is brought inside, with room
    // for its frame; one that fits stays as it is.
    void clampedToScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("expected");
        const QRect area(0, 0, 910, 512); // 1366x768 at 150 %, no panel
        QTest::newRow("fits") << QRect(100, 50, 600, 400) << QRect(100, 50, 600, 400);
        // The frame takes 8 pixels left, right and below and 40 above, so 940x548 is cut to 910 -
        // 16 = 894 by 512 - 48 = 464 and placed at (8, 40).
        QTest::newRow("too big") << QRect(255, 78, 940, 548) << QRect(8, 40, 894, 464);
        // 800 + 300 + 8 passes 910, so x becomes 910 - 8 - 300 = 602; y and size stay.
        QTest::newRow("off right") << QRect(800, 50, 300, 200) << QRect(602, 50, 300, 200);
        // Moved to the frame's margins, x 8 and y 40, keeping its size.
        QTest::newRow("off left, above") << QRect(-500, -300, 300, 200) << QRect(8, 40, 300, 200);
        // Wholly outside: x = 910 - 8 - 400 = 502 and y = 512 - 8 - 300 = 204, the nearest place
        // that keeps the frame inside.
        QTest::newRow("other screen") << QRect(3000, 2000, 400, 300) << QRect(502, 204, 400, 300);
    }
    void clampedToScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, expected);
        // Repeated here because the rows carry only the window and its expected place.
        const QRect area(0, 0, 910, 512);
        const QRect got = Layar::clamp(window, area);
        QCOMPARE(got, expected);
        // Whatever the row, the result with its frame added (8 at left, right and bottom, 40 at
        // top) lies within the area.
        QVERIFY(area.contains(got.adjusted(-8, -40, 8, 8)));
    }

    // A window saved on a screen that is gone opens inside this one.
    void savedPlaceOffScreenComesBack()
    {
        WorkFolder work;
        DialogRecorder dialogs;
        writeSampleRegister();
        // Clearing first makes the off-screen geometry the only saved value this start reads.
        QSettings().clear();
        QSettings().setValue(QStringLiteral("jendela/utama/geometri"),
                             QRect(5000, 4000, 3000, 2000));
        // Kept, so the geometry written above is loaded rather than replaced by fresh settings.
        ProgramUnderTest app(ProgramUnderTest::Loaded, ProgramUnderTest::Kept);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // On failure the message gives the window's place and size as x,y wxh.
        QVERIFY2(area.contains(FormMain->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(FormMain->x())
                                                                     .arg(FormMain->y())
                                                                     .arg(FormMain->width())
                                                                     .arg(FormMain->height())));
    }

    // A building of 2.750.000.000 shows whole in every money column, and
    // every header whole.
    void moneyNeverCut_data()
    {
        QTest::addColumn<double>("harga");
        // 2750000000, its negative and 999999999999 give the widest money texts the columns must
        // hold.
        QTest::newRow("building") << 2750000000.0;
        QTest::newRow("negative") << -2750000000.0;
        QTest::newRow("largest") << 999999999999.0;
    }
    void moneyNeverCut()
    {
        QFETCH(double, harga);
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // The building is key 1 and so grid row 1, the row whose cells are measured below; a
            // second row of 350000 sits under it.
            addRow(raw, 1, "Kantor", "G-1", 2458484.5, "Gedung kantor", harga, "-", "", "1");
            addRow(raw, 2, "Budi", "M-1", 2458484.5, "Meja", 350000, "S-1", "", "1");
        }
        DialogRecorder dialogs;
        ProgramUnderTest app;
        QTableView *g = grid();
        const QFontMetrics metrics(g->font());
        // Per side the item view keeps the focus-frame margin plus one pixel, so twice that is
        // added to the text's width.
        const int margin =
            2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int c : {AsetGridModel::ColHarga, AsetGridModel::ColDepresiasi1,
                      AsetGridModel::ColDepresiasi2, AsetGridModel::ColDepresiasi3,
                      AsetGridModel::ColDepresiasi4, AsetGridModel::ColDepresiasi5}) {
            const QString text = FormMain->Cells(c, 1);
            // One pixel of the column is not counted toward the text; the failure message gives
            // the column, its text and its width.
            QVERIFY2(
                g->columnWidth(c) - 1 >= metrics.horizontalAdvance(text) + margin,
                qPrintable(QStringLiteral("%1: %2 in %3").arg(c).arg(text).arg(g->columnWidth(c))));
        }
        // The price cell shows exactly the program's money format of the stored value, so the
        // widths were measured on that text.
        QCOMPARE(FormMain->Cells(AsetGridModel::ColHarga, 1), Formats::nilai(harga));
        // Every column from 1 on is at least as wide as its header needs; row 0 of Cells gives the
        // header text for the failure message.
        for (int c = 1; c < AsetGridModel::ColumnCount; ++c)
            QVERIFY2(g->columnWidth(c) >= g->horizontalHeader()->sectionSizeHint(c),
                     qPrintable(FormMain->Cells(c, 0)));
        // The book-value headers say what they hold.
        QVERIFY(g->model()
                    ->headerData(AsetGridModel::ColDepresiasi3, Qt::Horizontal, Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("akhir tahun ke-3")));
    }

    // Each kind of file box starts in the folder it was last used in; a
    // proposed name keeps its name there.
    void fileBoxRemembersItsFolder()
    {
        // No folder is remembered yet for any kind of box.
        QSettings().clear();
        QTemporaryDir usb;
        DialogRecorder dialogs;
        // The single queued answer puts the first export box's choice in the temporary folder,
        // which then becomes that kind of box's folder.
        dialogs.fileAnswers << usb.filePath(QStringLiteral("x.csv"));
        Dialogs::SaveFileName(nullptr, QStringLiteral("Ekspor Data"), QStringLiteral("daftar.csv"),
                              QStringLiteral("CSV (*.csv)"));
        // Nothing was remembered at the first box, so its proposed name is passed on as given.
        QCOMPARE(dialogs.files.back().defaultText, QStringLiteral("daftar.csv"));
        Dialogs::SaveFileName(nullptr, QStringLiteral("Ekspor Data"),
                              QStringLiteral("/lain/daftar.csv"), QStringLiteral("CSV (*.csv)"));
        // A proposed path in another folder keeps its file name but is moved into the remembered
        // folder.
        QCOMPARE(dialogs.files.back().defaultText, QDir(usb.path()).filePath("daftar.csv"));
        // Another kind of box is not moved.
        Dialogs::SaveFileName(nullptr, QStringLiteral("Cadangkan Data"), QStringLiteral("a.sdb"),
                              QStringLiteral("(*.sdb)"));
        // Kinds are told apart by the box title, so the backup box proposes its name unchanged.
        QCOMPARE(dialogs.files.back().defaultText, QStringLiteral("a.sdb"));
    }

    // The fiscal window on a screen too short for it: its fields scroll,
    // Simpan and Batal stay whole inside it.
    void fiscalWindowKeepsItsButtons()
    {
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        const AsetRecord aset = dmAset->ReadAset(1);
        // Built directly on the stored asset with key 1 and its price as a whole number; the
        // remaining arguments are left empty.
        TFormFiskal form(FormMain, *dmAset, aset, qint64(aset.harga), std::nullopt, {}, {});
        // 300 pixels is too short for all the fields, which puts the scroll area to use.
        form.resize(560, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *scroll = form.findChild<QScrollArea *>(QStringLiteral("gulirIsi"));
        QVERIFY(scroll);
        QVERIFY(scroll->widget()->isAncestorOf(form.findChild<QWidget *>("cbxKelompok")));
        QVERIFY(scroll->widget()->isAncestorOf(form.findChild<QWidget *>("sgridJadwal")));
        // Both buttons are shown outside the scroll area and lie wholly inside the form's
        // rectangle, compared in form coordinates.
        for (const char *name : {"bbtnSimpan", "bbtnBatal"}) {
            auto *button = form.findChild<QPushButton *>(name);
            QVERIFY(button->isVisible());
            QVERIFY(!scroll->isAncestorOf(button));
            const QRect inForm(button->mapTo(&form, QPoint(0, 0)), button->size());
            QVERIFY2(form.rect().contains(inForm), name);
        }
        // A positive maximum proves the fields really overflow the height.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Only the height scrolls: the long check box text shows whole.
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        auto *semua = form.findChild<QWidget *>("cbxSemua");
        // The check box gets at least its preferred width, so its text is not cut.
        QVERIFY(semua->width() >= semua->sizeHint().width());
    }

    // F5 reloads, Escape in the search box clears it and reloads, a header
    // click sorts through the sort menu, Ctrl+Q quits.
    void desktopHabits()
    {
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        FormMain->show();
        // Shortcuts such as F5 act only in the active window, so the test waits for activation.
        QVERIFY(QTest::qWaitForWindowActive(FormMain));
        QCOMPARE(app.action("MenuKeluar")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

        // Emits the header's click signal directly; the matching sort item in the menu becomes
        // checked.
        grid()->horizontalHeader()->sectionClicked(AsetGridModel::ColNamaBarang);
        QVERIFY(app.action("MenuUrutNamaBarang")->isChecked());
        // With deleted assets hidden the deleted Kursi ergonomis is not listed, so Laptop "Pro" 14
        // comes first by name.
        QCOMPARE(FormMain->Cells(AsetGridModel::ColNamaBarang, 1),
                 QStringLiteral("Laptop \"Pro\" 14"));
        grid()->horizontalHeader()->sectionClicked(AsetGridModel::ColHarga);
        QVERIFY(app.action("MenuUrutHargaBeli")->isChecked());
        QVERIFY(!app.action("MenuUrutNamaBarang")->isChecked());
        grid()->horizontalHeader()->sectionClicked(AsetGridModel::ColKeterangan); // no such sort
        // A column without a sort leaves the previous sort checked.
        QVERIFY(app.action("MenuUrutHargaBeli")->isChecked());

        auto *search = FormMain->findChild<QLineEdit *>("edCari");
        search->setText(QStringLiteral("Meja"));
        // RowCount includes the header row, so 2 means the one asset whose name matches Meja.
        app.action("MenuCari")->trigger();
        QCOMPARE(FormMain->RowCount(), 2);
        // Escape clears the text and reloads the full list without MenuCari being triggered again.
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(search->text(), QString());
        QCOMPARE(FormMain->RowCount(), 5);

        {
            auto raw = openRaw();
            // Written straight to the file behind the program's back, so only a reload can show
            // it.
            addRow(raw, 9, "Baru", "Z-9", 2458484.5, "Kipas", 100, "S-9", "", "1");
        }
        QTest::keyClick(FormMain, Qt::Key_F5);
        // F5 on the main window reloads: one row more than before.
        QCOMPARE(FormMain->RowCount(), 6);
    }

    // Every menu item has an access letter of its own in its menu, and reads
    // as written once Qt's underline mark is taken away.
    void menusHaveAccessLetters()
    {
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        // Qt shows "&&" as a literal ampersand and a single & as the mark before the access
        // letter; doubles are parked as \x01 while the marks are removed and then put back, so
        // "A&&B &Cari" reads "A&B Cari".
        const auto shown = [](const QAction *a) {
            return QString(a->text())
                .replace(QStringLiteral("&&"), QStringLiteral("\x01"))
                .remove(u'&')
                .replace(u'\x01', u'&');
        };
        QCOMPARE(shown(app.action("MenuCari")), QStringLiteral("Cari Aset"));
        QCOMPARE(shown(app.action("MenuUrutTglPembelian")), QStringLiteral("Urut Tgl. Pembelian"));
        QCOMPARE(shown(app.action("MenuCetakBarcodeSampai")),
                 QStringLiteral("Cetak Barcode Aset Terpilih sampai.."));
        QCOMPARE(shown(app.action("MenuTentangProgram")), QStringLiteral("Tentang Program"));
        const auto *bar = FormMain->findChild<QMenuBar *>("MainMenu1");
        QVERIFY(bar);
        // Each top-level entry of the menu bar must own a menu; letters are compared within one
        // menu only.
        for (const QAction *title : bar->actions()) {
            QVERIFY(title->menu());
            // byLetter maps each access letter to every item using it; used is the set of letters
            // taken anywhere in this menu.
            QMultiHash<QChar, const QAction *> byLetter;
            QSet<QChar> used;
            for (const QAction *item : title->menu()->actions()) {
                if (item->isSeparator())
                    continue;
                const QString text = item->text();
                const qsizetype at = text.indexOf(u'&');
                // Each non-separator item needs a & followed by a letter; toLower makes F and f
                // the same letter.
                QVERIFY2(at >= 0 && at + 1 < text.size() && text[at + 1].isLetter(),
                         qPrintable(text));
                byLetter.insert(text[at + 1].toLower(), item);
                used.insert(text[at + 1].toLower());
            }
            // A letter is shared only by items that had none of their own
            // left, bar one: the File menu has more items than letters.
            for (const QChar letter : byLetter.uniqueKeys()) {
                // Counts the items sharing this letter whose text holds some other letter nobody
                // in the menu uses, so they could have taken that one instead.
                int withFreeLetter = 0;
                for (const QAction *item : byLetter.values(letter))
                    for (const QChar c : shown(item))
                        if (c.isLetter() && !used.contains(c.toLower())) {
                            ++withFreeLetter;
                            break;
                        }
                // A unique letter always passes; a shared one passes when at most one sharer had a
                // free letter, e.g. two items on p where only one also contains an unused z.
                QVERIFY2(byLetter.count(letter) == 1 || withFreeLetter <= 1,
                         qPrintable(QString(letter)));
            }
        }
        // Alt+F, then the letter of "Tambah Aset", opens the entry dialog.
        FormMain->show();
        QVERIFY(QTest::qWaitForWindowActive(FormMain));
        const QString tambah = app.action("MenuTambahAset")->text();
        // The letter after the & in Tambah Aset's text, so the test presses whichever letter that
        // item is given.
        const QChar letter = tambah[tambah.indexOf(u'&') + 1];
        bool opened = false;
        // Runs once Alt+F has opened the File menu; the inner timer is queued before the letter is
        // pressed, so it runs once the entry dialog is modal and closes it.
        QTimer::singleShot(0, [&] {
            QWidget *menu = QApplication::activePopupWidget();
            QVERIFY(menu);
            QTimer::singleShot(0, [&] {
                if (QWidget *dialog = QApplication::activeModalWidget()) {
                    // Only the entry dialog counts; any other modal widget is closed without
                    // setting opened.
                    opened = dialog->objectName() == QLatin1String("TFormAset");
                    dialog->close();
                }
            });
            // The char overload of keyClick sends the lowercase letter to the open menu.
            QTest::keyClick(menu, letter.toLower().toLatin1());
        });
        QTest::keyClick(FormMain, Qt::Key_F, Qt::AltModifier);
        // Polled because the menu and the dialog open through the event loop after the Alt+F key.
        QTRY_VERIFY(opened);
    }

    // A key the field's key set refuses is named at the field; the field
    // keeps its text, and an accepted key shows nothing.
    void refusedCharacterIsNamed_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<char>("key");
        QTest::addColumn<QString>("hint");
        QTest::newRow("slash in a text")
            << "edNamaBarang" << '/' << "Karakter '/' tidak dapat dipakai di kolom ini";
        QTest::newRow("dot in the price")
            << "edHarga" << '.' << "Karakter '.' tidak dapat dipakai di kolom ini";
        QTest::newRow("letter in the price")
            << "edHarga" << 'x' << "Karakter 'x' tidak dapat dipakai di kolom ini";
        QTest::newRow("accepted") << "edNamaBarang" << 'a' << "";
    }
    void refusedCharacterIsNamed()
    {
        QFETCH(QString, field);
        QFETCH(char, key);
        QFETCH(QString, hint);
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        FormAset->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormAset));
        // A tooltip left from an earlier row would make isVisible true before the key is pressed.
        QToolTip::hideText();
        auto *edit = app.asetField<QLineEdit>(field.toLatin1().constData());
        // Starting from "12" shows that a refused key leaves the text whole and an accepted one is
        // appended.
        edit->setText(QStringLiteral("12"));
        edit->setFocus();
        // A real key event, so the field's key set sees it as it would see typing.
        QTest::keyClick(edit, key);
        if (hint.isEmpty()) {
            QCOMPARE(edit->text(), QStringLiteral("12") + QChar::fromLatin1(key));
            QVERIFY(!QToolTip::isVisible());
        } else {
            QCOMPARE(edit->text(), QStringLiteral("12"));
            // The hint appears through the event loop, so it is polled; its text names the refused
            // character.
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), hint);
        }
        FormAset->hide();
    }

    // Escape, Batal or the close button with typed changes ask first; No
    // keeps the dialog and the text, Yes closes; untouched, it just closes.
    void cancelAsksBeforeThrowingAway_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("answer");
        // Three ways of closing times three cases gives nine rows; the untouched rows answer Yes
        // to a question that is never asked.
        for (const char *how : {"Escape", "Batal", "close"}) {
            QTest::addRow("%s, untouched", how) << how << false << true;
            QTest::addRow("%s, typed, keep", how) << how << true << false;
            QTest::addRow("%s, typed, discard", how) << how << true << true;
        }
    }
    void cancelAsksBeforeThrowingAway()
    {
        QFETCH(QString, how);
        QFETCH(bool, typed);
        QFETCH(bool, answer);
        WorkFolder work;
        writeSampleRegister();
        // The recorder answers every question with this value, true for Yes and false for No.
        DialogRecorder dialogs(answer);
        ProgramUnderTest app;
        FormMain->setRow(1);
        bool stillOpen = false;
        QString name;
        // Queued before the trigger below, it runs once the update dialog for row 1 is open and
        // modal.
        QTimer::singleShot(0, [&] {
            auto *edit = app.asetField<QLineEdit>("edNamaBarang");
            if (typed)
                edit->setText(QStringLiteral("Laptop baru"));
            if (how == QLatin1String("Escape"))
                QTest::keyClick(edit, Qt::Key_Escape);
            else if (how == QLatin1String("Batal"))
                FormAset->findChild<QPushButton *>("bbtnBatal")->click();
            else
                FormAset->close();
            // Read right after the closing attempt and before the hide below.
            stillOpen = FormAset->isVisible();
            name = edit->text();
            FormAset->hide(); // ends exec() without asking
        });
        app.action("MenuPerbaruiData")->trigger();
        // A question comes only when text was typed.
        QCOMPARE(dialogs.requests.size(), size_t(typed ? 1 : 0));
        if (typed)
            QCOMPARE(dialogs.requests[0].kind, Dialogs::Kind::Question);
        // The dialog stays open only when text was typed and the answer was No.
        QCOMPARE(stillOpen, typed && !answer);
        // The field holds the typed text whatever the answer; untouched it holds row 1's stored
        // name.
        QCOMPARE(name, typed ? QStringLiteral("Laptop baru") : QStringLiteral("Laptop \"Pro\" 14"));
        // Row 1 in the register is unchanged in all nine cases, so cancelling never saves.
        QCOMPARE(ProgramUnderTest::rows()[0],
                 QStringLiteral("1 A-001 Laptop \"Pro\" 14 12500000 1"));
    }

    // Beside the price, the number as it will be stored and in words: a
    // pasted "1.250.000,00" holds 125000000.
    void priceInWords_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("beside");
        QTest::addColumn<QString>("words");
        // Only digits survive the paste, so "1.250.000,00" becomes 125000000, shown grouped as Rp
        // 125.000.000 and then in words.
        QTest::newRow("grouped with cents")
            << "1.250.000,00"
            << "Rp 125.000.000"
            << "Rp 125.000.000 \u2014 seratus dua puluh lima juta rupiah";
        QTest::newRow("building") << "2750000000"
                                  << "Rp 2.750.000.000"
                                  << "Rp 2.750.000.000 \u2014 dua miliar tujuh ratus lima puluh "
                                     "juta rupiah";
        // An empty price leaves both labels empty.
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void priceInWords()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, beside);
        QFETCH(QString, words);
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        auto *harga = app.asetField<QLineEdit>("edHarga");
        harga->setFocus();
        harga->clear();
        harga->insert(pasted); // as a paste: the key set keeps the digits
        // lbHargaTeks shows the value as it will be stored; lbTerbilang repeats it followed by a
        // dash and the words.
        QCOMPARE(FormAset->findChild<QLabel *>("lbHargaTeks")->text(), beside);
        QCOMPARE(FormAset->findChild<QLabel *>("lbTerbilang")->text(), words);
    }

    // Enter after typing a year in the calendar shows that year and keeps
    // the calendar open; OK then hands back a day of it.
    void calendarTakesATypedYear()
    {
        int shownYear = 0;
        bool openAfterEnter = false;
        // The dialog opened by Execute below is driven from here while it is modal.
        whenModal<QWidget>([&](QWidget *dialog) {
            auto *calendar = dialog->findChild<QCalendarWidget *>();
            // qt_calendar_yearbutton and qt_calendar_yearedit are QCalendarWidget's own object
            // names for its year button and year spin box.
            calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"))->click();
            auto *year = calendar->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
            // Ctrl+A selects the shown year so the typed 2031 replaces 2026 instead of adding to
            // it.
            QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(year, QStringLiteral("2031"));
            QTest::keyClick(year, Qt::Key_Return);
            // Read before OK: Enter must show the year without closing the dialog.
            openAfterEnter = dialog->isVisible();
            shownYear = calendar->yearShown();
            // The first button of the box is clicked as OK; Execute returning true below shows the
            // dialog was accepted.
            dialog->findChild<QDialogButtonBox *>()->buttons().constFirst()->click();
        });
        CalendarDialog calendar;
        // Starts on 15 March 2026; only the year of the result is checked.
        calendar.Date = QDate(2026, 3, 15);
        QVERIFY(calendar.Execute(nullptr));
        QVERIFY(openAfterEnter);
        QCOMPARE(shownYear, 2031);
        QCOMPARE(calendar.Date.year(), 2031);
    }

    // F1 opens the manual shipped inside the program, pictures included;
    // F1 again brings the same window forward.
    void helpOpensTheManual()
    {
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        QAction *panduan = app.action("MenuPanduan");
        QCOMPARE(panduan->shortcut(), QKeySequence(Qt::Key_F1));
        panduan->trigger();
        // The manual is a child of the main window with object name FormBantuan.
        auto *help = FormMain->findChild<TFormBantuan *>(QStringLiteral("FormBantuan"));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        const QString text = help->browser()->toPlainText();
        // Each of these chapter titles appears in the text shown.
        for (const char *part :
             {"Memulai register", "Impor data", "Mencetak label", "Cadangkan dan pulihkan",
              "Daftar penyusutan fiskal", "Hanya baca"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        for (const char *picture :
             {"utama", "tambah-aset", "data-fiskal", "pratinjau-daftar", "cetak-barcode"}) {
            // Each picture loads from the program's Qt resources and is wider than 300 pixels.
            const QImage image(QStringLiteral(":/bantuan/gambar/%1.png").arg(picture));
            QVERIFY2(!image.isNull() && image.width() > 300, picture);
            // Pictures placed in the text appear in toPlainText as the object replacement
            // character.
            QVERIFY2(text.contains(QChar::ObjectReplacementCharacter), picture);
        }
        panduan->trigger();
        // Still one manual window after the second F1.
        QCOMPARE(FormMain->findChildren<TFormBantuan *>().size(), 1);
        help->close();
    }

    // Ctrl+Z takes back this session's newest edit, delete or undelete,
    // newest first, and the history records the undo.
    void undoTakesBackTheLastChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("said");
        QTest::newRow("edit") << "edit"
                              << "Perubahan aset nomor A-001 dibatalkan";
        QTest::newRow("delete") << "delete"
                                << "Penghapusan aset nomor A-001 dibatalkan";
        QTest::newRow("undelete") << "undelete"
                                  << "Pemulihan aset nomor A-003 dibatalkan";
    }
    void undoTakesBackTheLastChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, said);
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        // Snapshot of the stored row the change will touch: key 3 for the undelete, key 1
        // otherwise.
        const QStringList before = storedBytes(change == QLatin1String("undelete") ? 3 : 1);
        // No change yet in this session, so undo is off.
        QVERIFY(!app.action("MenuBatalkan")->isEnabled());
        QCOMPARE(app.action("MenuBatalkan")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        // Each change is made through the data module rather than a form, then Baca_Aset is called
        // with an empty string, after which undo must be on.
        if (change == QLatin1String("edit")) {
            AsetChanges c;
            c.namaaset = QStringLiteral("Laptop lama");
            c.harga = 9000000;
            c.tglbeli = QDate(2021, 2, 3);
            dmAset->UpdateAset(1, c);
        } else if (change == QLatin1String("delete")) {
            dmAset->DeleteAset(1);
        } else {
            // Status 1 marks an active asset, so this undeletes the deleted A-003.
            dmAset->setStatus(3, QStringLiteral("1"));
        }
        FormMain->Baca_Aset(QString());
        QVERIFY(app.action("MenuBatalkan")->isEnabled());
        app.action("MenuBatalkan")->trigger();
        // The undo asks nothing and reports through a single notice, the text in said.
        QVERIFY2(dialogs.requests.empty(), qPrintable(dialogs.lastText()));
        QCOMPARE(dialogs.notices.size(), size_t(1));
        QCOMPARE(dialogs.notices[0].first, said);
        // Every stored column of the row is back as it was.
        QCOMPARE(storedBytes(change == QLatin1String("undelete") ? 3 : 1), before);
        // Only one change was made, so nothing is left to undo.
        QVERIFY(!app.action("MenuBatalkan")->isEnabled());
        auto raw = openRaw();
        // The newest history row records the undo itself, with aksi batal.
        QCOMPARE(
            QString::fromStdString(
                raw.execAndGet("select aksi from riwayat order by id desc limit 1").getString()),
            QStringLiteral("batal"));
    }

    // A change made since (here by another program) wins: the undo is
    // refused, says why, and changes nothing.
    void undoRefusedWhenChangedSince()
    {
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        AsetChanges c;
        c.keterangan = QStringLiteral("dipindah");
        // This session's own edit, the change undo would take back.
        dmAset->UpdateAset(1, c);
        {
            // A second data module opened on the same file acts as another program: it renames the
            // same asset after the session's edit and goes out of scope at the block's end.
            TdmAset other;
            other.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            other.DBCon.Open();
            AsetChanges d;
            d.namaaset = QStringLiteral("Laptop rusak");
            other.UpdateAset(1, d);
        }
        FormMain->Baca_Aset(QString());
        // Snapshot after the other program's change, which the refused undo must keep.
        const QStringList now = storedBytes(1);
        app.action("MenuBatalkan")->trigger();
        QCOMPARE(dialogs.requests.size(), size_t(1));
        // A blocking error naming the asset and the kind of change, Ubah.
        QCOMPARE(dialogs.requests[0].kind, Dialogs::Kind::Error);
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("tidak dapat dibatalkan")) &&
                     dialogs.lastText().contains(QStringLiteral("A-001")) &&
                     dialogs.lastText().contains(QStringLiteral("Ubah")),
                 qPrintable(dialogs.lastText()));
        QCOMPARE(storedBytes(1), now);
        // No notice: the refusal is reported only by the error.
        QVERIFY(dialogs.notices.empty());
    }

    // The import window puts the problem first, says what it expects, and
    // saves a sample file that imports without a problem.
    void importWindowExplainsAndGivesASample()
    {
        WorkFolder work;
        writeSampleRegister();
        {
            QFile f(work.path(QStringLiteral("salah.csv")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // G-1 is valid with a building's price; G-2 has an unreadable date, so the window has
            // a problem to show.
            f.write("No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan\n"
                    "G-1;TU;31/01/2024;Gedung;2750000000;S-9;\nG-2;TU;kemarin;Pagar;1;S-10;\n");
        }
        DialogRecorder dialogs;
        ProgramUnderTest app;
        // The first answer is for the import file box, the second for where the sample is saved.
        dialogs.fileAnswers << work.path(QStringLiteral("salah.csv"))
                            << work.path(QStringLiteral("contoh.csv"));
        int problemAt = -1;
        QString help;
        bool hargaWhole = false;
        whenModal<QDialog>([&](QDialog *dialog) {
            auto *table = dialog->findChild<QTableView *>("tblImpor");
            // The problem column, logical 9, is moved to visual place 0.
            problemAt = table->horizontalHeader()->visualIndex(9);
            help = dialog->findChild<QLabel *>("lbPetunjuk")->text();
            // Row 0, column 5 is G-1's price; its column must fit the text plus 8 pixels.
            const QString harga = table->model()->index(0, 5).data().toString();
            hargaWhole = table->columnWidth(5) >= table->fontMetrics().horizontalAdvance(harga) + 8;
            // Saving the sample takes the second file answer; reject then closes the window
            // without importing.
            dialog->findChild<QPushButton *>("bbtnContoh")->click();
            dialog->reject();
        });
        app.action("MenuImporData")->trigger();
        QCOMPARE(problemAt, 0);
        // The hint shows both accepted date forms, an example price and the date column's name.
        for (const char *part : {"31/12/2024", "2024-12-31", "2.750.000.000", "Tgl. Pembelian"})
            QVERIFY2(help.contains(QLatin1String(part)), part);
        QVERIFY(hargaWhole);
        QCOMPARE(dialogs.notices.size(), size_t(1));
        QCOMPARE(dialogs.notices[0].first, QStringLiteral("Contoh disimpan: contoh.csv"));
        // The saved sample is read and checked against the register with the same importer: two
        // rows, no errors, no warnings, and row 1's price 3250000.
        ImporData sample;
        sample.read(work.path(QStringLiteral("contoh.csv")));
        sample.check(*dmAset);
        QCOMPARE(sample.size(), 2);
        QCOMPARE(sample.errorRows(), 0);
        QCOMPARE(sample.warningRows(), 0);
        QCOMPARE(sample.harga(1), 3250000.0);
    }

    // The label dialog keeps its choices for next time, names its units, and
    // closes with Tutup or with Escape from any of its fields.
    void labelDialogRemembersAndCloses()
    {
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        {
            ProgramUnderTest app;
            FormCetBar->show();
            // Values unlike the defaults, so their return after a restart proves they were stored.
            FormCetBar->findChild<QLineEdit *>("edtinggi")->setText(QStringLiteral("120"));
            FormCetBar->findChild<QLineEdit *>("edLebar")->setText(QStringLiteral("3"));
            FormCetBar->findChild<QLineEdit *>("edSpasi")->setText(QStringLiteral("2"));
            FormCetBar->findChild<QComboBox *>("cbxtipe")->setCurrentIndex(2);
            FormCetBar->findChild<QCheckBox *>("cbxJudulOtomatis")->setChecked(false);
            // Tutup hides the dialog.
            FormCetBar->findChild<QPushButton *>("bbtnTutup")->click();
            QVERIFY(!FormCetBar->isVisible());
        }
        // The Kept start reads the choices saved above.
        ProgramUnderTest app(ProgramUnderTest::Loaded, ProgramUnderTest::Kept);
        QCOMPARE(FormCetBar->findChild<QLineEdit *>("edtinggi")->text(), QStringLiteral("120"));
        QCOMPARE(FormCetBar->findChild<QLineEdit *>("edLebar")->text(), QStringLiteral("3"));
        QCOMPARE(FormCetBar->findChild<QLineEdit *>("edSpasi")->text(), QStringLiteral("2"));
        QCOMPARE(FormCetBar->findChild<QComboBox *>("cbxtipe")->currentIndex(), 2);
        QVERIFY(!FormCetBar->findChild<QCheckBox *>("cbxJudulOtomatis")->isChecked());
        // Each size field has a non-empty unit label.
        for (const char *unit : {"lbSatuanTinggi", "lbSatuanLebar", "lbSatuanSpasi"})
            QVERIFY2(!FormCetBar->findChild<QLabel *>(unit)->text().isEmpty(), unit);
        // The dialog is shown again for each field, and Escape with that field focused must close
        // it.
        for (const char *field :
             {"cbxtipe", "edtinggi", "edLebar", "edSpasi", "edJudul1", "cbxJudulOtomatis"}) {
            FormCetBar->show();
            QVERIFY(QTest::qWaitForWindowExposed(FormCetBar));
            auto *w = FormCetBar->findChild<QWidget *>(field);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY2(!FormCetBar->isVisible(), field);
        }
    }

    // The calendar opens from a button beside the date field, too.
    void calendarButtonBesideTheDate()
    {
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        // The recorder answers the calendar by setting 29 February 2024 and accepting.
        dialogs.calendar = [](QDate *date) {
            *date = QDate(2024, 2, 29);
            return true;
        };
        ProgramUnderTest app;
        auto *button = FormAset->findChild<QToolButton *>("btnKalender");
        QVERIFY(button);
        auto *date = app.asetField<QLineEdit>("edTglBeli");
        // The button lies right of the field and shares its top edge.
        QVERIFY(button->geometry().left() >= date->geometry().right());
        QCOMPARE(button->geometry().top(), date->geometry().top());
        button->click();
        // The chosen day is written into the field in the program's date format.
        QCOMPARE(date->text(), Formats::tanggal(QDate(2024, 2, 29)));
    }

    // A typed purchase date is saved as the day it names; a day that is
    // none is refused at the field.
    void typedDateIsSaved_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("a day") << "31/12/2024" << QDate(2024, 12, 31);
        QTest::newRow("leap day") << "29/02/2024" << QDate(2024, 2, 29);
        // 31 February is no day and is refused at save.
        QTest::newRow("no such day") << "31/02/2024" << QDate();
        // A two-digit year is refused as well.
        QTest::newRow("two-digit year") << "31/12/24" << QDate();
    }
    void typedDateIsSaved()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        WorkFolder work;
        writeSampleRegister();
        DialogRecorder dialogs;
        ProgramUnderTest app;
        // A new asset with the other fields filled, so only the date decides whether the save goes
        // through.
        FormAset->setMode(TFormAset::Mode::New);
        FormAset->show();
        QVERIFY(QTest::qWaitForWindowExposed(FormAset));
        app.asetField<QLineEdit>("edUser")->setText(QStringLiteral("Ani"));
        app.asetField<QLineEdit>("edNamaBarang")->setText(QStringLiteral("Lemari"));
        app.asetField<QLineEdit>("edHarga")->setText(QStringLiteral("1500000"));
        app.asetField<QLineEdit>("edNoSerial")->setText(QStringLiteral("L-1"));
        auto *date = app.asetField<QLineEdit>("edTglBeli");
        date->setFocus();
        QTest::keyClicks(date, typed);
        // The field takes every typed character; the date is judged only at save.
        QCOMPARE(date->text(), typed);
        FormAset->bbtnSimpanClick();
        if (stored.isValid()) {
            QVERIFY2(dialogs.requests.empty(), qPrintable(dialogs.lastText()));
            // The new asset gets key 6, after the five sample rows, and stores the typed day.
            QCOMPARE(dmAset->ReadAset(6).tglbeli, stored);
        } else {
            // The refusal is this message, and no row is added.
            QCOMPARE(dialogs.lastText(), QStringLiteral("Tanggal pembelian tidak valid"));
            QCOMPARE(ProgramUnderTest::rows().size(), 5);
        }
        FormAset->hide();
    }
};

// QTEST_MAIN supplies main() with an application object; the moc include builds the meta-object
// for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
