#pragma once

#include <QString>

class TdmAset;

// What the windows do with registers on a database server, without seeing
// the engine: names, preparing a server register, moving a file onto one.
namespace ServerRegister {

// Whether name is a server's (a postgresql:// URI, key=value, service=NAME).
bool isServerName(const QString &name);
// server/database of a server's name; never a password.
QString label(const QString &name);
// The name without its password: what settings may keep.
QString withoutPassword(const QString &name);
// Prepares the server register name as its owner (tables, roles, rights);
// the text for the database administrator.
QString siapkan(const QString &name);
// Copies the open file register of dm into the empty server register name
// in one transaction, counts and sums checked; the file stays as it is.
void pindahkan(TdmAset &dm, const QString &name);

} // namespace ServerRegister
