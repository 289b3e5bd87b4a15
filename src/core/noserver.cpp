// A build without the server engine: server registers are refused.
#include "engine.h"
#include "error.h"
#include "server.h"

namespace korvat {

std::unique_ptr<Engine> openServer(const QString &)
{
    throw DatabaseError(QStringLiteral("KORVAT ini dibuat tanpa dukungan server PostgreSQL; "
                                       "bukalah register di folder"));
}

QString withoutPassword(const QString &)
{
    return {};
}

QString serverLabel(const QString &)
{
    return QStringLiteral("server");
}

QString siapkanServer(Engine &)
{
    throw Error(QStringLiteral("KORVAT ini dibuat tanpa dukungan server PostgreSQL"));
}

} // namespace korvat
