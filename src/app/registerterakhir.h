#pragma once

#include <QString>
#include <QStringList>

// The registers a user opened last, kept per user (group server/ of the
// settings); server names without a password, an empty name for a file.
namespace RegisterTerakhir {

// Notes name (a server's, without password; empty for a file register) as
// the register opened last.
void ingat(const QString &name);
// The server register opened last, when the last one opened was on a server.
QString server();
// The server registers opened before, newest first.
QStringList daftar();

} // namespace RegisterTerakhir
