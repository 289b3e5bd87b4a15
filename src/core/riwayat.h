#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>

namespace korvat {
class Engine;
}
class TdmAset;
struct AsetRecord;

// The change history of the assets, in table riwayat of the same file. Every
// change the program makes to an asset records one row inside the
// transaction of that change, so a change and its history row are written
// together or not at all.
namespace Riwayat {

// The actions as stored.
extern const char *const Tambah;        // added through the entry dialog
extern const char *const Ubah;          // edited
extern const char *const Hapus;         // status set to deleted
extern const char *const Pulihkan;      // status set back to active
extern const char *const Impor;         // added by an import
extern const char *const PulihCadangan; // whole register replaced by a backup
extern const char *const HapusSalah;    // deleted as entered by mistake
extern const char *const Lepas;         // disposed of: deleted with a disposal
extern const char *const BatalLepas;    // disposal cancelled, active again
extern const char *const UbahFiskal;    // fiscal settings saved (old and new)
extern const char *const Lokasi;        // room, condition or card details set
extern const char *const PindahRuang;   // moved to the room of a stock-take
// Entries about the rooms and the stock-take sessions (noidx 0): they change
// no asset, so no asset's history lists them.
extern const char *const DataRuang; // a room added, edited or removed
extern const char *const Opname;    // a stock-take session started or closed
extern const char *const Batal;         // an earlier change of this program undone

struct Perubahan
{
    QString kolom;
    QString lama;
    QString baru;
};

struct Entry
{
    QDateTime waktu;
    qint64 noidx = 0;      // 0 for an entry about the whole register
    qint64 noidxAkhir = 0; // last key of an entry about several assets (an import)
    QString aksi;
    QVector<Perubahan> perubahan; // edits only
    QString keterangan;           // e.g. the file of an import or restore
    QString petugas;              // the clerk's login; empty in older entries
};

// Writes many entries through one prepared statement (an import), inside
// the caller's transaction. The table is created on construction when
// needed. Throws on any database error.
class Writer
{
public:
    explicit Writer(korvat::Engine &db);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    // noidxAkhir > noidx: one entry for the keys noidx..noidxAkhir (an import).
    void add(qint64 noidx, const char *aksi, const QVector<Perubahan> &perubahan = {},
             const QString &keterangan = {}, qint64 noidxAkhir = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes one entry (creating the table first when needed). noidx 0 means
// the whole register. Throws on any database error.
void record(korvat::Engine &db, qint64 noidx, const char *aksi,
            const QVector<Perubahan> &perubahan = {}, const QString &keterangan = {});
// The columns whose stored values differ between the two rows.
QVector<Perubahan> diff(const AsetRecord &before, const AsetRecord &after);
// The entries of one asset (those about a range of keys that holds it
// included) and the whole-register entries, newest first.
// A file without the table has no entries.
QVector<Entry> forAsset(TdmAset &dm, qint64 noidx);
// The key of the newest entry (inside a write: the one just written); 0
// when there is none.
qint64 newestId(korvat::Engine &db);
// The newest entry's time, or an invalid time when there is none.
QDateTime newest(korvat::Engine &db);
// The action as the user reads it.
QString aksiText(const QString &aksi);
// Whether the action marked the asset deleted (a delete, as entered by
// mistake or not, or a disposal).
bool menghapus(const QString &aksi);
// ISO 8601 local time as stored.
QString timestamp(const QDateTime &when);

} // namespace Riwayat
