#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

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
// dataast-sebelum-pulih-YYYYMMDD-HHMMSS.sdb
QString namaSebelumPulih(const QDateTime &when);
// The path of a safety copy in folder that no file has yet: namaSebelumPulih,
// with -2, -3 ... before the extension when that name is taken.
QString sebelumPulihDi(const QString &folder, const QDateTime &when);

// (rows done, rows in all) -> false to stop.
using Progress = std::function<bool(int done, int total)>;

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
// current database to safetyCopy, a name no file may have yet (see
// sebelumPulihDi), then replaces the contents in one step with this
// version's tables holding the backup's rows, plus one history entry.
// Only data come along: none of the file's triggers, views, indexes,
// constraints, journal mode or page size, and none of its triggers runs.
// progress is told between chunks of rows; when it answers false the
// restore stops and returns false, with the open database unchanged and no
// safety copy left. Throws, with the open database unchanged, on failure.
bool restore(TdmAset &dm, const QString &path, const QString &safetyCopy,
             const Progress &progress = {});

} // namespace Cadangan
