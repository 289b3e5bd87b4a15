#include "commandcontext.h"

#include <QFileInfo>

QString CommandContext::databaseFolder() const
{
    return QFileInfo(QString::fromStdString(dmAset.DBCon.db().getFilename())).absolutePath();
}
