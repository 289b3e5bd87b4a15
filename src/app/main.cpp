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
    // korvat.exe [folder] prepares its register folder itself; this build
    // has no server register.
    if (const int refused = enterRegisterFolder())
        return refused;
    const QString name;
#else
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
#endif
    try {
        Program program;
        if (!name.isEmpty())
            program.FormMain().setRegister(name);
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
