#include "core/serverregister.h"
#include "formmain.h"
#include "icons.h"
#include "program.h"
#include "registerterakhir.h"
#include "translation.h"

#include <QApplication>
#include <QDir>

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
    // korvat [folder | postgresql://... | service=NAME]: without one, the
    // server register opened last, else dataast.sdb in the working folder.
    QString name;
    const QStringList args = QApplication::arguments();
    if (args.size() > 2) {
        std::fprintf(stderr, "Pemakaian: korvat [folder | postgresql://... | service=NAMA]\n");
        return 2;
    }
    if (args.size() == 2) {
        name = args.at(1);
        if (!ServerRegister::isServerName(name)) {
            QDir().mkpath(name);
            if (!QDir::setCurrent(name)) {
                std::fprintf(stderr, "KORVAT: folder %s tidak dapat dibuka\n",
                             qPrintable(name));
                return EXIT_FAILURE;
            }
            name.clear();
        }
    } else if (qEnvironmentVariableIsEmpty("KORVAT_FOLDER")) {
        // The launcher sets KORVAT_FOLDER when it was given a folder.
        name = RegisterTerakhir::server();
    }
    try {
        Program program;
        if (!name.isEmpty())
            program.FormMain().setRegister(name);
        program.FormMain().show();
        return QApplication::exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KORVAT: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
