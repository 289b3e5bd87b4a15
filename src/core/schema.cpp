#include "schema.h"

#include "engine.h"
#include "error.h"

namespace Schema {

namespace {

struct TableDef
{
    const char *name;
    const char *create;
    // CREATE INDEX IF NOT EXISTS statements made with the table, or null.
    const char *const *indexes = nullptr;
};

// The stock-take looks an asset up by the number its label carries.
const char *const kAsetIndexes[] = {"CREATE INDEX IF NOT EXISTS aset_noaset ON aset (noaset)",
                                    nullptr};
const char *const kAsetLokasiIndexes[] = {
    "CREATE INDEX IF NOT EXISTS asetlokasi_idruang ON asetlokasi (idruang)", nullptr};
const char *const kOpnameBarisIndexes[] = {
    "CREATE INDEX IF NOT EXISTS opnamebaris_noidx ON opnamebaris (idopname, noidx)",
    "CREATE INDEX IF NOT EXISTS opnamebaris_kode ON opnamebaris (idopname, kode)", nullptr};

// aset as the register has always made it; the others as this version
// makes them.
const TableDef kTables[TableCount] = {
    {"aset",
     "CREATE TABLE IF NOT EXISTS aset ("
     "noidx INTEGER PRIMARY KEY, useraset VARCHAR, noaset VARCHAR, tglbeli DATE, "
     "namaaset VARCHAR, harga REAL, noserial VARCHAR, keterangan VARCHAR, status VARCHAR)",
     kAsetIndexes},
    {"identitas", "CREATE TABLE IF NOT EXISTS identitas ("
                  "id INTEGER PRIMARY KEY CHECK (id = 1), "
                  "nama VARCHAR, alamat VARCHAR, keterangan VARCHAR)"},
    {"riwayat", "CREATE TABLE IF NOT EXISTS riwayat ("
                "id INTEGER PRIMARY KEY, waktu VARCHAR NOT NULL, noidx INTEGER, "
                "aksi VARCHAR NOT NULL, rincian VARCHAR, keterangan VARCHAR, noidx_akhir INTEGER, "
                "petugas VARCHAR)"},
    {"asetfiskal", "CREATE TABLE IF NOT EXISTS asetfiskal ("
                   "noidx INTEGER PRIMARY KEY, kelompok VARCHAR NOT NULL, "
                   "metode VARCHAR NOT NULL, bulanmulai INTEGER NOT NULL, "
                   "tahunmulai INTEGER NOT NULL, masamanfaat INTEGER)"},
    {"pengaturan", "CREATE TABLE IF NOT EXISTS pengaturan ("
                   "kunci TEXT PRIMARY KEY NOT NULL, nilai TEXT NOT NULL)"},
    // How an asset left the register; tanggal as yyyy-MM-dd, hasil in rupiah.
    {"pelepasan", "CREATE TABLE IF NOT EXISTS pelepasan ("
                  "noidx INTEGER PRIMARY KEY, jenis VARCHAR NOT NULL, tanggal VARCHAR NOT NULL, "
                  "hasil DOUBLE PRECISION NOT NULL, catatan VARCHAR)"},
    // Rooms; a room's code is what its door label carries.
    {"ruang", "CREATE TABLE IF NOT EXISTS ruang ("
              "idruang INTEGER PRIMARY KEY, kode VARCHAR NOT NULL UNIQUE, nama VARCHAR NOT NULL, "
              "penanggungjawab VARCHAR, keterangan VARCHAR)"},
    // Each asset's room and condition, and the details of the inventory card.
    {"asetlokasi",
     "CREATE TABLE IF NOT EXISTS asetlokasi ("
     "noidx INTEGER PRIMARY KEY, idruang INTEGER, kondisi VARCHAR, merk VARCHAR, "
     "ukuran VARCHAR, bahan VARCHAR, kodebarang VARCHAR, asalusul VARCHAR)",
     kAsetLokasiIndexes},
    // Stock-take sessions, and their lines: what was scanned and found, with
    // the texts the report prints, so later edits of the register leave a
    // session as it was.
    {"opname", "CREATE TABLE IF NOT EXISTS opname ("
               "idopname INTEGER PRIMARY KEY, mulai VARCHAR NOT NULL, selesai VARCHAR, "
               "petugas VARCHAR, status VARCHAR NOT NULL)"},
    {"opnamebaris",
     "CREATE TABLE IF NOT EXISTS opnamebaris ("
     "idopname INTEGER NOT NULL, urut INTEGER NOT NULL, waktu VARCHAR NOT NULL, "
     "kode VARCHAR NOT NULL, noidx INTEGER, hasil VARCHAR NOT NULL, kondisi VARCHAR, "
     "namaaset VARCHAR, idruang INTEGER, koderuang VARCHAR, namaruang VARCHAR, "
     "ruangasal VARCHAR, dipindah INTEGER NOT NULL DEFAULT 0, "
     "PRIMARY KEY (idopname, urut))",
     kOpnameBarisIndexes},
};

// Version 1: the history's range of keys (one entry per import) came after
// the first files with a history were written.
void toVersion1(korvat::Engine &db)
{
    if (db.tableExists("riwayat") && !db.columns("riwayat").contains(QLatin1String("noidx_akhir")))
        db.exec("ALTER TABLE riwayat ADD COLUMN noidx_akhir INTEGER");
}

// Version 2: a permanent building's own useful life beside its fiscal
// settings (NULL: the group's own). Table pelepasan comes with the first
// disposal, as the other tables do.
void toVersion2(korvat::Engine &db)
{
    if (db.tableExists("asetfiskal") &&
        !db.columns("asetfiskal").contains(QLatin1String("masamanfaat")))
        db.exec("ALTER TABLE asetfiskal ADD COLUMN masamanfaat INTEGER");
}

// Version 3: the stock-take finds assets by number through an index; its
// own tables are made by the first write that needs them.
void toVersion3(korvat::Engine &db)
{
    if (db.tableExists("aset"))
        for (const char *const *index = kAsetIndexes; *index; ++index)
            db.exec(*index);
}

// Version 4: the history names the clerk who made each change, since
// several clerks may write one register on a server.
void toVersion4(korvat::Engine &db)
{
    if (db.tableExists("riwayat") && !db.columns("riwayat").contains(QLatin1String("petugas")))
        db.exec("ALTER TABLE riwayat ADD COLUMN petugas VARCHAR");
}

// In order; each brings a file from the version before to its own.
struct Migration
{
    int version;
    void (*run)(korvat::Engine &);
};
const Migration kMigrations[] = {
    {1, toVersion1}, {2, toVersion2}, {3, toVersion3}, {4, toVersion4}};
static_assert(sizeof kMigrations / sizeof kMigrations[0] == kVersion,
              "one migration for every version");

} // namespace

const char *const kAsetColumns[9] = {"noidx", "useraset", "noaset",     "tglbeli", "namaaset",
                                     "harga", "noserial", "keterangan", "status"};

const char *const kInsertAset =
    "insert into aset (noidx, useraset, noaset, tglbeli, namaaset, harga, noserial, keterangan, "
    "status) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";

const char *const kUpdateStatus = "update aset set status=? where noidx=?";

QString updateAset(const QStringList &columns)
{
    return QStringLiteral("update aset set ") + columns.join(QStringLiteral("=?,")) +
           QStringLiteral("=? where noidx=?");
}

const char *name(Table table)
{
    return kTables[table].name;
}

const char *createStatement(Table table)
{
    return kTables[table].create;
}

void ensure(korvat::Engine &db, Table table)
{
    // Asked first: a server refuses even CREATE ... IF NOT EXISTS to a clerk
    // who may not make tables. The indexes come with the table; older files
    // get theirs from a migration.
    if (db.tableExists(kTables[table].name))
        return;
    db.exec(kTables[table].create);
    if (const char *const *index = kTables[table].indexes)
        for (; *index; ++index)
            db.exec(*index);
}

QStringList missingAsetColumns(korvat::Engine &db)
{
    const QStringList present = db.columns("aset");
    QStringList missing;
    for (const char *column : kAsetColumns)
        if (!present.contains(QLatin1String(column)))
            missing << QLatin1String(column);
    return missing;
}

bool hasForeignObjects(korvat::Engine &db)
{
    auto st = db.prepare("select 1 from sqlite_master where type in ('trigger', 'view') limit 1");
    return st->step();
}

void upgrade(korvat::Engine &db)
{
    // Reading the version is what tells a foreign file from a database;
    // nothing is written before every check has passed.
    const int version = db.schemaVersion();
    if (version > kVersion)
        throw korvat::Error(
            QStringLiteral("berkas ini dibuat oleh KORVAT yang lebih baru (versi data %1, "
                           "program ini mengenal sampai versi %2). Bukalah dengan KORVAT "
                           "yang lebih baru; berkas tidak diubah.")
                .arg(version)
                .arg(kVersion));
    const bool hasAset = db.tableExists("aset");
    if (hasAset) {
        const QStringList missing = missingAsetColumns(db);
        if (!missing.isEmpty())
            throw korvat::Error(QStringLiteral("tabel aset tidak memiliki kolom %1")
                                    .arg(missing.join(QStringLiteral(", "))));
    }
    if (db.isServer() && !hasAset)
        throw korvat::Error(QStringLiteral(
            "register di server ini belum disiapkan; pemilik basis data menjalankan File > "
            "Siapkan Register di Server sekali, lalu buka lagi"));
    if (db.isServer() && version < kVersion)
        throw korvat::Error(
            QStringLiteral("register di server ini dibuat oleh KORVAT yang lebih lama (versi "
                           "data %1); pemilik basis data menjalankan File > Siapkan Register di "
                           "Server dengan program ini, lalu buka lagi")
                .arg(version));
    // A write-protected register is read as it is, as it always was.
    if (hasAset && (version == kVersion || db.readOnly()))
        return;
    korvat::Transaction trx(db);
    if (!hasAset)
        ensure(db, Aset);
    for (const Migration &m : kMigrations)
        if (m.version > version)
            m.run(db);
    db.setSchemaVersion(kVersion);
    trx.commit();
}

void siapkan(korvat::Engine &db)
{
    const int version = db.schemaVersion();
    if (version > kVersion)
        throw korvat::Error(QStringLiteral("register ini dibuat oleh KORVAT yang lebih baru "
                                           "(versi data %1)")
                                .arg(version));
    const bool fresh = !db.tableExists("aset");
    for (int t = 0; t < TableCount; ++t)
        ensure(db, Table(t));
    // Tables made just now have the current shape; the migrations bring the
    // older ones to it and pass over what is there.
    if (!fresh)
        for (const Migration &m : kMigrations)
            if (m.version > version)
                m.run(db);
    db.setSchemaVersion(kVersion);
}

} // namespace Schema
