/*
 * Keeps the register opened last and a recent list of server registers in the per-user QSettings.
 */
#include "registerterakhir.h"

#include "core/serverregister.h"

#include <QSettings>

namespace RegisterTerakhir {

void ingat(const QString &name)
{
    // Stripped here too: whatever the caller passes, no password is kept.
    const QString kept = name.isEmpty() ? QString() : ServerRegister::withoutPassword(name);
    QSettings settings;
    settings.setValue(QStringLiteral("server/terakhirDibuka"), kept);
    // An empty name only clears the last-opened entry; the list stays.
    if (kept.isEmpty())
        return;
    QStringList list = daftar();
    list.removeAll(kept);
    list.prepend(kept);
    // Example: opening B with the list A, B, C stores B, A, C; at most eight names are kept, none
    // twice.
    settings.setValue(QStringLiteral("server/terakhir"), list.mid(0, 8));
}

QString server()
{
    return QSettings().value(QStringLiteral("server/terakhirDibuka")).toString();
}

QStringList daftar()
{
    return QSettings().value(QStringLiteral("server/terakhir")).toStringList();
}

} // namespace RegisterTerakhir
