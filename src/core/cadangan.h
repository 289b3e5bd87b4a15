#pragma once

#include <QDateTime>
#include <QString>

class TdmAset;

// Backups of the register as whole copies made by the engine. A backup file
// appears whole or not at all; a restore replaces the open database's
// contents in one step, so a broken run leaves it as before.
namespace Cadangan {

struct Info
{
    qint64 jumlahAset = 0;
    QDateTime perubahanTerakhir; // newest history entry, else the file's time
};

// dataast-YYYYMMDD-HHMM.sdb
QString namaCadangan(const QDateTime &when);
// dataast-sebelum-pulih-YYYYMMDD-HHMM.sdb
QString namaSebelumPulih(const QDateTime &when);

// Copies the open database to path under a temporary name, checks the copy
// (integrity "ok", same asset count) and renames it into place. Throws
// korvat::Error with a text for the user, leaving no file, on failure.
void backup(TdmAset &dm, const QString &path);

// Checks a file before a restore: an SQLite file whose table aset has the
// nine columns, that no newer version of the program wrote and whose
// integrity check passes. Throws with the reason when it is refused; the
// file is only read.
Info periksa(const QString &path);

// Restores the backup at path into the open database: checks it, copies the
// current database to safetyCopy (see backup()), then replaces the contents
// with the backup's, brought to this version's tables, plus one history
// entry, all in one step. Throws, with the open database unchanged, on
// failure.
void restore(TdmAset &dm, const QString &path, const QString &safetyCopy);

} // namespace Cadangan
