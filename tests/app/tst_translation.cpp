/*
 * Checks that Qt's built-in texts in the program's windows come out in Indonesian once
 * installTranslation() has run, while texts the program supplies itself, such as its English
 * report error, stay as written. initTestCase installs the translation once for every later test.
 * Most tests build or open a window, collect its visible texts with shownTexts(), and compare them
 * with expected Indonesian and forbidden English strings. Tests of modal dialogs register a
 * whenModal handler first; the handler reads the dialog and closes it so that the call under test
 * returns.
 */
#include "app/calendardialog.h"
#include "app/translation.h"
#include "fixture.h"
#include "modaldialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {
// Every text a user can read on a window: its title, labels, buttons, group
// and tab titles, tooltips, menu entries and column headers.
QStringList shownTexts(QWidget *window)
{
    // The title goes in first, so a window with no children still yields one entry unless that
    // title is empty.
    QStringList texts{window->windowTitle()};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Every child's tooltip is collected, even an empty one; empty entries are dropped at the
        // end.
        texts << w->toolTip();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        // Only views that have a model contribute, and only their horizontal header labels, such
        // as the file dialog's column names.
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->headerData(c, Qt::Horizontal).toString();
    }
    // Only the part before the first tab is kept, so an action text like "&Copy\tCtrl+C" becomes
    // "&Copy" and matches the expected list; mnemonic ampersands are kept.
    for (QAction *action : window->findChildren<QAction *>())
        texts << action->text().section(u'\t', 0, 0);
    // Widgets with no tooltip or no text would otherwise fill the list with empty strings.
    texts.removeAll(QString());
    return texts;
}

using WindowFactory = std::function<QWidget *()>;
} // namespace

// Registers the factory type so that QTest::addColumn and QFETCH can carry a std::function in a
// data row.
Q_DECLARE_METATYPE(WindowFactory)

// Qt's own texts in the program's windows read Indonesian; the program's own
// texts stay as they are written.
class TestTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(installTranslation(*qApp));
        // A second call keeps the one translator.
        QVERIFY(installTranslation(*qApp));
        // Counting QTranslator children of the application shows the second install added no extra
        // translator.
        QCOMPARE(qApp->findChildren<QTranslator *>().size(), 1);
    }

    void questionBoxAnswersYaTidak()
    {
        QStringList buttons;
        QString caption, defaultButton;
        // The handler is registered before Konfirmasi is called because it reads the box and
        // answers it from inside the modal dialog.
        whenModal<QMessageBox>([&](QMessageBox *box) {
            caption = box->windowTitle();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text().remove(u'&');
            // The default button is read before No is clicked, while the box is still fully set
            // up.
            defaultButton = box->defaultButton()->text().remove(u'&');
            box->button(QMessageBox::No)->click();
        });
        const bool yes = Dialogs::Konfirmasi(nullptr, QStringLiteral("Akan menghapus aset?"));
        // Clicking No must make Konfirmasi return false.
        QVERIFY(!yes);
        QCOMPARE(caption, QStringLiteral("Konfirmasi"));
        // The list is sorted so the comparison does not depend on the order in which the platform
        // lays out the buttons.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Tidak", "Ya"}));
        QCOMPARE(defaultButton, QStringLiteral("Ya"));
    }

    void qtDialogsReadIndonesian_data()
    {
        // Each row supplies a factory for a fresh window, texts that must appear, and English
        // texts that must not appear.
        QTest::addColumn<WindowFactory>("make");
        QTest::addColumn<QStringList>("indonesian");
        QTest::addColumn<QStringList>("english");

        QTest::newRow("file dialog to open")
            << WindowFactory([] {
                   auto *d = new QFileDialog(nullptr, QStringLiteral("Buka Laporan"),
                                             QDir::tempPath(), QStringLiteral("Laporan (*.krp)"));
                   // Without this option the platform's own dialog could be used, and its widgets
                   // would not be found as children.
                   d->setOption(QFileDialog::DontUseNativeDialog);
                   d->setFileMode(QFileDialog::ExistingFile);
                   return d;
               })
            << QStringList{"Lihat di:",
                           "&Nama berkas:",
                           "Jenis berkas:",
                           "Kembali",
                           "Maju",
                           "Folder Induk",
                           "Buat Folder Baru",
                           "Tampilan Daftar",
                           "Tampilan Rinci",
                           "Nama",
                           "Ukuran",
                           "Jenis",
                           "Tanggal Diubah",
                           "&Buka",
                           "Batal",
                           "Folder &Baru",
                           "Tampilkan berkas &tersembunyi"}
            << QStringList{
                   "Look in:",    "File &name:", "Files of type:", "Back",  "Parent Directory",
                   "Detail View", "Name",        "Date Modified",  "&Open", "Cancel",
                   "&New Folder"};
        QTest::newRow("file dialog to save") << WindowFactory([] {
            auto *d = new QFileDialog(nullptr, QStringLiteral("Ekspor PDF"), QDir::tempPath(),
                                      QStringLiteral("PDF (*.pdf)"));
            d->setOption(QFileDialog::DontUseNativeDialog);
            d->setAcceptMode(QFileDialog::AcceptSave);
            return d;
        }) << QStringList{"&Simpan", "Batal", "&Nama berkas:"}
                                             << QStringList{"&Save", "Cancel"};
        QTest::newRow("print dialog")
            << WindowFactory([] {
                   // The printer is static so that it outlives the dialog, which refers to it,
                   // through every run of the row.
                   static QPrinter printer;
                   auto *d = new QPrintDialog(&printer);
                   // Enabling the page range makes the "Halaman dari"/"sampai" fields part of the
                   // dialog.
                   d->setOption(QAbstractPrintDialog::PrintPageRange);
                   return d;
               })
            << QStringList{"Cetak",         "&Cetak",      "Batal",        "Salinan",
                           "Rentang cetak", "Cetak semua", "Halaman dari", "sampai",
                           "Salinan:",      "&Opsi >>",    "Pratinjau",    "P&roperti",
                           "&Nama:",        "Lokasi:",     "Jenis:",       "Mode Warna"}
            << QStringList{"Print",     "&Print",     "Cancel",      "Copies",      "Print range",
                           "Print all", "Pages from", "&Options >>", "P&roperties", "Location:"};
        QTest::newRow("input box") << WindowFactory([] {
            auto *d = new QInputDialog;
            d->setLabelText(QStringLiteral("Sampai nomor:"));
            return d;
        }) << QStringList{"OK", "Batal", "Sampai nomor:"}
                                   << QStringList{"Cancel"};
        QTest::newRow("progress") << WindowFactory([] { return new QProgressDialog; })
                                  << QStringList{"Batal"} << QStringList{"Cancel"};
        QTest::newRow("edit menu of a text field")
            << WindowFactory([] {
                   // The field is static because the returned menu's actions act on it, and the
                   // menu outlives this lambda.
                   static QLineEdit field;
                   return field.createStandardContextMenu();
               })
            << QStringList{"&Urungkan", "&Lakukan Lagi", "Po&tong",    "&Salin",
                           "T&empel",   "Hapus",         "Pilih Semua"}
            << QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
    }
    void qtDialogsReadIndonesian()
    {
        QFETCH(WindowFactory, make);
        QFETCH(QStringList, indonesian);
        QFETCH(QStringList, english);
        // The window is deleted when the test function ends, including when a QVERIFY fails and
        // returns early.
        std::unique_ptr<QWidget> window(make());
        window->show();
        const QStringList texts = shownTexts(window.get());
        for (const QString &text : indonesian)
            QVERIFY2(texts.contains(text),
                     qPrintable(text + QStringLiteral(" not in ") + texts.join(u'|')));
        for (const QString &text : english)
            QVERIFY2(!texts.contains(text), qPrintable(text + QStringLiteral(" still shown")));
    }

    // The calendar keeps its own "&OK", says "Batal" and names the months
    // in Indonesian through the locale.
    void calendarKeepsItsOwnButtons()
    {
        QStringList buttons;
        QStringList monthButtons;
        whenModal<QWidget>([&](QWidget *dialog) {
            // The dialog is expected to hold one QDialogButtonBox and one QCalendarWidget;
            // findChild would return null otherwise.
            for (QAbstractButton *b : dialog->findChild<QDialogButtonBox *>()->buttons())
                buttons << b->text();
            for (QToolButton *b :
                 dialog->findChild<QCalendarWidget *>()->findChildren<QToolButton *>())
                monthButtons << b->text();
            // Closing without accepting makes Execute return false, which is checked below.
            dialog->close();
        });
        CalendarDialog calendar;
        // A date in January makes the calendar's month button read "Januari".
        calendar.Date = QDate(2026, 1, 15);
        QVERIFY(!calendar.Execute(nullptr));
        // The order is compared exactly, unlike the message box test: the program's own "&OK"
        // comes first, then Qt's translated cancel button.
        QCOMPARE(buttons, (QStringList{"&OK", "Batal"}));
        QVERIFY2(monthButtons.contains(QStringLiteral("Januari")),
                 qPrintable(monthButtons.join(u'|')));
    }

    // The report engine's English error stays as the program writes it.
    void reportErrorStaysAsWritten()
    {
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "Budi", "A-1", 2458484.5, "Kursi", 1000, "S1", "", "1");
        }
        DialogRecorder dialogs;
        ProgramUnderTest app;
        app.action("MenuCetakDaftar")->trigger();
        // Exactly one dialog must be raised when the print list menu action is triggered.
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("Error while loading report")),
                 qPrintable(dialogs.lastText()));
        QVERIFY2(dialogs.lastText().contains(QStringLiteral("File not found")),
                 qPrintable(dialogs.lastText()));
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
