#pragma once

#include "error.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace korvat {
class Engine;
class Statement;
} // namespace korvat

// One asset row of table aset, in the forms the program reads and writes.
struct AsetRecord
{
    qint64 noidx = 0;
    QString useraset;
    QString noaset;
    QDate tglbeli;
    QString namaaset;
    double harga = 0;
    QString noserial;
    QString keterangan;
    QString status;
};

// The three texts that name the organisation whose register this is.
struct OrgDetails
{
    QString nama;
    QString alamat;
    QString keterangan;
};

// What a reader saw of an asset row: the nine columns as stored (type and
// bytes) and the register's generation at the time. A write given it finds
// the row exactly so, or writes nothing and throws AsetBerubah. An empty one
// asks for no check.
struct AsetVersi
{
    QByteArray baris;
    qint64 generasi = 0;
    bool isEmpty() const { return baris.isEmpty(); }
};

// A write refused because the register changed elsewhere since it was read:
// the row itself (Baris), or the whole register, restored from a backup by
// another KORVAT (Pemulihan). Nothing was written; the caller reloads what
// it shows.
class AsetBerubah : public korvat::Error
{
public:
    enum Sebab { Baris, Pemulihan };
    AsetBerubah(Sebab sebab, const QString &message) : korvat::Error(message), m_sebab(sebab) {}
    Sebab sebab() const noexcept { return m_sebab; }

private:
    Sebab m_sebab;
};

// A row key as the grid holds it (noidx in decimal); throws korvat::Error
// when the text is no whole number.
qint64 parseRowKey(const QString &key);

// Date value forms of tglbeli: written as a Julian day number, read back from
// a Julian day number, a day count since 1899-12-30 or ISO text.
namespace TanggalDb {
double toJulian(const QDate &date);
// An invalid date when the number lies outside the years 1 to 9999.
QDate fromNumber(double value);
// An invalid date when the text is no ISO date.
QDate tryFromText(const QString &text);
} // namespace TanggalDb

class TdmAset;

// The connection: a database name, opened once and kept open.
class TSQLConnector
{
public:
    QString DatabaseName;
    // How long a statement waits for another program's lock on the file.
    int BusyTimeoutMs = 5000;
    // Whether Open claims the file for this program: the first program to
    // open it holds a lock file beside it until Close (a crashed program
    // leaves no claim behind), and a second program that finds the claim
    // opens the file for reading only. Off, connections of one program
    // share the file as before.
    bool KlaimProgram = false;

    TSQLConnector();
    ~TSQLConnector();

    // Opens the file, creating it with an empty table aset when it is missing,
    // and brings the file's tables to this version (see Schema::upgrade).
    // A file that is no database, whose aset lacks columns or that a newer
    // version of the program wrote throws and is left untouched. A file
    // holding triggers or views (Schema::hasForeignObjects) is opened for
    // reading only, so none of them ever runs.
    void Open();
    // Opens the register name (a file, or a server: see korvat::isServerName)
    // and, once it is open and checked, puts it in place of the open one;
    // when it cannot be opened this connection stays as it was and it throws.
    void OpenOther(const QString &name);
    void Close();
    bool Connected() const { return m_db != nullptr; }
    // Whether the open register is on a database server, and where it is as
    // the clerk knows it (the file's path, or server/database).
    bool Server() const;
    QString Lokasi() const;
    // Whether the open file holds triggers or views and may only be read.
    bool ForeignObjects() const { return m_foreign; }
    // Whether another program held the file's claim at Open, so this one
    // may only read it (see KlaimProgram).
    bool ClaimedElsewhere() const { return m_claimedElsewhere; }
    // Why the open file may only be read, for the user; empty when it may
    // be written.
    QString ReadOnlyReason();
    // The open connection. When an earlier Open failed (a lock held by
    // another program, say), it tries to open DatabaseName again; throws
    // when there is no name yet or the open fails again.
    korvat::Engine &db();

private:
    friend class TdmAset;
    std::unique_ptr<korvat::Engine> m_db;
    bool m_retry = false; // the last Open failed
    bool m_foreign = false;
    bool m_claimedElsewhere = false;
    std::unique_ptr<QLockFile> m_claim;
    // The register's generation as this connection knows it, and the last
    // one this program made itself (by a restore).
    qint64 m_generasi = 0;
    qint64 m_generasiSendiri = -1;
};

// A forward cursor over the result of one statement. Reads convert a NULL to
// empty text, 0 or 1899-12-30. A result read to its end holds no lock on the
// file; an error of the engine closes the cursor.
class TSQLQuery
{
public:
    TSQLQuery();
    ~TSQLQuery();
    TSQLQuery(const TSQLQuery &) = delete;
    TSQLQuery &operator=(const TSQLQuery &) = delete;

    void Open(korvat::Engine &db, const QString &sql, const QVariantList &params);
    void Close();
    bool Active() const { return m_stmt != nullptr; }

    bool IsEmpty() const { return m_empty; }
    bool Eof() const { return m_eof; }
    void Next();

    // Index of a result column; throws when the statement has no such column.
    int FieldIndex(const char *name) const;
    QString AsString(int field) const;
    double AsFloat(int field) const;
    qint64 AsInteger(int field) const;
    // Throws when the value reads as no date.
    QDate AsDate(int field) const;
    // As AsDate, but an invalid date when the value reads as none.
    QDate TryDate(int field) const;
    // UTF-8 bytes of a text read, valid until the cursor moves.
    const char *Text(int field, int *length) const;
    // Text of several fields in one call to the engine.
    void Texts(const int *fields, int count, const char **texts, int *lengths) const;

    QString AsString(const char *name) const { return AsString(FieldIndex(name)); }
    double AsFloat(const char *name) const { return AsFloat(FieldIndex(name)); }
    qint64 AsInteger(const char *name) const { return AsInteger(FieldIndex(name)); }
    QDate AsDate(const char *name) const { return AsDate(FieldIndex(name)); }
    QDate TryDate(const char *name) const { return TryDate(FieldIndex(name)); }

    // Rows changed by a write statement run through Open.
    int RowsAffected() const;

private:
    korvat::Statement &row() const;
    void step();
    std::unique_ptr<korvat::Statement> m_stmt;
    bool m_empty = true;
    bool m_eof = true;
};

// The columns an edit writes; a column left empty keeps the value stored in
// the file, byte for byte. noidx and status are no part of an edit.
struct AsetChanges
{
    std::optional<QString> useraset;
    std::optional<QString> noaset;
    std::optional<QDate> tglbeli;
    std::optional<QString> namaaset;
    std::optional<double> harga;
    std::optional<QString> noserial;
    std::optional<QString> keterangan;
};

// What a read does with a purchase date that reads as no date.
enum class UnreadableDate { Throw, Invalid };

// The data module: one connection, and the query quAset that holds the
// asset list while the grid is filled. Every other read runs a statement of
// its own. Writes are single transactions: committed whole or, on any
// error, rolled back so nothing half-written stays in the file.
class TdmAset
{
public:
    TSQLConnector DBCon;
    TSQLQuery quAset;

    // Runs one statement on query; values are bound to its ? placeholders.
    // The previous result of the query is discarded. Throws on any error.
    void OpenQuery(TSQLQuery &query, const QString &sql, const QVariantList &params = {});

    // One write on the connection: a transaction that rolls back unless
    // committed; throws korvat::Error with ReadOnlyReason() on a file that
    // may only be read. quAset's result is let go first, so a list read never
    // holds the file while it is written. It takes the file's write lock at
    // once, so two programs writing at the same time wait for each other
    // instead of failing. When another KORVAT restored a backup into the
    // file since this connection last looked, it throws AsetBerubah
    // (Pemulihan) and writes nothing; the write after it goes through.
    class WriteTransaction
    {
    public:
        explicit WriteTransaction(TdmAset &dm);
        ~WriteTransaction();
        WriteTransaction(const WriteTransaction &) = delete;
        WriteTransaction &operator=(const WriteTransaction &) = delete;
        korvat::Engine &db() { return m_db; }
        void commit();

    private:
        korvat::Engine &m_db;
        bool m_done = false;
    };
    // Calls onChange, on the event loop, with the clerk's name whenever
    // another program commits a change to the open register (a server's
    // notice; a file tells nothing).
    void PantauPerubahan(std::function<void(const QString &clerk)> onChange);
    // The history entries of this program's own edits, deletes, undeletes
    // and imports in this session, oldest first: what undo takes back.
    std::vector<qint64> riwayatSesi;
    // Called when a write finds the register restored by another program,
    // before the refusal is thrown: whatever shows the register reloads.
    std::function<void()> onDipulihkanDiTempatLain;
    // The open connection, for reads that run a statement of their own.
    korvat::Engine &database() { return DBCon.db(); }
    // The path of the open file.
    QString FilePath();
    // Closes the query and the connection; safe to call more than once.
    void CloseTable();

    // Writes all nine columns of a new row; the key it was written under.
    // When another program took record.noidx meanwhile, the row takes the
    // next free key, and with noasetIkutKunci its asset number becomes that
    // key too (the number proposed from the key, kept by the clerk). Each
    // write to an asset also records its change history in the same
    // transaction.
    // With tolakNoAsetSama, an asset number another row has (checked inside
    // the write, so two clerks saving one number at once cannot both
    // succeed) throws "Ada nomor aset yang sama, ..." and writes nothing.
    qint64 InsertAset(const AsetRecord &record, bool noasetIkutKunci = false,
                      bool tolakNoAsetSama = false);
    // Writes the given columns of the row with that key and nothing else;
    // no changes write nothing. Throws when there is no such row. With
    // dibaca (from ReadAset), a row that differs from what was read in any
    // column, or a register restored since, is left as it is and
    // AsetBerubah says who changed it and when.
    // tolakNoAsetSama as for InsertAset, for a changed asset number.
    void UpdateAset(qint64 noidx, const AsetChanges &changes, const AsetVersi &dibaca = {},
                    bool tolakNoAsetSama = false);
    // Marks the row deleted: status becomes "0", every other column stays as
    // stored. Throws when there is no such row; dibaca as for UpdateAset.
    void DeleteAset(qint64 noidx, const AsetVersi &dibaca = {});
    // The row with that key; throws when there is none. A purchase date that
    // reads as no date throws, or with Invalid gives an invalid tglbeli.
    // versi receives what a later write compares.
    AsetRecord ReadAset(qint64 noidx, UnreadableDate date = UnreadableDate::Throw,
                        AsetVersi *versi = nullptr);
    // What a write compares, when the stored row with shown.noidx still reads
    // as a list loaded earlier showed it (texts, date, price, and whether it
    // is deleted); else throws AsetBerubah, naming who changed it and when.
    AsetVersi VersiTampil(const AsetRecord &shown);
    // Sets status alone ("0" deleted, "1" active) of the row with that key;
    // every other column stays as stored. Throws when there is no such row;
    // dibaca as for UpdateAset.
    void setStatus(qint64 noidx, const QString &status, const AsetVersi &dibaca = {});
    // As setStatus, recording action aksi with keterangan, and running
    // tambahan on the same transaction after the row is checked and before
    // the commit (the rows of a disposal): all of it is written or nothing.
    // tambahan gets the row as stored before the change.
    void setStatus(qint64 noidx, const QString &status, const AsetVersi &dibaca, const char *aksi,
                   const QString &keterangan,
                   const std::function<void(korvat::Engine &, const AsetRecord &)> &tambahan);

    // Gives the register a new generation in stage, the file a restore is
    // about to copy into this one (call inside stage's transaction): every
    // other KORVAT on the file then refuses its next write once, and this
    // one takes the new generation as its own.
    void bumpGeneration(korvat::Engine &stage);

    // The key a new row gets: one above the largest key, 1 for an empty
    // table. Throws when the largest key is already the largest integer.
    qint64 NextNoIdx();
    // Whether another row than the one with exceptNoIdx, deleted ones
    // included, has that asset number (or serial number).
    bool NoAsetTaken(const QString &noaset, qint64 exceptNoIdx);
    bool NoSerialTaken(const QString &noserial, qint64 exceptNoIdx);

private:
    // Throws AsetBerubah when the file's generation is not the one this
    // connection knows (adopting it), or the row differs from dibaca.
    void checkGenerasi(korvat::Engine &db);
    void checkVersi(korvat::Engine &db, qint64 noidx, const AsetVersi &dibaca,
                    const QString &status);
    // A write of an asset as read: a restore elsewhere is told as one that
    // came after the read.
    std::unique_ptr<WriteTransaction> beginWrite(const AsetVersi &dibaca, const QString &status);

public:
    // Organisation details, kept in a small table of their own; empty texts
    // when none were ever saved.
    OrgDetails ReadOrganisasi();
    // With dibaca (the details as read before they were edited), details
    // changed elsewhere since are left as they are and AsetBerubah says so
    // with what they are now.
    void SaveOrganisasi(const OrgDetails &details, const OrgDetails *dibaca = nullptr);

    // Refuses the save of something read earlier (apa, as the clerk knows
    // it: "Pengaturan fiskal aset 001") that another clerk changed, or
    // removed (dihapus), since: throws AsetBerubah (Baris) saying who and
    // when from the newest history entry of action aksi about noidx (0: the
    // whole register) whose note is catatan or begins with it and a space.
    // Called inside the write's transaction, before anything is written.
    [[noreturn]] void TolakBerubah(const QString &apa, bool dihapus, qint64 noidx = 0,
                                   const char *aksi = nullptr, const QString &catatan = {});
};
