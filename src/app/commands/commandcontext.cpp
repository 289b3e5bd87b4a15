#include "commandcontext.h"

#include <QFileInfo>

QString CommandContext::databaseFolder() const
{
    return QFileInfo(dmAset.FilePath()).absolutePath();
}
