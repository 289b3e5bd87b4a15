/*
 * Installs the embedded Indonesian translator once per application and finds it again by its
 * object name.
 */
#include "translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {
const char kTranslatorName[] = "korvat_id";
}

bool installTranslation(QCoreApplication &app)
{
    // A translator child of that name means it is already installed, so nothing new is added.
    if (app.findChild<QTranslator *>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly))
        return true;
    auto *translator = new QTranslator(&app);
    translator->setObjectName(QLatin1String(kTranslatorName));
    if (!translator->load(QStringLiteral(":/i18n/korvat_id.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
