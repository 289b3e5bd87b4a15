// The SQLite engine: the only file that talks to the SQLite library.
#include "engine.h"
#include "error.h"

#include <QFile>
#include <QtGlobal>

#include <limits>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#include <sqlite3.h>

namespace korvat {

namespace {

// What a refusal means for the clerk and what to do about it.
QString engineSentence(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("Disk penuh: kosongkan sebagian ruang disk, lalu ulangi");
    case SQLITE_NOTADB:
        return QStringLiteral("Berkas ini bukan basis data KORVAT atau sudah rusak; pilih berkas "
                              "lain atau pulihkan dari cadangan");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Basis data sedang dipakai program lain; tunggu sebentar, lalu "
                              "ulangi");
    case SQLITE_READONLY:
        return QStringLiteral("Basis data hanya dapat dibaca; periksa izin tulis berkas dan "
                              "foldernya");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Berkas basis data tidak dapat dibuka; periksa apakah folder dan "
                              "berkasnya ada dan boleh dipakai");
    case SQLITE_CORRUPT:
        return QStringLiteral("Basis data rusak; pulihkan dari cadangan terakhir");
    case SQLITE_IOERR:
        return QStringLiteral("Disk tidak dapat dibaca atau ditulis; periksa disk atau "
                              "sambungannya, lalu ulangi");
    case SQLITE_NOMEM:
        return QStringLiteral("Memori tidak cukup; tutup program lain, lalu ulangi");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Akses ke basis data ditolak");
    case SQLITE_TOOBIG:
        return QStringLiteral("Data terlalu besar untuk disimpan");
    default:
        return {};
    }
}

// A statement's own refusal that a clerk can meet: a file without the
// register's tables, or a value the file's rules refuse.
QString statementSentence(const QString &engineText, int rc)
{
    if ((rc & 0xff) == SQLITE_ERROR && (engineText.startsWith(QLatin1String("no such table")) ||
                                        engineText.startsWith(QLatin1String("no such column"))))
        return QStringLiteral("Berkas ini bukan basis data KORVAT atau sudah rusak: tabelnya "
                              "tidak lengkap; pilih berkas lain atau pulihkan dari cadangan");
    switch (rc) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("Data yang sama sudah ada di basis data");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("Ada isian wajib yang kosong");
    case SQLITE_CONSTRAINT_CHECK:
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return QStringLiteral("Data ditolak oleh aturan basis data");
    default:
        return {};
    }
}

// Every refusal of the engine becomes one of these: what happened and what
// to do in Indonesian. The engine's own English text goes to the log for
// support, never to the clerk. Other statement errors (a trigger's own
// text, a fault of the program) keep the engine's text.
DatabaseError engineError(const QString &engineText, int rc)
{
    QString sentence = engineSentence(rc);
    if (sentence.isEmpty())
        sentence = statementSentence(engineText, rc);
    if (sentence.isEmpty())
        return DatabaseError(engineText, rc);
    qWarning("KORVAT: SQLite %d: %s", rc, qUtf8Printable(engineText));
    return DatabaseError(sentence, rc);
}

[[noreturn]] void refuse(sqlite3 *db, int rc)
{
    const char *text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw engineError(QString::fromUtf8(text), rc);
}

ValueType valueType(int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return ValueType::Integer;
    case SQLITE_FLOAT:
        return ValueType::Float;
    case SQLITE_TEXT:
        return ValueType::Text;
    case SQLITE_BLOB:
        return ValueType::Blob;
    default:
        return ValueType::Null;
    }
}

QString systemLogin()
{
    QString name = qEnvironmentVariable("USERNAME"); // Windows
#ifdef Q_OS_UNIX
    if (name.isEmpty())
        if (const passwd *entry = getpwuid(geteuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
#endif
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name;
}

class SqliteStatement final : public Statement
{
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    void bindNull(int index) override { check(sqlite3_bind_null(m_stmt, index)); }
    void bindInt64(int index, qint64 value) override
    {
        check(sqlite3_bind_int64(m_stmt, index, value));
    }
    void bindDouble(int index, double value) override
    {
        check(sqlite3_bind_double(m_stmt, index, value));
    }
    void bindText(int index, std::string_view utf8) override
    {
        check(sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
    }

    void bindTextNoCopy(int index, std::string_view utf8) override
    {
        check(sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_STATIC));
    }

    bool step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_changes(m_db);
            // Finished: the read lock goes now, not when the statement does.
            sqlite3_reset(m_stmt);
            return false;
        }
        // The message belongs to the failed step; reset would replace it.
        const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
        const int code = sqlite3_extended_errcode(m_db); // which rule refused
        sqlite3_reset(m_stmt);
        throw engineError(text, code == SQLITE_OK ? rc : code);
    }
    void reset() override { sqlite3_reset(m_stmt); }
    int changes() const override { return m_changes; }

    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    const char *columnName(int column) const override
    {
        return sqlite3_column_name(m_stmt, column);
    }
    ValueType columnType(int column) const override
    {
        return valueType(sqlite3_column_type(m_stmt, column));
    }
    qint64 columnInt64(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    double columnDouble(int column) const override { return sqlite3_column_double(m_stmt, column); }
    const char *columnText(int column, int *length) const override
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        *length = text ? sqlite3_column_bytes(m_stmt, column) : 0;
        return text ? text : "";
    }

    // Each column's value is looked up once for its text and length, where
    // sqlite3_column_text and _bytes look it up twice. The value stays on
    // this thread, where the connection is used.
    void columnTexts(const int *columns, int count, const char **texts, int *lengths) const override
    {
        for (int i = 0; i < count; ++i) {
            sqlite3_value *value = sqlite3_column_value(m_stmt, columns[i]);
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
            lengths[i] = text ? sqlite3_value_bytes(value) : 0;
            texts[i] = text ? text : "";
        }
    }

    double columnNumber(int column, ValueType *type) const override
    {
        sqlite3_value *value = sqlite3_column_value(m_stmt, column);
        *type = valueType(sqlite3_value_type(value));
        const bool numeric = *type == ValueType::Integer || *type == ValueType::Float;
        return numeric ? sqlite3_value_double(value) : 0;
    }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            refuse(m_db, rc);
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    int m_changes = 0;
};

// Copies every page of from into to, as one write on to; the number of
// pages copied.
int copyDatabase(sqlite3 *from, sqlite3 *to)
{
    sqlite3_backup *job = sqlite3_backup_init(to, "main", from, "main");
    if (!job)
        refuse(to, sqlite3_errcode(to));
    const int rc = sqlite3_backup_step(job, -1);
    const int pages = sqlite3_backup_pagecount(job);
    sqlite3_backup_finish(job);
    if (rc != SQLITE_DONE)
        refuse(to, rc);
    return pages;
}

class SqliteEngine final : public Engine
{
public:
    SqliteEngine(const QString &path, const SqliteOptions &options)
    {
        // One thread uses a connection, so SQLite's lock around every call
        // is pure cost: a third of the list load's time in the engine's API.
        int flags = SQLITE_OPEN_NOMUTEX;
        flags |= options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (options.create && !options.readOnly)
            flags |= SQLITE_OPEN_CREATE;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString text =
                QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            sqlite3_close(m_db);
            throw engineError(text, rc);
        }
        sqlite3_busy_timeout(m_db, options.busyTimeoutMs);
    }
    ~SqliteEngine() override { sqlite3_close_v2(m_db); }

    std::unique_ptr<Statement> prepare(std::string_view sql) override
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.data(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            refuse(m_db, sqlite3_errcode(m_db));
        return std::make_unique<SqliteStatement>(m_db, stmt);
    }
    void exec(const char *sql) override
    {
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            refuse(m_db, rc);
    }

    void begin() override { exec("BEGIN"); }
    void commit() override { exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }

    int schemaVersion() override
    {
        auto st = prepare("PRAGMA user_version");
        return st->step() ? int(st->columnInt64(0)) : 0;
    }
    void setSchemaVersion(int version) override
    {
        // A pragma takes no parameters; the number is ours.
        exec(QByteArrayLiteral("PRAGMA user_version = ")
                 .append(QByteArray::number(version))
                 .constData());
    }
    bool tableExists(const char *table) override
    {
        auto st = prepare("select 1 from sqlite_master where type = 'table' and name = ?");
        st->bindText(1, table);
        return st->step();
    }
    QStringList columns(const char *table) override
    {
        auto st = prepare("select name from pragma_table_info(?)");
        st->bindText(1, table);
        QStringList out;
        while (st->step()) {
            int length = 0;
            const char *name = st->columnText(0, &length);
            out << QString::fromUtf8(name, length).toLower();
        }
        return out;
    }

    const char *rowVersion() const override
    {
        // Every column as one text that tells each stored type and byte apart
        // (quote() writes a real so that it reads back the same).
        return "quote(noidx)||','||quote(useraset)||','||quote(noaset)||','||quote(tglbeli)||','||"
               "quote(namaaset)||','||quote(harga)||','||quote(noserial)||','||"
               "quote(keterangan)||','||quote(status)";
    }
    qint64 takeKeys(qint64) override
    {
        // The largest key, not the row count: a file whose keys have gaps
        // would otherwise be offered a key that is taken. The write lock
        // keeps the keys after it free until the commit.
        auto st = prepare("select max(noidx) from aset");
        const qint64 last = st->step() ? st->columnInt64(0) : 0;
        if (last == std::numeric_limits<qint64>::max())
            throw Error(QStringLiteral("Nomor indeks aset sudah mencapai batas terbesar (%1), "
                                       "aset baru tidak dapat ditambahkan")
                            .arg(last));
        return last + 1;
    }
    QString clerk() override { return systemLogin(); }

    bool readOnly() override { return sqlite3_db_readonly(m_db, "main") == 1; }
    QString location() const override
    {
        // The full path, whichever way the file was named when opened.
        return QFile::decodeName(sqlite3_db_filename(m_db, "main"));
    }

    void copyTo(const QString &path) override
    {
        SqliteEngine copy(path, {true, false, 0});
        // A new file that takes its real name only once whole and checked:
        // a rollback journal would only add writes and syncs, while the
        // commit still syncs the copy itself.
        copy.exec("PRAGMA journal_mode = OFF");
        const int pages = copyDatabase(m_db, copy.m_db);
        // Page for page, so a copy that came out short shows in its size.
        auto count = copy.prepare("PRAGMA page_count");
        if (!count->step() || count->columnInt64(0) != pages)
            throw Error(QStringLiteral("Salinan tidak memuat seluruh isi basis data"));
        count.reset();
        // Read back as written, on the same connection: what a restore
        // would open.
        if (!copy.integrityOk())
            throw Error(QStringLiteral("Salinan tidak lolos pemeriksaan integritas"));
    }
    void replaceWith(const QString &path) override
    {
        SqliteEngine source(path, {false, true, 0});
        copyDatabase(source.m_db, m_db);
    }
    bool integrityOk() override
    {
        // The check reads every page; mapped, it skips a system call per page.
        exec("PRAGMA mmap_size = 1073741824");
        auto st = prepare("PRAGMA integrity_check");
        if (!st->step())
            return false;
        int length = 0;
        const char *text = st->columnText(0, &length);
        return std::string_view(text, size_t(length)) == "ok" && !st->step();
    }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

std::unique_ptr<Engine> openSqlite(const QString &path, const SqliteOptions &options)
{
    return std::make_unique<SqliteEngine>(path, options);
}

} // namespace korvat
