#pragma once

#include <QString>
#include <QStringList>

namespace korvat {
class Engine;
}

// Every table of ours, its statements and the version of their shapes kept
// in the file. Table aset keeps the nine columns of the register as it has
// always been; the other tables are made by the first write that needs them,
// so a file that only ever held aset stays valid.
namespace Schema {

// The version this program writes. A file marked higher comes from a newer
// program and is refused untouched.
constexpr int kVersion = 4;

enum Table {
    Aset,
    Identitas,
    Riwayat,
    AsetFiskal,
    Pengaturan,
    Pelepasan,
    Ruang,
    AsetLokasi,
    Opname,
    OpnameBaris,
    TableCount
};

const char *name(Table table);
// CREATE TABLE IF NOT EXISTS of the table in its current shape.
const char *createStatement(Table table);
// Makes the table, and the indexes its reads need, when missing; call
// inside the write's transaction.
void ensure(korvat::Engine &db, Table table);

// The nine columns of aset, in the table's order.
extern const char *const kAsetColumns[9];
// Insert of all nine columns, in kAsetColumns' order.
extern const char *const kInsertAset;
// Sets status alone: parameters status, noidx.
extern const char *const kUpdateStatus;
// Sets the given columns of aset (each bound in order), then noidx.
QString updateAset(const QStringList &columns);

// The columns of kAsetColumns that the file's aset lacks.
QStringList missingAsetColumns(korvat::Engine &db);

// Whether the file holds triggers or views. A file of ours holds none, and
// either can run another program's statements on our tables when we write.
bool hasForeignObjects(korvat::Engine &db);

// Brings an open file to kVersion: makes aset when missing, runs the
// migrations after the file's version and marks the version, all in one
// transaction; a write-protected file is left as it is. A file of a newer
// version, or whose aset lacks columns, throws korvat::Error before anything
// is written.
// A server register that has no aset yet is refused with what to do: it is
// prepared once by its owner (siapkan).
void upgrade(korvat::Engine &db);

// Makes every table missing from db, brings older ones to kVersion and marks
// the version, inside the caller's transaction: a server register prepared
// by its owner.
void siapkan(korvat::Engine &db);

} // namespace Schema
