#include "formmain.h"
#include "icons.h"
#include "program.h"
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
        Program program;
        program.FormMain().show();
        return QApplication::exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KORVAT: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
