#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvat {
class Engine;

// Whether a register name names a database server (a postgresql:// URI or
// libpq's key=value form, service=NAME among them) rather than a folder or file.
bool isServerName(const QString &name);
// Why a login that may only read cannot write, for the clerk.
QString hanyaBaca(const QString &clerk, const QString &where);
// A connection to a server register (TSQLConnector::Open checks its tables
// with Schema::upgrade). Throws DatabaseError with an Indonesian message for a
// refused login, an unknown database, a server older than version 12, or a
// build without server support.
std::unique_ptr<Engine> openServer(const QString &name);
// The name without any password it holds: what may be kept or shown.
QString withoutPassword(const QString &name);
// server/database of a server name, for the caption and messages.
QString serverLabel(const QString &name);

// Prepares the server register that engine is connected to, as the
// database's owner: every table of ours in its current shape (and those of
// older versions brought up to it), the sequence of aset's keys, the schema
// version, and the group roles korvat_petugas (reads and writes) and
// korvat_pembaca (only reads) with their rights, in one transaction. The
// statements an administrator runs to add a clerk, and to make the roles
// when the owner may not, come back as text; no login is ever made here.
QString siapkanServer(Engine &db);

// Copies every table of the file register source into the empty server
// register target in one transaction, and checks the row counts and the
// sums of harga of each table before it commits. The file is only read.
// progress gets (tables done, tables in all).
void pindahkanKeServer(Engine &source, Engine &target,
                       const std::function<void(int, int)> &progress = {});

} // namespace korvat
