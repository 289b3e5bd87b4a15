/*
 * Makes the register folder and fills it with the report templates of an install folder, leaving
 * any entry of the same name that is already there untouched.
 */
#include "registerfolder.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace RegisterFolder {

QString defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("KORVAT"));
}

void prepare(const QString &folder, const QString &templates)
{
    // mkpath also succeeds when the path already exists, so isDir confirms it is a folder.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw korvat::Error(
            QStringLiteral("Folder register \"%1\" tidak dapat dibuat. Pilih folder lain "
                           "atau periksa izin menulis di sana.")
                .arg(QDir::toNativeSeparators(folder)));
    const QDir source(templates);
    const QDir target(folder);
    // Copied in name order; when one copy fails, those copied before it stay.
    const QStringList names = source.entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString to = target.filePath(name);
        // Anything of that name, even a broken link or a folder, is the user's.
        if (QFileInfo(to).exists() || QFileInfo(to).isSymLink())
            continue;
        // The copy takes over the source file's permissions, which is why write rights for the
        // owner are added right after.
        if (!QFile::copy(source.filePath(name), to))
            throw korvat::Error(
                QStringLiteral("Templat laporan \"%1\" tidak dapat disalin ke folder \"%2\". "
                               "Periksa izin menulis di folder itu.")
                    .arg(name, QDir::toNativeSeparators(folder)));
        // A copy of a read-only installed file is the user's to change.
        QFile(to).setPermissions(QFile(to).permissions() | QFileDevice::WriteOwner |
                                 QFileDevice::WriteUser);
    }
}

} // namespace RegisterFolder
