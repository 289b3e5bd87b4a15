#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

// A delivered template: in the folder given on the command line, the current
// folder, beside the build or in the checkout's templates/.
inline QString findTemplate(const QString &name, const QString &given)
{
    const QStringList places = {
        given, QDir::currentPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/.."),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../templates")};
    for (const QString &dir : places)
        if (!dir.isEmpty() && QFileInfo::exists(dir + QLatin1Char('/') + name))
            return dir + QLatin1Char('/') + name;
    return name;
}
