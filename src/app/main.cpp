#include "formmain.h"
#include "icons.h"
#include "program.h"
#include "translation.h"

#include <QApplication>

#include <cstdio>
#include <exception>

#ifdef Q_OS_WIN
#include "registerfolder.h"
#include "ui/dialogs.h"

#include <QDir>

namespace {
// Started from the Start menu or as `korvat.exe [folder]`: what the Linux
// launcher does before it starts the program, korvat.exe does itself.
int enterRegisterFolder()
{
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2) {
        Dialogs::Galat(nullptr, QStringLiteral("Pemakaian: korvat.exe [folder]"));
        return 2;
    }
    const QString folder = args.size() == 2 ? QDir::fromNativeSeparators(args.at(1))
                                            : RegisterFolder::defaultFolder();
    const bool ok = Dialogs::guarded(nullptr, QStringLiteral("Register tidak dapat dibuka"), [&] {
        RegisterFolder::prepare(folder, QCoreApplication::applicationDirPath());
    });
    if (!ok)
        return EXIT_FAILURE;
    QDir::setCurrent(folder);
    return 0;
}
} // namespace
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KORVAT"));
    // Ties the window to its installed menu entry (taskbar icon on Wayland).
    QApplication::setDesktopFileName(QStringLiteral("id.korvat.Korvat"));
    QApplication::setWindowIcon(Icons::korvat());
    installTranslation(app);
#ifdef Q_OS_WIN
    if (const int refused = enterRegisterFolder())
        return refused;
#endif
    try {
        Program program;
        program.FormMain().show();
        return QApplication::exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "KORVAT: %s\n", e.what());
#ifdef Q_OS_WIN
        // A Windows program has no console to read stderr in.
        Dialogs::Galat(nullptr, QStringLiteral("KORVAT: ") + Dialogs::errorText(e));
#endif
        return EXIT_FAILURE;
    }
}
