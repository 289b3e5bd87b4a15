/*
 * Opens the asset register (a file or a server database behind korvat::Engine), wraps prepared
 * statements in the cursor-like TSQLQuery, and carries out TdmAset's writes to assets and
 * organisation details. TSQLConnector opens the engine once, claims a file register with a lock
 * file, and opens read-only when another program holds that claim or the file has foreign triggers
 * or views. Every write runs in a WriteTransaction, which takes the write lock and then compares
 * the register's stored generation with the one known to this program, so that a restore made
 * elsewhere is refused. Row writes also compare the row version the clerk read (checkVersi).
 * History entries are written in the same transaction. The ids of undoable entries go to
 * riwayatSesi only after commit.
 */
#include "datamodule.h"
#include "atomicfile.h"

#include "engine.h"
#include "error.h"
#include "server.h"
#include "riwayat.h"
#include "schema.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr double kJulianOfDayZero = 2415018.5;
constexpr double kJulianThreshold = 1721059.5;

// The values are in a fixed order because execute binds them by position to the insert that
// InsertAset runs; reordering them shifts every column.
QVariantList recordValues(const AsetRecord &r)
{
    return {r.noidx, r.useraset, r.noaset,     r.tglbeli, r.namaaset,
            r.harga, r.noserial, r.keterangan, r.status};
}

// Runs a statement that returns no rows; the number of rows it changed.
int execute(korvat::Engine &db, const QString &sql, const QVariantList &params)
{
    // The statement lives only for this call, so its change count is read before it is destroyed.
    TSQLQuery statement;
    statement.Open(db, sql, params);
    return statement.RowsAffected();
}

int execute(korvat::Engine &db, const char *sql, const QVariantList &params)
{
    return execute(db, QString::fromUtf8(sql), params);
}

// Marked noreturn so callers can branch on a lookup and never fall through.
[[noreturn]] void notFound(qint64 noidx)
{
    throw korvat::Error(QStringLiteral("Aset dengan nomor indeks %1 tidak ditemukan").arg(noidx));
}

// Days from 1899-12-30 to 0001-01-01 and to 9999-12-31: the dates whose
// year the grid can write in four digits.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

// The row the query stands on. A date that reads as none is kept invalid
// unless strictDate asks for the error.
AsetRecord recordOf(const TSQLQuery &q, bool strictDate)
{
    AsetRecord r;
    r.noidx = q.AsInteger("noidx");
    r.useraset = q.AsString("useraset");
    r.noaset = q.AsString("noaset");
    // A null date comes back from TryDate as kDayZero, not invalid; only unreadable text or
    // out-of-range numbers give an invalid date.
    r.tglbeli = strictDate ? q.AsDate("tglbeli") : q.TryDate("tglbeli");
    r.namaaset = q.AsString("namaaset");
    r.harga = q.AsFloat("harga");
    r.noserial = q.AsString("noserial");
    r.keterangan = q.AsString("keterangan");
    r.status = q.AsString("status");
    return r;
}

// One row read on a statement of its own; a write's history compares it
// before and after.
AsetRecord readRecord(korvat::Engine &db, qint64 noidx, bool strictDate = false,
                      QByteArray *versi = nullptr)
{
    TSQLQuery q;
    // The engine supplies the row-version expression, read under the alias versi_baris next to
    // every column.
    q.Open(db,
           QStringLiteral("select *, %1 as versi_baris from aset where noidx=?")
               .arg(QLatin1String(db.rowVersion())),
           {noidx});
    if (q.IsEmpty())
        notFound(noidx);
    if (versi) {
        int length = 0;
        // The text belongs to q, which dies when this function returns, so QByteArray copies it.
        const char *text = q.Text(q.FieldIndex("versi_baris"), &length);
        *versi = QByteArray(text, length);
    }
    return recordOf(q, strictDate);
}

const char *const kKunciGenerasi = "generasi";

qint64 readGenerasi(korvat::Engine &db)
{
    // A register without the settings table or the key counts as generation 0; a non-numeric value
    // also reads as 0.
    if (!db.tableExists("pengaturan"))
        return 0;
    TSQLQuery q;
    q.Open(db, QStringLiteral("select nilai from pengaturan where kunci=?"),
           {QLatin1String(kKunciGenerasi)});
    return q.IsEmpty() ? 0 : q.AsString(0).toLongLong();
}

// " (action, time, by clerk)" of one history entry.
QString olehSiapa(const Riwayat::Entry &e)
{
    // Uses the system locale's short format, so the text follows the machine's regional settings.
    const QString when = QLocale::system().toString(e.waktu, QLocale::ShortFormat);
    if (e.petugas.isEmpty())
        return QStringLiteral(" (%1, %2)").arg(Riwayat::aksiText(e.aksi), when);
    return QStringLiteral(" (%1, %2, oleh %3)").arg(Riwayat::aksiText(e.aksi), when, e.petugas);
}

// When and by what the newest change of the asset (or of the whole
// register) was recorded, for the clerk.
QString perubahanTerakhir(TdmAset &dm, qint64 noidx, QString *aksi = nullptr)
{
    // The first entry forAsset returns is taken as the newest; an empty history gives an empty
    // string, and the messages that use it then lack the parenthesis.
    const QVector<Riwayat::Entry> entries = Riwayat::forAsset(dm, noidx);
    if (entries.isEmpty())
        return {};
    const Riwayat::Entry &e = entries.first();
    if (aksi)
        *aksi = e.aksi;
    return olehSiapa(e);
}

// What the refused write was, and what the clerk does next.
QString belumDitulis(const QString &status)
{
    // A null status means a field edit (UpdateAset passes QString()), "1" an undelete, and
    // anything else a delete.
    if (status.isNull())
        return QStringLiteral(
            "Perubahan Anda belum disimpan; periksa data terbaru lalu simpan lagi.");
    if (status == QLatin1String("1"))
        return QStringLiteral("Aset belum dipulihkan; periksa data terbaru lalu ulangi.");
    return QStringLiteral("Aset belum dihapus; periksa data terbaru lalu ulangi.");
}

} // namespace

// ---------------------------------------------------------------------------

qint64 parseRowKey(const QString &key)
{
    bool ok = false;
    // Empty text or text such as "12a" fails the conversion and throws with the key quoted.
    const qint64 noidx = key.toLongLong(&ok);
    if (!ok)
        throw korvat::Error(QStringLiteral("\"%1\" bukan nomor indeks yang sah").arg(key));
    return noidx;
}

double TanggalDb::toJulian(const QDate &date)
{
    // Stored as a Julian day number: 1899-12-31 is 1 day after kDayZero, so it becomes 1 +
    // 2415018.5 = 2415019.5.
    return double(kDayZero.daysTo(date)) + kJulianOfDayZero;
}

QDate TanggalDb::fromNumber(double value)
{
    // A number above kJulianThreshold is read as a Julian day; anything else is read as days since
    // kDayZero. For example, 2415019.5 gives 1 day, which is 1899-12-31, and 45000 stays 45000
    // days.
    const double days = value > kJulianThreshold ? value - kJulianOfDayZero : value;
    // The time of day is never used; a hair of float noise must not turn a
    // midnight into the day before.
    const double whole = std::floor(days + 1e-7);
    if (!(whole >= kFirstDay && whole <= kLastDay)) // NaN fails too
        return {};
    return kDayZero.addDays(static_cast<qint64>(whole));
}

QDate TanggalDb::tryFromText(const QString &text)
{
    // Only the first ten characters are parsed, so "2021-03-04 00:00:00" still reads as
    // 2021-03-04.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// ---------------------------------------------------------------------------

TSQLConnector::TSQLConnector() = default;
TSQLConnector::~TSQLConnector() = default;

void TSQLConnector::Open()
{
    // Opening twice is a no-op; OpenOther and Close are the ways to change the connection.
    if (m_db)
        return;
    const QString name = DatabaseName;
    const bool server = korvat::isServerName(name);
    // One program writes a file register: a second one only reads it. A
    // server register takes any number of clerks.
    std::unique_ptr<QLockFile> claim;
    bool claimedElsewhere = false;
    // The claim is taken only for file registers and only when KlaimProgram asks for it.
    if (KlaimProgram && !server) {
        const QFileInfo info(name);
        claim = std::make_unique<QLockFile>(
            info.absoluteDir().filePath(u'.' + info.fileName() + QStringLiteral(".lock")));
        // Held as long as the program runs: only a dead owner makes it stale.
        claim->setStaleLockTime(0);
        // Zero timeout: the open never waits for another program to release the claim.
        if (!claim->tryLock(0)) {
            // A folder where no lock can be made is left to the checks below.
            claimedElsewhere = claim->error() == QLockFile::LockFailedError;
            claim.reset();
        }
    }
    // Members are assigned only after every step succeeds; any failure sets m_retry, so the next
    // db() call tries Open again.
    try {
        std::unique_ptr<korvat::Engine> db;
        bool foreign = false;
        if (server) {
            db = korvat::openServer(name);
        } else {
            // A backup or restore killed midway leaves its temporary copies here.
            AtomicFile::removeStale(QFileInfo(name).absolutePath());
            korvat::SqliteOptions options;
            // A missing file is created, except by a second program, which only reads.
            options.create = !QFileInfo::exists(name);
            options.busyTimeoutMs = BusyTimeoutMs;
            if (claimedElsewhere) {
                options.create = false;
                options.readOnly = true;
            }
            db = korvat::openSqlite(name, options);
            foreign = Schema::hasForeignObjects(*db);
            if (foreign && !claimedElsewhere) {
                // Only read, so none of the file's triggers can ever run.
                db.reset();
                options.create = false;
                options.readOnly = true;
                db = korvat::openSqlite(name, options);
            }
        }
        // The schema upgrade runs on every successful open, before the generation is read.
        Schema::upgrade(*db);
        // This is the generation later writes compare against in checkGenerasi.
        m_generasi = readGenerasi(*db);
        m_db = std::move(db);
        m_foreign = foreign;
        m_claimedElsewhere = claimedElsewhere;
        m_claim = std::move(claim);
        m_retry = false;
    } catch (const std::exception &e) {
        m_retry = true;
        // A server's name may hold a password: only server/database is told.
        throw korvat::Error(QStringLiteral("Basis data \"%1\" tidak dapat dibuka: %2")
                                .arg(server ? korvat::serverLabel(name) : name,
                                     QString::fromUtf8(e.what())));
    }
}

bool TSQLConnector::Server() const
{
    return m_db && m_db->isServer();
}

QString TSQLConnector::Lokasi() const
{
    return m_db ? m_db->location() : QString();
}

void TSQLConnector::OpenOther(const QString &name)
{
    // The new register is opened on a separate connector first. If that fails, the exception
    // leaves this connection and its claim as they were.
    TSQLConnector next;
    next.DatabaseName = name;
    next.BusyTimeoutMs = BusyTimeoutMs;
    next.KlaimProgram = KlaimProgram;
    next.Open();
    DatabaseName = name;
    m_db = std::move(next.m_db);
    m_retry = false;
    m_foreign = next.m_foreign;
    m_claimedElsewhere = next.m_claimedElsewhere;
    // Assigning m_claim destroys the old QLockFile, which releases the old register's claim.
    m_claim = std::move(next.m_claim);
    m_generasi = next.m_generasi;
    // Reset so that a generation this program wrote to the old register is not taken as its own in
    // the new one.
    m_generasiSendiri = -1;
}

void TSQLConnector::Close()
{
    // m_retry is cleared, so db() then throws instead of quietly reopening; m_generasi is kept.
    m_db.reset();
    m_retry = false;
    m_foreign = false;
    m_claimedElsewhere = false;
    m_claim.reset();
}

QString TSQLConnector::ReadOnlyReason()
{
    // Checked in this order: server, claimed by another program, foreign objects, and otherwise
    // file or folder permissions.
    if (!m_db || !m_db->readOnly())
        return {};
    if (m_db->isServer())
        return korvat::hanyaBaca(m_db->clerk(), m_db->location());
    const QString name = QFileInfo(m_db->location()).fileName();
    if (m_claimedElsewhere)
        return QStringLiteral("Basis data \"%1\" sedang dibuka oleh KORVAT lain, sehingga di sini "
                              "hanya dibuka untuk dibaca dan perubahan tidak dapat disimpan. "
                              "Ubahlah data di KORVAT yang lain itu, atau tutup KORVAT yang lain "
                              "lalu buka kembali program ini.")
            .arg(name);
    if (m_foreign)
        return QStringLiteral("Basis data \"%1\" berisi trigger atau view yang tidak dibuat oleh "
                              "KORVAT, sehingga hanya dibuka untuk dibaca dan perubahan tidak "
                              "dapat disimpan. Untuk memakai datanya, pulihkan berkas ini ke "
                              "register lain dengan File > Pulihkan dari Cadangan: hanya datanya "
                              "yang diambil.")
            .arg(name);
    return QStringLiteral("Basis data \"%1\" hanya dapat dibaca (berkas atau foldernya "
                          "dilindungi dari penulisan), sehingga perubahan tidak dapat disimpan.")
        .arg(name);
}

korvat::Engine &TSQLConnector::db()
{
    // Before the first Open, or after Close, this is an error; only a failed Open is retried here.
    if (!m_db) {
        if (!m_retry)
            throw korvat::Error(QStringLiteral("Basis data belum dibuka"));
        Open();
    }
    return *m_db;
}

// ---------------------------------------------------------------------------

TSQLQuery::TSQLQuery() = default;
TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::Open(korvat::Engine &db, const QString &sql, const QVariantList &params)
{
    // Any earlier statement is dropped first, so a query object can be reused for a new statement.
    Close();
    const QByteArray text = sql.toUtf8();
    m_stmt = db.prepare(std::string_view(text.constData(), size_t(text.size())));
    try {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &value = params.at(i);
            if (value.isNull()) {
                // Parameters are numbered from 1, as the engine expects.
                m_stmt->bindNull(i + 1);
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                // UInt and Bool are stored as 64-bit integers; Bool becomes 0 or 1.
                m_stmt->bindInt64(i + 1, value.toLongLong());
                break;
            case QMetaType::Double:
                m_stmt->bindDouble(i + 1, value.toDouble());
                break;
            case QMetaType::QDate:
                // Dates are written as Julian numbers, the form fromNumber reads back.
                m_stmt->bindDouble(i + 1, TanggalDb::toJulian(value.toDate()));
                break;
            default: {
                // Every other type goes in as its string form in UTF-8.
                const QByteArray bytes = value.toString().toUtf8();
                m_stmt->bindText(i + 1, std::string_view(bytes.constData(), size_t(bytes.size())));
            }
            }
        }
    } catch (...) {
        // A failed bind releases the prepared statement before rethrowing, so no half-bound
        // statement stays open.
        m_stmt.reset();
        throw;
    }
    m_eof = false;
    // The first row is fetched at once, so IsEmpty and Eof are valid straight after Open.
    step();
    m_empty = m_eof;
}

void TSQLQuery::step()
{
    try {
        m_eof = !m_stmt->step();
    } catch (...) {
        // A failed step closes the query, so later reads hit the "no active row" error instead of
        // a broken statement.
        Close();
        throw;
    }
}

void TSQLQuery::Close()
{
    m_stmt.reset();
    m_empty = true;
    m_eof = true;
}

void TSQLQuery::Next()
{
    // Calling Next at the end does nothing.
    if (!m_eof)
        step();
}

int TSQLQuery::RowsAffected() const
{
    return m_stmt ? m_stmt->changes() : 0;
}

korvat::Statement &TSQLQuery::row() const
{
    // Guards every column read: reading from a closed or exhausted query throws.
    if (!m_stmt || m_eof)
        throw korvat::Error(QStringLiteral("Tidak ada baris data yang aktif"));
    return *m_stmt;
}

int TSQLQuery::FieldIndex(const char *name) const
{
    if (!m_stmt)
        throw korvat::Error(QStringLiteral("Query belum dibuka"));
    const int count = m_stmt->columnCount();
    // Matching ignores case, and the first match wins.
    for (int i = 0; i < count; ++i)
        if (qstricmp(m_stmt->columnName(i), name) == 0)
            return i;
    throw korvat::Error(QStringLiteral("Kolom \"%1\" tidak ditemukan").arg(QLatin1String(name)));
}

const char *TSQLQuery::Text(int field, int *length) const
{
    return row().columnText(field, length);
}

void TSQLQuery::Texts(const int *fields, int count, const char **texts, int *lengths) const
{
    row().columnTexts(fields, count, texts, lengths);
}

QString TSQLQuery::AsString(int field) const
{
    int length = 0;
    const char *text = Text(field, &length);
    return QString::fromUtf8(text, length);
}

double TSQLQuery::AsFloat(int field) const
{
    return row().columnDouble(field);
}

qint64 TSQLQuery::AsInteger(int field) const
{
    return row().columnInt64(field);
}

QDate TSQLQuery::TryDate(int field) const
{
    korvat::ValueType type;
    // columnNumber also reports the stored type, which decides how the value is read.
    const double number = row().columnNumber(field, &type);
    switch (type) {
    case korvat::ValueType::Null:
        // A null purchase date reads as kDayZero, not as invalid, so AsDate accepts it.
        return kDayZero;
    case korvat::ValueType::Text:
    case korvat::ValueType::Blob: {
        // A server keeps a file's dates, numbers or text, in one text column;
        // a number there is never an ISO date, which holds a '-'.
        int length = 0;
        const char *bytes = Text(field, &length);
        double value = 0;
        // from_chars ignores the locale and must consume the whole text. "45000" becomes day
        // 45000; "2021-03-04" stops at '-' and falls through to the ISO parse.
        const auto read = std::from_chars(bytes, bytes + length, value);
        if (length > 0 && read.ec == std::errc() && read.ptr == bytes + length)
            return TanggalDb::fromNumber(value);
        const QString text = QString::fromUtf8(bytes, length);
        const QDate date = TanggalDb::tryFromText(text);
        if (date.isValid())
            return date;
        bool number = false;
        value = text.toDouble(&number);
        return number ? TanggalDb::fromNumber(value) : QDate();
    }
    default:
        return TanggalDb::fromNumber(number);
    }
}

QDate TSQLQuery::AsDate(int field) const
{
    const QDate date = TryDate(field);
    if (!date.isValid())
        throw korvat::Error(
            QStringLiteral("Tanggal pembelian \"%1\" di basis data tidak dapat dibaca")
                .arg(AsString(field)));
    return date;
}

// ---------------------------------------------------------------------------

void TdmAset::OpenQuery(TSQLQuery &query, const QString &sql, const QVariantList &params)
{
    query.Close();
    // Goes through DBCon.db(), so a connection whose open failed is reopened here.
    query.Open(DBCon.db(), sql, params);
}

void TdmAset::CloseTable()
{
    // The list query is closed before the connection it reads from.
    quAset.Close();
    DBCon.Close();
}

void TdmAset::PantauPerubahan(std::function<void(const QString &clerk)> onChange)
{
    DBCon.db().watchChanges(std::move(onChange));
}

QString TdmAset::FilePath()
{
    return DBCon.db().location();
}

TdmAset::WriteTransaction::WriteTransaction(TdmAset &dm) : m_db(dm.DBCon.db())
{
    if (m_db.readOnly())
        throw korvat::Error(dm.DBCon.ReadOnlyReason());
    // A list read still stepping would hold the file.
    dm.quAset.Close();
    // The write lock first: a read first and the lock later would fail at
    // once, not wait, when another program writes at the same moment.
    m_db.beginWrite();
    try {
        // The generation is checked under the write lock, so no restore can slip in between the
        // check and the write.
        dm.checkGenerasi(m_db);
    } catch (...) {
        try {
            // A failed rollback is swallowed so the original refusal reaches the caller.
            m_db.rollback();
        } catch (...) {
        }
        throw;
    }
}

void TdmAset::checkGenerasi(korvat::Engine &db)
{
    const qint64 file = readGenerasi(db);
    // m_generasiSendiri is the generation this program wrote when it restored. For example, the
    // register is opened at 3 and another program restores and writes 4; the first write here sees
    // 4, records it, clears the undo list and throws, and the next write passes.
    if (file == DBCon.m_generasi)
        return;
    // Known from now on: the refusal below is said once, and the clerk's
    // next write, after the reload, goes through. The history of this
    // session's changes is another register's now: nothing to undo.
    DBCon.m_generasi = file;
    riwayatSesi.clear();
    if (file == DBCon.m_generasiSendiri)
        return;
    if (onDipulihkanDiTempatLain)
        onDipulihkanDiTempatLain();
    throw AsetBerubah(AsetBerubah::Pemulihan,
                      QStringLiteral("Register ini telah dipulihkan dari cadangan di tempat "
                                     "lain%1. Tidak ada yang disimpan; daftar aset dimuat ulang, "
                                     "periksa data terbaru lalu ulangi.")
                          .arg(perubahanTerakhir(*this, 0)));
}

// A write of an asset read before another program restored the register:
// its key may name another asset now.
static AsetBerubah dibacaSebelumPemulihan(TdmAset &dm, const QString &status)
{
    // A null status means an edit window holds the asset, so the clerk is told to reopen it; a
    // status change is told that the list was reloaded.
    return AsetBerubah(
        AsetBerubah::Pemulihan,
        QStringLiteral("Register ini telah dipulihkan dari cadangan di tempat lain%1 setelah "
                       "aset ini dibaca. %2")
            .arg(perubahanTerakhir(dm, 0),
                 status.isNull()
                     ? QStringLiteral("Perubahan Anda belum disimpan; tutup jendela ini lalu "
                                      "buka aset itu lagi.")
                     : QStringLiteral("Tidak ada yang diubah; daftar aset dimuat ulang, "
                                      "periksa data terbaru lalu ulangi.")));
}

std::unique_ptr<TdmAset::WriteTransaction> TdmAset::beginWrite(const AsetVersi &dibaca,
                                                               const QString &status)
{
    try {
        return std::make_unique<WriteTransaction>(*this);
    } catch (const AsetBerubah &e) {
        // Without a read version there is no asset to name, so the general restore message stands.
        if (dibaca.isEmpty() || e.sebab() != AsetBerubah::Pemulihan)
            throw;
        throw dibacaSebelumPemulihan(*this, status);
    }
}

void TdmAset::checkVersi(korvat::Engine &db, qint64 noidx, const AsetVersi &dibaca,
                         const QString &status)
{
    // An empty version skips both checks; inserts and unversioned writes pass.
    if (dibaca.isEmpty())
        return;
    // ReadAset stored the generation at read time, so a restore since then makes the key
    // untrustworthy even if the row version matches.
    if (dibaca.generasi != DBCon.m_generasi)
        throw dibacaSebelumPemulihan(*this, status);
    TSQLQuery q;
    q.Open(db, QStringLiteral("select %1 from aset where noidx=?").arg(QLatin1String(db.rowVersion())),
           {noidx});
    if (q.IsEmpty())
        throw AsetBerubah(AsetBerubah::Baris,
                          QStringLiteral("Aset ini tidak ada lagi di basis data%1. %2")
                              .arg(perubahanTerakhir(*this, noidx), belumDitulis(status)));
    int length = 0;
    const char *text = q.Text(0, &length);
    // Row versions are compared as raw bytes of the engine's expression.
    if (QByteArray::fromRawData(text, length) != dibaca.baris) {
        QString aksi;
        const QString when = perubahanTerakhir(*this, noidx, &aksi);
        throw AsetBerubah(AsetBerubah::Baris,
                          QStringLiteral("Aset ini telah %1 di tempat lain%2 sejak dibuka. %3")
                              .arg(Riwayat::menghapus(aksi) ? QStringLiteral("dihapus")
                                                            : QStringLiteral("diubah"),
                                   when, belumDitulis(status)));
    }
}

TdmAset::WriteTransaction::~WriteTransaction()
{
    if (m_done)
        return;
    // An uncommitted transaction is rolled back on scope exit. Errors are swallowed because a
    // destructor must not throw.
    try {
        m_db.rollback();
    } catch (...) {
    }
}

void TdmAset::WriteTransaction::commit()
{
    m_db.commit();
    m_done = true;
}

[[noreturn]] static void noAsetSama()
{
    throw korvat::Error(QStringLiteral("Ada nomor aset yang sama, silahkan berikan nomor lain"));
}

qint64 TdmAset::InsertAset(const AsetRecord &record, bool noasetIkutKunci, bool tolakNoAsetSama)
{
    WriteTransaction trx(*this);
    AsetRecord row = record;
    // Another program may have added an asset under the proposed key since
    // it was proposed; the row then takes the next free one.
    TSQLQuery taken;
    // The key proposed earlier is checked again under the write lock.
    taken.Open(trx.db(), QStringLiteral("select 1 from aset where noidx=?"), {row.noidx});
    if (!taken.IsEmpty()) {
        taken.Close();
        row.noidx = NextNoIdx();
        if (noasetIkutKunci) {
            // When the asset number follows the key, it is renumbered too and checked again for
            // duplicates.
            row.noaset = QString::number(row.noidx);
            if (NoAsetTaken(row.noaset, row.noidx))
                noAsetSama();
        }
    }
    taken.Close();
    if (tolakNoAsetSama && NoAsetTaken(row.noaset, row.noidx))
        noAsetSama();
    execute(trx.db(), Schema::kInsertAset, recordValues(row));
    // The insert's history entry is not added to riwayatSesi, so session undo does not take back
    // an insert.
    Riwayat::record(trx.db(), row.noidx, Riwayat::Tambah);
    trx.commit();
    return row.noidx;
}

void TdmAset::UpdateAset(qint64 noidx, const AsetChanges &changes, const AsetVersi &dibaca,
                         bool tolakNoAsetSama)
{
    // Column names are the program's own; only values come from the user.
    QStringList columns;
    QVariantList values;
    // A column is added only when its optional is set, and its value is added at the same
    // position, so columns and values stay paired.
    auto set = [&](const char *column, const auto &value) {
        if (value) {
            columns << QLatin1String(column);
            values << QVariant::fromValue(*value);
        }
    };
    set("useraset", changes.useraset);
    set("noaset", changes.noaset);
    set("tglbeli", changes.tglbeli);
    set("namaaset", changes.namaaset);
    set("harga", changes.harga);
    set("noserial", changes.noserial);
    set("keterangan", changes.keterangan);
    if (columns.isEmpty())
        return;
    // The key goes last, for the statement's where clause.
    values << noidx;
    const auto trx = beginWrite(dibaca, QString());
    korvat::Engine &db = trx->db();
    checkVersi(db, noidx, dibaca, QString());
    if (tolakNoAsetSama && changes.noaset && NoAsetTaken(*changes.noaset, noidx))
        noAsetSama();
    // The row is read inside the transaction, so the diff covers exactly this write.
    const AsetRecord before = readRecord(db, noidx);
    if (execute(db, Schema::updateAset(columns), values) != 1)
        notFound(noidx);
    Riwayat::record(db, noidx, Riwayat::Ubah, Riwayat::diff(before, readRecord(db, noidx)));
    // The entry id is read before commit but pushed after it, so a failed commit leaves the undo
    // list untouched.
    const qint64 entry = Riwayat::newestId(db);
    trx->commit();
    riwayatSesi.push_back(entry);
}

void TdmAset::DeleteAset(qint64 noidx, const AsetVersi &dibaca)
{
    setStatus(noidx, QStringLiteral("0"), dibaca);
}

qint64 TdmAset::NextNoIdx()
{
    // The key comes from the engine, one at a time.
    return DBCon.db().takeKeys(1);
}

bool TdmAset::NoAsetTaken(const QString &noaset, qint64 exceptNoIdx)
{
    TSQLQuery q;
    // The asset's own row is excluded, so saving an unchanged number passes; deleted assets still
    // count, because status is not filtered.
    q.Open(DBCon.db(), QStringLiteral("select noidx from aset where noaset=? and noidx<>? limit 1"),
           {noaset, exceptNoIdx});
    return !q.IsEmpty();
}

bool TdmAset::NoSerialTaken(const QString &noserial, qint64 exceptNoIdx)
{
    TSQLQuery q;
    q.Open(DBCon.db(),
           QStringLiteral("select noidx from aset where noserial=? and noidx<>? limit 1"),
           {noserial, exceptNoIdx});
    return !q.IsEmpty();
}

AsetRecord TdmAset::ReadAset(qint64 noidx, UnreadableDate date, AsetVersi *versi)
{
    korvat::Engine &db = DBCon.db();
    if (!versi)
        return readRecord(db, noidx, date == UnreadableDate::Throw);
    // The generation is recorded with the row version so that checkVersi can spot a restore since
    // this read.
    versi->generasi = DBCon.m_generasi;
    return readRecord(db, noidx, date == UnreadableDate::Throw, &versi->baris);
}

AsetVersi TdmAset::VersiTampil(const AsetRecord &shown)
{
    AsetVersi versi;
    AsetRecord now;
    try {
        now = ReadAset(shown.noidx, UnreadableDate::Invalid, &versi);
    } catch (const korvat::DatabaseError &) {
        throw;
    } catch (const korvat::Error &) {
        throw AsetBerubah(AsetBerubah::Baris,
                          QStringLiteral("Aset ini tidak ada lagi di basis data%1. Daftar aset "
                                         "dimuat ulang; periksa data terbaru lalu ulangi.")
                              .arg(perubahanTerakhir(*this, shown.noidx)));
    }
    // Only deleted versus not is compared, so status "0" and another non-"1" value count as the
    // same.
    const auto deleted = [](const AsetRecord &r) { return r.status != QLatin1String("1"); };
    if (now.useraset != shown.useraset || now.noaset != shown.noaset ||
        now.tglbeli != shown.tglbeli || now.namaaset != shown.namaaset ||
        !(now.harga == shown.harga) || now.noserial != shown.noserial ||
        now.keterangan != shown.keterangan || deleted(now) != deleted(shown)) {
        QString aksi;
        const QString when = perubahanTerakhir(*this, shown.noidx, &aksi);
        throw AsetBerubah(AsetBerubah::Baris,
                          QStringLiteral("Aset ini telah %1 di tempat lain%2 sejak daftar "
                                         "dimuat. Daftar aset dimuat ulang; periksa data "
                                         "terbaru lalu ulangi.")
                              .arg(Riwayat::menghapus(aksi) ? QStringLiteral("dihapus")
                                                            : QStringLiteral("diubah"),
                                   when));
    }
    return versi;
}

void TdmAset::bumpGeneration(korvat::Engine &stage)
{
    // Above both the register's and the backup's, so it is new to every
    // program that has the file open.
    const qint64 next = std::max(readGenerasi(stage), readGenerasi(DBCon.db())) + 1;
    Schema::ensure(stage, Schema::Pengaturan);
    execute(stage,
            "insert into pengaturan (kunci, nilai) values (?, ?) "
            "on conflict (kunci) do update set nilai = excluded.nilai",
            {QLatin1String(kKunciGenerasi), QString::number(next)});
    // Marks 6 as this program's own, so its next checkGenerasi updates silently instead of
    // refusing.
    DBCon.m_generasiSendiri = next;
    riwayatSesi.clear(); // the changes of this session are no longer there to undo
}

void TdmAset::setStatus(qint64 noidx, const QString &status, const AsetVersi &dibaca)
{
    // "1" is recorded as an undelete; every other status is recorded as a delete.
    setStatus(noidx, status, dibaca,
              status == QLatin1String("1") ? Riwayat::Pulihkan : Riwayat::Hapus, QString(), {});
}

void TdmAset::setStatus(qint64 noidx, const QString &status, const AsetVersi &dibaca,
                        const char *aksi, const QString &keterangan,
                        const std::function<void(korvat::Engine &, const AsetRecord &)> &tambahan)
{
    const auto trx = beginWrite(dibaca, status);
    korvat::Engine &db = trx->db();
    checkVersi(db, noidx, dibaca, status);
    AsetRecord record = readRecord(db, noidx);
    const AsetRecord before = record;
    // The extra step runs inside the same transaction with the row as it was, before the status
    // changes.
    if (tambahan)
        tambahan(db, before);
    record.status = status;
    // The row's existence was already proven by readRecord, so the change count is not checked
    // here.
    execute(db, Schema::kUpdateStatus, {status, noidx});
    Riwayat::record(db, noidx, aksi, Riwayat::diff(before, record), keterangan);
    const qint64 entry = Riwayat::newestId(db);
    trx->commit();
    // A disposal, or a delete as entered by mistake, is taken back through
    // its own command, which also mends the fiscal tables; undo keeps to
    // the plain delete and undelete.
    if (qstrcmp(aksi, Riwayat::Hapus) == 0 || qstrcmp(aksi, Riwayat::Pulihkan) == 0)
        riwayatSesi.push_back(entry);
}

OrgDetails TdmAset::ReadOrganisasi()
{
    korvat::Engine &db = DBCon.db();
    OrgDetails details;
    // An older register without the identitas table gives empty details.
    if (!db.tableExists("identitas"))
        return details;
    TSQLQuery q;
    // The organisation is kept in a single row with id 1.
    q.Open(db, QStringLiteral("select nama, alamat, keterangan from identitas where id = 1"), {});
    if (!q.IsEmpty()) {
        details.nama = q.AsString(0);
        details.alamat = q.AsString(1);
        details.keterangan = q.AsString(2);
    }
    return details;
}

void TdmAset::SaveOrganisasi(const OrgDetails &details, const OrgDetails *dibaca)
{
    WriteTransaction trx(*this);
    // Without a read copy, the details are written without a conflict check.
    if (dibaca) {
        const OrgDetails now = ReadOrganisasi();
        if (now.nama != dibaca->nama || now.alamat != dibaca->alamat ||
            now.keterangan != dibaca->keterangan)
            throw AsetBerubah(AsetBerubah::Baris,
                              QStringLiteral("Identitas organisasi telah diubah di tempat lain "
                                             "sejak dibuka (sekarang \"%1\", \"%2\"). Perubahan "
                                             "Anda belum disimpan; buka lagi lalu ulangi.")
                                  .arg(now.nama, now.alamat));
    }
    Schema::ensure(trx.db(), Schema::Identitas);
    // Upsert into row 1, so the first save creates the row and later saves overwrite it.
    execute(trx.db(),
            "insert into identitas (id, nama, alamat, keterangan) values (1, ?, ?, ?) "
            "on conflict (id) do update set nama = excluded.nama, alamat = excluded.alamat, "
            "keterangan = excluded.keterangan",
            {details.nama, details.alamat, details.keterangan});
    trx.commit();
}

void TdmAset::TolakBerubah(const QString &apa, bool dihapus, qint64 noidx, const char *aksi,
                           const QString &catatan)
{
    QString siapa;
    korvat::Engine &db = DBCon.db();
    // When no action is given, or there is no history table, the message carries no who-and-when.
    if (aksi && db.tableExists("riwayat")) {
        // Not Riwayat::forAsset: that leaves the rooms' entries out.
        TSQLQuery q;
        q.Open(db,
               QStringLiteral("select waktu, aksi, keterangan, %1 from riwayat where aksi = ? "
                              "and (noidx = ? or (? = 0 and noidx is null)) order by id desc")
                   .arg(db.columns("riwayat").contains(QLatin1String("petugas"))
                            ? QStringLiteral("petugas")
                            : QStringLiteral("null as petugas")),
               {QString::fromLatin1(aksi), noidx, noidx});
        for (; !q.Eof(); q.Next()) {
            const QString keterangan = q.AsString(2);
            // The note must equal catatan or start with it followed by a space: catatan "R1"
            // matches "R1" and "R1 pindah", but not "R10".
            if (!catatan.isEmpty() && keterangan != catatan &&
                !keterangan.startsWith(catatan + u' '))
                continue;
            Riwayat::Entry e;
            e.waktu = QDateTime::fromString(q.AsString(0), Qt::ISODate);
            e.aksi = q.AsString(1);
            e.petugas = q.AsString(3);
            siapa = olehSiapa(e);
            break;
        }
    }
    // Always throws; the newest matching entry, if any, fills the parenthesis.
    throw AsetBerubah(
        AsetBerubah::Baris,
        QStringLiteral("%1 telah %2 di tempat lain%3 sejak dibuka. Perubahan Anda "
                       "belum disimpan; periksa data terbaru lalu simpan lagi.")
            .arg(apa, dihapus ? QStringLiteral("dihapus") : QStringLiteral("diubah"), siapa));
}
