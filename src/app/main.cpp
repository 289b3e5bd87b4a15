#include "formaset.h"
#include "core/datamodule.h"
#include "icons.h"
#include "formmain.h"
#include "formcetbar.h"
#include "translation.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KORVAT"));
    // Ties the window to its installed menu entry (taskbar icon on Wayland).
    QApplication::setDesktopFileName(QStringLiteral("id.korvat.Korvat"));
    QApplication::setWindowIcon(Icons::korvat());
    installTranslation(app);
    try {
        // The order matters: the main window comes first and is the main
        // window of the application; the dialogs live as long as it does.
        FormMain = new TFormMain;
        dmAset = new TdmAset;
        FormAset = new TFormAset(FormMain);
        FormAset->setGrid(FormMain);
        FormAset->setReload([](const QString &key) { FormMain->Baca_Aset(key); });
        FormCetBar = new TFormCetBar(FormMain);
        FormCetBar->setGrid(FormMain);

        FormMain->show();
        const int rc = QApplication::exec();

        delete FormMain; // its dialogs go with it
        FormMain = nullptr;
        FormAset = nullptr;
        FormCetBar = nullptr;
        delete dmAset;
        dmAset = nullptr;
        return rc;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KORVAT: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
