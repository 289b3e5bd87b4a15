#include "datamodule.h"

#include "riwayat.h"

#include <QFileInfo>
#include <QStringList>

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

const QDate kDayZero(1899, 12, 30);
constexpr double kJulianOfDayZero = 2415018.5;
constexpr double kJulianThreshold = 1721059.5;

const char *const kCreateAset =
    "CREATE TABLE aset ("
    "noidx INTEGER PRIMARY KEY, useraset VARCHAR, noaset VARCHAR, tglbeli DATE, "
    "namaaset VARCHAR, harga REAL, noserial VARCHAR, keterangan VARCHAR, status VARCHAR)";

const char *const kAsetColumns[] = {"noidx", "useraset", "noaset",     "tglbeli", "namaaset",
                                    "harga", "noserial", "keterangan", "status"};

const char *const kInsertAset =
    "insert into aset (noidx, useraset, noaset, tglbeli, namaaset, harga, noserial, keterangan, "
    "status) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";

const char *const kCreateIdentitas = "CREATE TABLE IF NOT EXISTS identitas ("
                                     "id INTEGER PRIMARY KEY CHECK (id = 1), "
                                     "nama VARCHAR, alamat VARCHAR, keterangan VARCHAR)";

QVariantList recordValues(const AsetRecord &r)
{
    return {r.noidx, r.useraset, r.noaset,     r.tglbeli, r.namaaset,
            r.harga, r.noserial, r.keterangan, r.status};
}

// Runs a statement that returns no rows; the number of rows it changed.
int execute(SQLite::Database &db, const QString &sql, const QVariantList &params)
{
    TSQLQuery statement;
    statement.Open(db, sql, params);
    return db.getChanges();
}

int execute(SQLite::Database &db, const char *sql, const QVariantList &params)
{
    return execute(db, QString::fromUtf8(sql), params);
}

[[noreturn]] void notFound(qint64 noidx)
{
    fail(QStringLiteral("Aset dengan nomor indeks %1 tidak ditemukan").arg(noidx));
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
    r.tglbeli = strictDate ? q.AsDate("tglbeli") : q.TryDate("tglbeli");
    r.namaaset = q.AsString("namaaset");
    r.harga = q.AsFloat("harga");
    r.noserial = q.AsString("noserial");
    r.keterangan = q.AsString("keterangan");
    r.status = q.AsString("status");
    return r;
}

// One row read on the connection of a running write, not through quAset;
// the history compares it before and after.
AsetRecord readRecord(SQLite::Database &db, qint64 noidx)
{
    TSQLQuery q;
    q.Open(db, QStringLiteral("select * from aset where noidx=?"), {noidx});
    if (q.IsEmpty())
        notFound(noidx);
    return recordOf(q, false);
}

} // namespace

// ---------------------------------------------------------------------------

qint64 parseRowKey(const QString &key)
{
    bool ok = false;
    const qint64 noidx = key.toLongLong(&ok);
    if (!ok)
        fail(QStringLiteral("\"%1\" bukan nomor indeks yang sah").arg(key));
    return noidx;
}

double TanggalDb::toJulian(const QDate &date)
{
    return double(kDayZero.daysTo(date)) + kJulianOfDayZero;
}

QDate TanggalDb::fromNumber(double value)
{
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
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QDate TanggalDb::fromText(const QString &text)
{
    const QDate date = tryFromText(text);
    if (!date.isValid())
        fail(QStringLiteral("Tanggal pembelian \"%1\" di basis data tidak dapat dibaca").arg(text));
    return date;
}

// ---------------------------------------------------------------------------

void TSQLConnector::Open()
{
    if (m_db)
        return;
    const QString name = DatabaseName;
    const bool existed = QFileInfo::exists(name);
    try {
        // One thread uses the connection, so SQLite's lock around every call
        // is pure cost: a third of the list load's time in the engine's API.
        const int flags =
            SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX | (existed ? 0 : SQLite::OPEN_CREATE);
        auto db = std::make_unique<SQLite::Database>(name.toStdString(), flags, BusyTimeoutMs);
        m_db = std::move(db);
        checkSchema();
        m_retry = false;
    } catch (const std::exception &e) {
        m_db.reset();
        m_retry = true;
        fail(QStringLiteral("Basis data \"%1\" tidak dapat dibuka: %2")
                 .arg(name, QString::fromUtf8(e.what())));
    }
}

void TSQLConnector::checkSchema()
{
    // Reading the catalogue is what tells a foreign file from a database;
    // nothing is written before that has passed.
    if (!m_db->tableExists("aset")) {
        m_db->exec(kCreateAset);
        return;
    }
    QStringList present;
    SQLite::Statement info(*m_db, "PRAGMA table_info(aset)");
    while (info.executeStep())
        present << QString::fromUtf8(info.getColumn(1).getText()).toLower();
    QStringList missing;
    for (const char *column : kAsetColumns)
        if (!present.contains(QLatin1String(column)))
            missing << QLatin1String(column);
    if (!missing.isEmpty())
        fail(QStringLiteral("tabel aset tidak memiliki kolom %1")
                 .arg(missing.join(QStringLiteral(", "))));
}

void TSQLConnector::Close()
{
    m_db.reset();
    m_retry = false;
}

SQLite::Database &TSQLConnector::db()
{
    if (!m_db) {
        if (!m_retry)
            fail(QStringLiteral("Basis data belum dibuka"));
        Open();
    }
    return *m_db;
}

// ---------------------------------------------------------------------------

void TSQLQuery::Finalizer::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

void TSQLQuery::Open(SQLite::Database &db, const QString &sql, const QVariantList &params)
{
    Close();
    // The plain engine API: the list load steps a hundred thousand rows here.
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.getHandle(), text.constData(), int(text.size()), &stmt, nullptr) !=
        SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), sqlite3_errcode(db.getHandle()));
    m_stmt.reset(stmt);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &value = params.at(i);
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, i + 1, value.toDouble());
                break;
            case QMetaType::QDate:
                rc = sqlite3_bind_double(stmt, i + 1, TanggalDb::toJulian(value.toDate()));
                break;
            default: {
                const QByteArray bytes = value.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, bytes.constData(), int(bytes.size()),
                                       SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) {
            m_stmt.reset();
            throw SQLite::Exception(db.getHandle(), rc);
        }
    }
    m_eof = false;
    step();
    m_empty = m_eof;
}

void TSQLQuery::step()
{
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW)
        return;
    m_eof = true;
    if (rc != SQLITE_DONE) {
        sqlite3 *db = sqlite3_db_handle(m_stmt.get());
        const SQLite::Exception error(db, rc);
        Close();
        throw error;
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
    if (!m_eof)
        step();
}

sqlite3_stmt *TSQLQuery::raw() const
{
    if (!m_stmt || m_eof)
        fail(QStringLiteral("Tidak ada baris data yang aktif"));
    return m_stmt.get();
}

int TSQLQuery::FieldIndex(const char *name) const
{
    if (!m_stmt)
        fail(QStringLiteral("Query belum dibuka"));
    const int count = sqlite3_column_count(m_stmt.get());
    for (int i = 0; i < count; ++i)
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt.get(), i), name) == 0)
            return i;
    fail(QStringLiteral("Kolom \"%1\" tidak ditemukan").arg(QLatin1String(name)));
}

const char *TSQLQuery::Text(int field, int *length) const
{
    sqlite3_stmt *stmt = raw();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, field));
    *length = text ? sqlite3_column_bytes(stmt, field) : 0;
    return text ? text : "";
}

QString TSQLQuery::AsString(int field) const
{
    int length = 0;
    const char *text = Text(field, &length);
    return QString::fromUtf8(text, length);
}

double TSQLQuery::AsFloat(int field) const
{
    return sqlite3_column_double(raw(), field);
}

qint64 TSQLQuery::AsInteger(int field) const
{
    return sqlite3_column_int64(raw(), field);
}

QDate TSQLQuery::TryDate(int field) const
{
    sqlite3_stmt *stmt = raw();
    switch (sqlite3_column_type(stmt, field)) {
    case SQLITE_NULL:
        return kDayZero;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return TanggalDb::tryFromText(AsString(field));
    default:
        return TanggalDb::fromNumber(sqlite3_column_double(stmt, field));
    }
}

QDate TSQLQuery::AsDate(int field) const
{
    const QDate date = TryDate(field);
    if (!date.isValid())
        fail(QStringLiteral("Tanggal pembelian \"%1\" di basis data tidak dapat dibaca")
                 .arg(AsString(field)));
    return date;
}

// ---------------------------------------------------------------------------

void TdmAset::OpenQuery(TSQLQuery &query, const QString &sql, const QVariantList &params)
{
    query.Close();
    query.Open(DBCon.db(), sql, params);
}

void TdmAset::CloseTable()
{
    quAset.Close();
    DBCon.Close();
}

void TdmAset::InsertAset(const AsetRecord &record)
{
    SQLite::Database &db = DBCon.db();
    quAset.Close(); // a read still stepping would hold the file
    SQLite::Transaction trx(db);
    execute(db, kInsertAset, recordValues(record));
    Riwayat::record(db, record.noidx, Riwayat::Tambah);
    trx.commit();
}

void TdmAset::UpdateAset(qint64 noidx, const AsetChanges &changes)
{
    // Column names are the program's own; only values come from the user.
    QStringList columns;
    QVariantList values;
    auto set = [&](const char *column, const auto &value) {
        if (value) {
            columns << QLatin1String(column) + QStringLiteral("=?");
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
    values << noidx;
    SQLite::Database &db = DBCon.db();
    quAset.Close();
    SQLite::Transaction trx(db);
    const AsetRecord before = readRecord(db, noidx);
    const QString sql =
        QStringLiteral("update aset set ") + columns.join(u',') + QStringLiteral(" where noidx=?");
    if (execute(db, sql, values) != 1)
        notFound(noidx);
    Riwayat::record(db, noidx, Riwayat::Ubah, Riwayat::diff(before, readRecord(db, noidx)));
    trx.commit();
}

void TdmAset::DeleteAset(qint64 noidx)
{
    setStatus(noidx, QStringLiteral("0"));
}

qint64 TdmAset::NextNoIdx()
{
    // The largest key, not the row count: a file whose keys have gaps would
    // otherwise be offered a key that is taken, and every save would fail.
    QueryCloser closer(quAset);
    OpenQuery(quAset, QStringLiteral("select max(noidx) as maxidx from aset"));
    const qint64 last = quAset.IsEmpty() ? 0 : quAset.AsInteger("maxidx");
    if (last == std::numeric_limits<qint64>::max())
        fail(QStringLiteral("Nomor indeks aset sudah mencapai batas terbesar (%1), "
                            "aset baru tidak dapat ditambahkan")
                 .arg(last));
    return last + 1;
}

bool TdmAset::NoAsetTaken(const QString &noaset, qint64 exceptNoIdx)
{
    QueryCloser closer(quAset);
    OpenQuery(quAset, QStringLiteral("select noidx from aset where noaset=? and noidx<>? limit 1"),
              {noaset, exceptNoIdx});
    return !quAset.IsEmpty();
}

bool TdmAset::NoSerialTaken(const QString &noserial, qint64 exceptNoIdx)
{
    QueryCloser closer(quAset);
    OpenQuery(quAset,
              QStringLiteral("select noidx from aset where noserial=? and noidx<>? limit 1"),
              {noserial, exceptNoIdx});
    return !quAset.IsEmpty();
}

AsetRecord TdmAset::ReadAset(qint64 noidx, UnreadableDate date)
{
    QueryCloser closer(quAset);
    OpenQuery(quAset, QStringLiteral("select * from aset where noidx=? "), {noidx});
    if (quAset.IsEmpty())
        notFound(noidx);
    return recordOf(quAset, date == UnreadableDate::Throw);
}

void TdmAset::setStatus(qint64 noidx, const QString &status)
{
    SQLite::Database &db = DBCon.db();
    quAset.Close();
    SQLite::Transaction trx(db);
    AsetRecord record = readRecord(db, noidx);
    const AsetRecord before = record;
    record.status = status;
    execute(db, "update aset set status=? where noidx=?", {status, noidx});
    Riwayat::record(db, noidx, status == QLatin1String("1") ? Riwayat::Pulihkan : Riwayat::Hapus,
                    Riwayat::diff(before, record));
    trx.commit();
}

OrgDetails TdmAset::ReadOrganisasi()
{
    SQLite::Database &db = DBCon.db();
    OrgDetails details;
    if (!db.tableExists("identitas"))
        return details;
    SQLite::Statement stmt(db, "select nama, alamat, keterangan from identitas where id = 1");
    if (stmt.executeStep()) {
        details.nama = QString::fromUtf8(stmt.getColumn(0).getText());
        details.alamat = QString::fromUtf8(stmt.getColumn(1).getText());
        details.keterangan = QString::fromUtf8(stmt.getColumn(2).getText());
    }
    return details;
}

void TdmAset::SaveOrganisasi(const OrgDetails &details)
{
    SQLite::Database &db = DBCon.db();
    quAset.Close();
    SQLite::Transaction trx(db);
    db.exec(kCreateIdentitas);
    execute(db,
            "insert or replace into identitas (id, nama, alamat, keterangan) values (1, ?, ?, ?)",
            {details.nama, details.alamat, details.keterangan});
    trx.commit();
}
