// The PostgreSQL engine: the only file that talks to libpq. A register on a
// server holds the same tables as a file, made from the same statements
// (Schema), translated here into the server's types.
#include "engine.h"
#include "error.h"
#include "server.h"
#include "schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvat {

namespace {

// Every writer of a register waits for this lock, as writers of a file wait
// for its write lock; the number only has to be KORVAT's own.
constexpr const char *kWriteLock = "select pg_advisory_xact_lock(4917203311)";
// The channel every committing writer notifies and every watcher listens on.
constexpr const char *kChannel = "korvat";

// Deleter that lets a unique_ptr own a libpq result and clear it.
struct ResultFree
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Turns libpq's message text into a QString without its trailing newline.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8).trimmed();
}

// The sentence for a connection lost during a command; the next command's usable() tries to
// reconnect.
QString lostSentence(const QString &detail)
{
    return QStringLiteral("Koneksi ke server terputus: periksa jaringan dan servernya, lalu "
                          "ulangi; perintah berikutnya menyambung lagi (%1)")
        .arg(detail);
}

// What a failed connection attempt means for the clerk. libpq gives no code
// for it, only its text.
QString connectSentence(PGconn *conn)
{
    // The cases are told apart by the text of libpq's message, checked in this order. A password
    // request is tested first through PQconnectionNeedsPassword rather than the text.
    const QString detail = text(PQerrorMessage(conn));
    const auto has = [&](const char *part) { return detail.contains(QLatin1String(part)); };
    QString sentence;
    if (PQconnectionNeedsPassword(conn))
        sentence = QStringLiteral("Server meminta kata sandi; isikan kata sandi di jendela "
                                  "koneksi atau di berkas .pgpass");
    else if (has("password authentication failed") || has("authentication failed"))
        sentence = QStringLiteral("Nama pengguna atau kata sandi ditolak server; periksa "
                                  "keduanya, lalu ulangi");
    else if (has("database") && has("does not exist"))
        sentence = QStringLiteral("Basis data itu tidak ada di server; periksa namanya");
    else if (has("role") && has("does not exist"))
        sentence = QStringLiteral("Nama pengguna itu tidak dikenal server; mintalah pengelola "
                                  "basis data membuatnya");
    else if (has("SSL") || has("TLS"))
        sentence = QStringLiteral("Koneksi terenkripsi (SSL/TLS) yang diminta tidak tersedia di "
                                  "server; pilih mode SSL lain atau mintalah pengelola server "
                                  "menyalakannya");
    else if (has("no pg_hba.conf entry"))
        sentence = QStringLiteral("Server tidak mengizinkan koneksi dari komputer ini dengan "
                                  "nama pengguna itu; mintalah pengelola server mengizinkannya");
    else
        sentence = QStringLiteral("Server tidak dapat dihubungi; periksa nama server, port dan "
                                  "jaringan, dan apakah servernya berjalan");
    // The clerk's sentence comes first, with libpq's own text kept in brackets.
    return QStringLiteral("%1 (%2)").arg(sentence, detail);
}

// Integers are sent to the server as decimal text, since every parameter is passed as text.
std::string number(qint64 value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The shortest text that reads back as the same double, in the server's
// own spelling of the special values.
std::string number(double value)
{
    // value != value holds only for NaN; values beyond the largest finite double are the
    // infinities, spelled as the server reads them.
    if (value != value)
        return "NaN";
    if (value > 1.7976931348623157e308)
        return "Infinity";
    if (value < -1.7976931348623157e308)
        return "-Infinity";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

bool isWord(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Skips leading spaces, newlines and tabs, compares case-insensitively with word (which must be
// lowercase), and requires no word character right after it. For example, "  SELECT *" starts with
// "select" but "selected" does not.
bool startsWithWord(std::string_view sql, std::string_view word)
{
    size_t i = 0;
    while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\n' || sql[i] == '\t'))
        ++i;
    if (sql.size() - i < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(sql[i + k])) != word[k])
            return false;
    return i + word.size() == sql.size() || !isWord(sql[i + word.size()]);
}

// Our statements, written for both engines, in the server's words: ?
// parameters numbered, LIKE without regard to ASCII case (as SQLite's), and
// in table definitions the types that mean on the server what they mean in a
// file: INTEGER 64 bits, REAL 8 bytes, texts in byte order (as a file sorts
// them), and DATE as text, since a file's dates may be numbers or text. An
// INTEGER PRIMARY KEY numbers itself when no key is given, as in a file.
std::string translate(std::string_view sql, int *parameters)
{
    // Types are rewritten only in create and alter statements, and LIKE only outside them.
    const bool ddl = startsWithWord(sql, "create") || startsWithWord(sql, "alter");
    std::string out;
    out.reserve(sql.size() + 32);
    int next = 0;
    int highest = 0;
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        // Quoted texts and names are copied unchanged, so a ? or a type word inside quotes stays
        // as it is; an unclosed quote copies to the end.
        if (c == '\'' || c == '"') {
            const size_t end = sql.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '?') {
            size_t j = i + 1;
            int n = 0;
            while (j < sql.size() && sql[j] >= '0' && sql[j] <= '9')
                n = n * 10 + (sql[j++] - '0');
            if (j == i + 1)
                n = ++next;
            highest = std::max(highest, n);
            out += '$';
            out += std::to_string(n);
            i = j;
        } else if (isWord(c)) {
            size_t j = i;
            while (j < sql.size() && isWord(sql[j]))
                ++j;
            const std::string_view word = sql.substr(i, j - i);
            std::string lower(word);
            for (char &ch : lower)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            // ILIKE ignores case as SQLite's LIKE does for ASCII.
            if (!ddl && lower == "like") {
                out += "ilike";
            } else if (ddl && lower == "integer") {
                // startsWithWord skips the spaces, so "integer primary key" becomes an identity
                // bigint that numbers itself when no key is given.
                if (startsWithWord(sql.substr(j), "primary"))
                    out += "bigint generated by default as identity";
                else
                    out += "bigint";
            } else if (ddl && lower == "real") {
                out += "double precision";
            } else if (ddl && (lower == "varchar" || lower == "char" || lower == "text" ||
                               lower == "date")) {
                // Text types and DATE all become byte-ordered text, e.g. "varchar(40)" becomes
                // text collate "C" with the length dropped.
                out += "text collate \"C\"";
                // A length means nothing to SQLite, and text has none.
                size_t k = j;
                while (k < sql.size() && sql[k] == ' ')
                    ++k;
                if (k < sql.size() && sql[k] == '(') {
                    const size_t close = sql.find(')', k);
                    if (close != std::string_view::npos)
                        j = close + 1;
                }
            } else if (ddl && lower == "blob") {
                out += "bytea";
            } else {
                out.append(word);
            }
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    // Callers size the statement's parameter list from this count.
    if (parameters)
        *parameters = highest;
    // The list of assets in a file's order: by key where it names no order,
    // and by key among equals. A file reads its rows by key; the server's
    // order would move an edited asset to the end.
    if (startsWithWord(sql, "select") && out.compare(0, 18, "select * from aset") == 0 &&
        out.find(" limit ") == std::string::npos) {
        if (out.find("order by") == std::string::npos)
            out += " order by noidx";
        else
            out += ", noidx";
    }
    return out;
}

// Maps PostgreSQL's built-in type oids to the value kinds readers expect. bool counts as integer,
// and columnInt64 reads its 't' or 'f'.
ValueType typeOf(Oid oid)
{
    switch (oid) {
    case 16:  // bool
    case 20:  // int8
    case 21:  // int2
    case 23:  // int4
    case 26:  // oid
    case 28:  // xid
        return ValueType::Integer;
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return ValueType::Float;
    case 17: // bytea
        return ValueType::Blob;
    default:
        return ValueType::Text;
    }
}

class PgEngine;

// A statement in the server's words, with its parameters held as text and null flags. step runs it
// once and then walks the rows of the result it keeps.
class PgStatement final : public Statement
{
public:
    PgStatement(PgEngine &engine, std::string sql, int parameters)
        : m_engine(engine), m_sql(std::move(sql)), m_values(size_t(parameters)),
          m_null(size_t(parameters), true)
    {}
    ~PgStatement() override;

    // Checks the index first, then marks the parameter null; a null parameter is sent as a null
    // pointer.
    void bindNull(int index) override { at(index), m_null[size_t(index - 1)] = true; }
    void bindInt64(int index, qint64 value) override { set(index, number(value)); }
    void bindDouble(int index, double value) override { set(index, number(value)); }
    void bindText(int index, std::string_view utf8) override { set(index, std::string(utf8)); }
    void bindTextNoCopy(int index, std::string_view utf8) override
    {
        set(index, std::string(utf8));
    }

    bool step() override;
    // Bindings stay; the next step runs the statement again with them.
    void reset() override { m_active = false; }
    int changes() const override { return m_changes; }

    // Before the first run there is no result, so no columns.
    int columnCount() const override { return m_result ? PQnfields(m_result.get()) : 0; }
    const char *columnName(int column) const override
    {
        return m_result ? PQfname(m_result.get(), column) : "";
    }
    ValueType columnType(int column) const override
    {
        if (PQgetisnull(m_result.get(), m_row, column))
            return ValueType::Null;
        return typeOf(PQftype(m_result.get(), column));
    }
    qint64 columnInt64(int column) const override
    {
        const char *value = PQgetvalue(m_result.get(), m_row, column);
        const int length = PQgetlength(m_result.get(), m_row, column);
        // A bool arrives as 't' or 'f' and reads as 1 or 0.
        if (length == 1 && (*value == 't' || *value == 'f'))
            return *value == 't';
        qint64 out = 0;
        const auto [end, ec] = std::from_chars(value, value + length, out);
        if (ec != std::errc() || end != value + length)
            return qint64(columnDouble(column));
        return out;
    }
    double columnDouble(int column) const override
    {
        const char *value = PQgetvalue(m_result.get(), m_row, column);
        const int length = PQgetlength(m_result.get(), m_row, column);
        double out = 0;
        // The server spells the special values as words, which from_chars does not read.
        if (std::from_chars(value, value + length, out).ec != std::errc()) {
            if (std::strcmp(value, "Infinity") == 0)
                return std::numeric_limits<double>::infinity();
            if (std::strcmp(value, "-Infinity") == 0)
                return -std::numeric_limits<double>::infinity();
            if (std::strcmp(value, "NaN") == 0)
                return std::numeric_limits<double>::quiet_NaN();
        }
        return out;
    }
    // The pointer is into the kept result and stays valid only while that result is held.
    const char *columnText(int column, int *length) const override
    {
        *length = PQgetlength(m_result.get(), m_row, column);
        return PQgetvalue(m_result.get(), m_row, column);
    }
    void columnTexts(const int *columns, int count, const char **texts,
                     int *lengths) const override
    {
        PGresult *r = m_result.get();
        for (int i = 0; i < count; ++i) {
            texts[i] = PQgetvalue(r, m_row, columns[i]);
            lengths[i] = PQgetlength(r, m_row, columns[i]);
        }
    }

private:
    friend class PgEngine;
    // Parameter indexes start at 1, as in SQLite; an index outside the statement's count throws.
    void at(int index) const
    {
        if (index < 1 || size_t(index) > m_values.size())
            throw DatabaseError(QStringLiteral("Parameter %1 tidak ada pada perintah ini").arg(index));
    }
    void set(int index, std::string value)
    {
        at(index);
        m_values[size_t(index - 1)] = std::move(value);
        m_null[size_t(index - 1)] = false;
    }

    PgEngine &m_engine;
    std::string m_sql;
    std::vector<std::string> m_values;
    std::vector<bool> m_null;
    // m_row is the current row of m_result and m_rows its row count. m_changes is the row count
    // the command reported, and m_active says a result is being walked.
    Result m_result;
    int m_row = 0;
    int m_rows = 0;
    int m_changes = 0;
    bool m_active = false;
    // Run more than once: prepared on the server under this name, for the
    // connection it was prepared on.
    int m_runs = 0;
    std::string m_name;
    int m_preparedOn = -1;
};

// The engine over one libpq connection. Commands reconnect a lost connection at once; between
// commands, a timer drives a nonblocking reconnection and reads others' commit notifications.
// m_connection counts adopted connections, so statements prepared on an older one are prepared
// again.
class PgEngine final : public Engine
{
public:
    // Connects at once, waiting; a refusal throws DatabaseError from here.
    explicit PgEngine(const QString &name) : m_name(name)
    {
        connect();
    }
    // The notifier and timer are owned here, together with any reconnection under way.
    ~PgEngine() override
    {
        delete m_notifier;
        delete m_poll;
        if (m_attempt)
            PQfinish(m_attempt);
        if (m_conn)
            PQfinish(m_conn);
    }

    // Translation happens once here; the parameter count sizes the statement's bindings.
    std::unique_ptr<Statement> prepare(std::string_view sql) override
    {
        int parameters = 0;
        std::string translated = translate(sql, &parameters);
        return std::make_unique<PgStatement>(*this, std::move(translated), parameters);
    }
    // Runs translated SQL with no parameters; a refusal throws.
    void exec(const char *sql) override { run(translate(sql, nullptr).c_str()); }

    // usable() runs first, so a connection lost while idle is replaced before BEGIN.
    void begin() override
    {
        usable();
        run("BEGIN");
        m_inTransaction = true;
    }
    void beginWrite() override
    {
        begin();
        // A transaction-level advisory lock is released by COMMIT or ROLLBACK, so no unlock is
        // needed.
        run(kWriteLock);
        m_writing = true;
    }
    void commit() override
    {
        // Only a writing transaction tells others it committed. The clerk's name travels as the
        // payload, and the aset key sequence is moved above every key before the commit.
        if (m_writing) {
            // Delivered to every listener when the transaction commits.
            const QByteArray who = m_clerk.toUtf8();
            const char *values[] = {kChannel, who.constData()};
            Result r(PQexecParams(m_conn, "select pg_notify($1, $2)", 2, nullptr, values, nullptr,
                                  nullptr, 0));
            check(r.get());
            syncKeys("aset");
        }
        m_writing = false;
        run("COMMIT");
        m_inTransaction = false;
    }
    void rollback() override
    {
        // The flags are cleared even when the connection is gone, in which case the server has
        // dropped the transaction already.
        m_writing = false;
        m_inTransaction = false;
        if (PQstatus(m_conn) == CONNECTION_OK)
            run("ROLLBACK");
    }

    bool isServer() const override { return true; }
    // The row's transaction id as text changes on every update, so it serves as a row version.
    const char *rowVersion() const override { return "xmin::text"; }
    // Reserves count keys in a row. For example, with count 5 nextval gives 101, setval sets 105,
    // and the next nextval gives 106.
    qint64 takeKeys(qint64 count) override
    {
        auto next = prepare("select nextval(pg_get_serial_sequence('aset', 'noidx'))");
        next->step();
        const qint64 first = next->columnInt64(0);
        if (count > 1) {
            auto reserve =
                prepare("select setval(pg_get_serial_sequence('aset', 'noidx'), ?::bigint)");
            reserve->bindInt64(1, first + count - 1);
            reserve->step();
        }
        return first;
    }
    QString clerk() override { return m_clerk; }
    // Listens on the channel now and after each reconnection; the timer is made only once.
    void watchChanges(std::function<void(const QString &)> onChange) override
    {
        m_onChange = std::move(onChange);
        listen();
        if (!m_poll) {
            // After a lost connection nothing arrives: a poll reconnects and
            // tells a change, since what happened meanwhile is unknown.
            m_poll = new QTimer;
            m_poll->setInterval(250);
            QObject::connect(m_poll, &QTimer::timeout, [this] { poll(); });
            m_poll->start();
        }
    }

    // Zero when the version table is missing or holds no row.
    int schemaVersion() override
    {
        if (!tableExists("korvat_versi"))
            return 0;
        auto st = prepare("select max(versi) from korvat_versi");
        return st->step() ? int(st->columnInt64(0)) : 0;
    }
    // The table keeps a single row: the old one is deleted before the new version goes in.
    void setSchemaVersion(int version) override
    {
        if (!tableExists("korvat_versi"))
            run("create table korvat_versi (versi integer not null)");
        run("delete from korvat_versi");
        auto st = prepare("insert into korvat_versi (versi) values (?)");
        st->bindInt64(1, version);
        st->step();
    }
    // to_regclass gives null for a missing table. The bool answer reads as 1 through columnInt64's
    // 't'.
    bool tableExists(const char *table) override
    {
        auto st = prepare("select to_regclass(?) is not null");
        st->bindText(1, table);
        return st->step() && st->columnInt64(0) == 1;
    }
    QStringList columns(const char *table) override
    {
        auto st = prepare("select attname from pg_attribute where attrelid = to_regclass(?) "
                          "and attnum > 0 and not attisdropped order by attnum");
        st->bindText(1, table);
        QStringList out;
        while (st->step()) {
            int length = 0;
            const char *name = st->columnText(0, &length);
            out << QString::fromUtf8(name, length).toLower();
        }
        return out;
    }

    // Asked once per connection: adopt() clears the cached answer.
    bool readOnly() override
    {
        if (!m_readOnly) {
            auto st = prepare("select not has_table_privilege(c.oid, 'UPDATE') from pg_class c "
                              "where c.oid = to_regclass('aset')");
            m_readOnly = st->step() && st->columnInt64(0) == 1;
        }
        return *m_readOnly;
    }
    QString location() const override { return m_label; }

    // Copies into a new SQLite file from one snapshot: a repeatable-read, read-only transaction.
    // Nothing is written on the server, so it ends with a rollback.
    void copyTo(const QString &path) override
    {
        SqliteOptions options;
        options.create = true;
        auto file = openSqlite(path, options);
        // A file being built from nothing needs no journal.
        file->exec("PRAGMA journal_mode = OFF");
        // One picture of the register, however others write meanwhile.
        begin();
        try {
            run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY");
            Transaction trx(*file);
            copyRows(*this, *file);
            file->setSchemaVersion(Schema::kVersion);
            trx.commit();
            rollback();
        } catch (...) {
            try {
                rollback();
            } catch (...) {
            }
            throw;
        }
        // The copy is checked only after it is committed and the server transaction has ended.
        if (!file->integrityOk())
            throw Error(QStringLiteral("Salinan tidak lolos pemeriksaan integritas"));
    }
    // Under the write lock, empties every schema table the server has and fills them from the
    // file. The commit then notifies others and moves the aset key sequence.
    void replaceWith(const QString &path) override
    {
        SqliteOptions options;
        options.readOnly = true;
        auto file = openSqlite(path, options);
        beginWrite();
        try {
            for (int t = 0; t < Schema::TableCount; ++t) {
                const char *table = Schema::name(Schema::Table(t));
                if (tableExists(table))
                    run(("delete from \"" + std::string(table) + '"').c_str());
            }
            copyRows(*file, *this);
            commit();
        } catch (...) {
            try {
                rollback();
            } catch (...) {
            }
            throw;
        }
    }
    bool integrityOk() override { return true; }

    // Streams the source's rows into the table through COPY text format: tab between columns, \N
    // for null, newline after a row. Backslash, newline, carriage return and tab in texts are
    // escaped.
    qint64 appendRows(const char *table, const QStringList &columns, Statement &source) override
    {
        usable();
        const QByteArray copy = QStringLiteral("copy \"%1\" (\"%2\") from stdin")
                                    .arg(QLatin1String(table),
                                         columns.join(QStringLiteral("\", \"")))
                                    .toUtf8();
        check(Result(PQexec(m_conn, copy.constData())).get(), PGRES_COPY_IN);
        std::string buffer;
        qint64 rows = 0;
        const auto flush = [&] {
            if (PQputCopyData(m_conn, buffer.data(), int(buffer.size())) != 1)
                fail(nullptr);
            buffer.clear();
        };
        try {
            while (source.step()) {
                for (int c = 0; c < columns.size(); ++c) {
                    if (c)
                        buffer += '\t';
                    switch (source.columnType(c)) {
                    case ValueType::Null:
                        buffer += "\\N";
                        break;
                    case ValueType::Integer:
                        buffer += number(source.columnInt64(c));
                        break;
                    case ValueType::Float:
                        buffer += number(source.columnDouble(c));
                        break;
                    default: {
                        int length = 0;
                        const char *value = source.columnText(c, &length);
                        for (const char *p = value; p < value + length; ++p) {
                            switch (*p) {
                            case '\\': buffer += "\\\\"; break;
                            case '\n': buffer += "\\n"; break;
                            case '\r': buffer += "\\r"; break;
                            case '\t': buffer += "\\t"; break;
                            default: buffer += *p;
                            }
                        }
                    }
                    }
                }
                buffer += '\n';
                ++rows;
                // Data goes to the server in chunks of a little over 64 KiB rather than a row at a
                // time.
                if (buffer.size() > (1 << 16))
                    flush();
            }
            flush();
        } catch (const std::exception &e) {
            // Ending the COPY with an error text makes the server refuse the whole COPY; its
            // results are drained so the connection can take commands again.
            const QByteArray why = QByteArray(e.what());
            PQputCopyEnd(m_conn, why.constData());
            Result(PQgetResult(m_conn));
            while (PGresult *r = PQgetResult(m_conn))
                PQclear(r);
            throw;
        }
        // A normal end is checked through the COPY's final result.
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            fail(nullptr);
        Result end(PQgetResult(m_conn));
        while (PGresult *r = PQgetResult(m_conn))
            PQclear(r);
        check(end.get());
        // The rows brought their own keys, so the table's identity sequences are moved above them.
        syncKeys(table);
        return rows;
    }

    // Runs a statement of ours; throws on a refusal.
    Result run(PgStatement &st)
    {
        // A statement's first run sends its text with the values. From its second run it is
        // prepared under a name "k" plus a counter on this connection and executed by name. A
        // reconnection raises m_connection, so the statement is prepared again on the new one.
        usable();
        std::vector<const char *> values(st.m_values.size());
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = st.m_null[i] ? nullptr : st.m_values[i].c_str();
        const int count = int(values.size());
        ++st.m_runs;
        if (st.m_runs > 1 && st.m_preparedOn != m_connection) {
            // Run again and again (an import, a history writer): parsed once.
            st.m_name = "k" + std::to_string(++m_statements);
            Result prepared(PQprepare(m_conn, st.m_name.c_str(), st.m_sql.c_str(), 0, nullptr));
            check(prepared.get());
            st.m_preparedOn = m_connection;
        }
        Result r(st.m_preparedOn == m_connection
                     ? PQexecPrepared(m_conn, st.m_name.c_str(), count, values.data(), nullptr,
                                      nullptr, 0)
                     : PQexecParams(m_conn, st.m_sql.c_str(), count, nullptr, values.data(),
                                    nullptr, nullptr, 0));
        check(r.get());
        return r;
    }

private:
    // libpq's settings for our connection: the name, then ours over it.
    PGconn *startConnection(bool wait)
    {
        // wait picks a blocking connect, or a nonblocking start that poll() finishes with
        // PQconnectPoll. The keepalive values make the connection notice a dead peer.
        const QByteArray name = m_name.toUtf8();
        // A dead peer is noticed within a minute, not the system's two hours.
        const char *keys[] = {"connect_timeout", "keepalives_idle", "keepalives_interval",
                              "keepalives_count", "dbname", "client_encoding",
                              "application_name", nullptr};
        const char *values[] = {"10", "30", "10", "3", name.constData(), "UTF8", "KORVAT",
                                nullptr};
        PGconn *conn =
            wait ? PQconnectdbParams(keys, values, 1) : PQconnectStartParams(keys, values, 1);
        if (!conn)
            throw DatabaseError(QStringLiteral("Memori tidak cukup untuk koneksi ke server"));
        return conn;
    }

    // Blocking connect used by the constructor and by usable().
    void connect() { adopt(startConnection(true)); }

    // Takes a finished connection attempt as this engine's connection.
    void adopt(PGconn *conn)
    {
        // A failed attempt is closed and turned into the clerk's sentence.
        if (PQstatus(conn) != CONNECTION_OK) {
            const QString why = connectSentence(conn);
            PQfinish(conn);
            throw DatabaseError(why);
        }
        // PQserverVersion gives the major version times 10000. For example, 110005 reads as "11.0"
        // and is refused, since it is below 120000.
        if (PQserverVersion(conn) < 120000) {
            const int version = PQserverVersion(conn);
            PQfinish(conn);
            throw DatabaseError(QStringLiteral("Server PostgreSQL versi %1.%2 terlalu lama; "
                                               "KORVAT memerlukan versi 12 atau lebih baru")
                                    .arg(version / 10000)
                                    .arg(version % 10000 / 100));
        }
        // The old connection is closed only once the new one is accepted.
        if (m_conn)
            PQfinish(m_conn);
        m_conn = conn;
        // The server's notices (a role already a member, say) are no concern
        // of the clerk's and go to no log.
        PQsetNoticeProcessor(conn, [](void *, const char *) {}, nullptr);
        // Invalidates every statement prepared on the old connection.
        ++m_connection;
        QString host = QString::fromUtf8(PQhost(conn));
        // A socket path or no host shows as localhost in the label.
        if (host.isEmpty() || host.startsWith(u'/'))
            host = QStringLiteral("localhost");
        m_label = host + u'/' + QString::fromUtf8(PQdb(conn));
        // A writer waits for another's lock at most ten seconds, and a
        // program of ours that hangs inside a transaction (a frozen computer)
        // lets go of its lock after a minute instead of holding every clerk.
        Result limits(PQexec(conn, "SET lock_timeout = '10s'; "
                                   "SET idle_in_transaction_session_timeout = '60s'"));
        check(limits.get());
        Result who(PQexec(conn, "select current_user"));
        check(who.get());
        // The server's current user is the clerk name sent with notifications and used in
        // refusals.
        m_clerk = QString::fromUtf8(PQgetvalue(who.get(), 0, 0));
        m_readOnly.reset();
    }

    // Reconnects a connection that was lost, outside a transaction: the
    // command that found it lost has failed already.
    void usable()
    {
        // A reconnection resets both transaction flags, since a transaction cannot outlive its
        // connection.
        if (PQstatus(m_conn) == CONNECTION_OK)
            return;
        m_inTransaction = false;
        m_writing = false;
        try {
            connect();
        } catch (const DatabaseError &e) {
            // The engine must be listening again when changes are being watched.
            throw DatabaseError(lostSentence(e.message()));
        }
        if (m_onChange)
            listen();
    }

    void run(const char *sql)
    {
        Result r(PQexec(m_conn, sql));
        check(r.get());
    }

    // A null result counts as a fatal error. wanted admits one more status, such as PGRES_COPY_IN
    // for COPY.
    void check(PGresult *r, ExecStatusType wanted = PGRES_COMMAND_OK)
    {
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == wanted || status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return;
        fail(r);
    }

    [[noreturn]] void fail(PGresult *r)
    {
        // Without a result the message comes from the connection.
        const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const QString code = QString::fromLatin1(state ? state : "");
        const QString detail = text(r && *PQresultErrorMessage(r) ? PQresultErrorMessage(r)
                                                                   : PQerrorMessage(m_conn));
        // SQLSTATE class 08 (connection exception) and 57P (operator intervention) mean the
        // session is gone. A connection that still looks open is reset, and the error is raised as
        // a lost connection.
        if (PQstatus(m_conn) != CONNECTION_OK || code.startsWith(QLatin1String("08")) ||
            code.startsWith(QLatin1String("57P"))) {
            // The transaction is gone with the connection: nothing of it stays.
            m_inTransaction = false;
            m_writing = false;
            if (PQstatus(m_conn) == CONNECTION_OK)
                PQreset(m_conn);
            throw DatabaseError(lostSentence(detail), 1);
        }
        QString sentence;
        // Privilege refusal, disk full, out of memory, lock or serialization conflicts and bad
        // encoding get a sentence for the clerk; other codes keep only the server's text.
        if (code == QLatin1String("42501"))
            sentence = hanyaBaca(m_clerk, m_label);
        else if (code == QLatin1String("53100"))
            sentence = QStringLiteral("Disk server penuh; mintalah pengelola server "
                                      "mengosongkan ruang, lalu ulangi");
        else if (code == QLatin1String("53200"))
            sentence = QStringLiteral("Memori server tidak cukup; ulangi sebentar lagi");
        else if (code == QLatin1String("40001") || code == QLatin1String("40P01") ||
                 code == QLatin1String("55P03"))
            sentence = QStringLiteral("Basis data sedang dipakai petugas lain; tunggu sebentar, "
                                      "lalu ulangi");
        else if (code == QLatin1String("22021"))
            sentence = QStringLiteral("Ada teks yang bukan UTF-8 dan tidak dapat disimpan di "
                                      "server");
        if (sentence.isEmpty())
            throw DatabaseError(detail, 2);
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(sentence, detail), 2);
    }

    // Runs only on a live connection. Each new connection has its own socket, so the notifier is
    // made again and the old one is deleted later.
    void listen()
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            return;
        run("LISTEN korvat");
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
        }
        m_notifier = new QSocketNotifier(PQsocket(m_conn), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { notices(); });
    }

    // Reads what the server sent while idle: notifications of others'
    // commits, or the end of the connection.
    void notices()
    {
        // False from PQconsumeInput or a bad status means the connection ended.
        if (!PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK) {
            // Gone with the connection; the poll reconnects. Deleted later:
            // this runs inside the notifier's own signal.
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
            m_notifier = nullptr;
            return;
        }
        QString who;
        bool changed = false;
        // Notifications from this engine's own session are skipped by backend pid; the sender of
        // the last one from elsewhere is reported.
        const int self = PQbackendPID(m_conn);
        while (PGnotify *n = PQnotifies(m_conn)) {
            if (n->be_pid != self) {
                changed = true;
                who = QString::fromUtf8(n->extra);
            }
            PQfreemem(n);
        }
        if (changed && m_onChange)
            m_onChange(who);
    }

    // Between commands: reads what arrived, and after a lost connection
    // connects again without waiting for the network, a step per tick, so
    // the window never stands still; a change is then told, since what
    // happened meanwhile is unknown.
    void poll()
    {
        // A transaction under way owns the connection, so the timer does nothing then.
        if (m_inTransaction)
            return;
        // A live connection with no attempt under way only reads what arrived.
        if (PQstatus(m_conn) == CONNECTION_OK && !m_attempt) {
            if (m_notifier)
                notices(); // what arrived during a statement of ours
            return;
        }
        if (!m_clock.isValid())
            m_clock.start();
        if (!m_attempt) {
            // After a failure, the next attempt waits until m_retryAt on m_clock.
            if (m_clock.elapsed() < m_retryAt)
                return;
            try {
                m_attempt = startConnection(false);
            } catch (const Error &) {
                return;
            }
        }
        switch (PQconnectPoll(m_attempt)) {
        case PGRES_POLLING_OK:
            break;
        case PGRES_POLLING_FAILED:
            PQfinish(m_attempt);
            m_attempt = nullptr;
            // A server that is away is asked less and less often.
            m_retryDelay = std::min(m_retryDelay * 2, 30000);
            m_retryAt = m_clock.elapsed() + m_retryDelay;
            return;
        default:
            return; // the next tick goes on
        }
        PGconn *conn = m_attempt;
        m_attempt = nullptr;
        try {
            // The attempt is dropped when a command has reconnected meanwhile; a change is still
            // reported.
            if (PQstatus(m_conn) == CONNECTION_OK) {
                PQfinish(conn); // a command reconnected meanwhile
            } else {
                adopt(conn);
                listen();
            }
        } catch (const Error &) {
            return;
        }
        // A success restores the one-second first delay.
        m_retryDelay = 1000;
        m_retryAt = 0;
        // An empty name means a change whose author is unknown.
        if (m_onChange)
            m_onChange(QString());
    }

    // The sequences of a table's self-numbering columns above every key,
    // after rows came with keys of their own (moved, restored, written by a
    // tool), so that none offers a taken key.
    void syncKeys(const char *table)
    {
        // A table's identity columns and their sequences are looked up once and cached by table
        // name.
        std::vector<std::pair<std::string, std::string>> &known = m_sequences[table];
        if (known.empty()) {
            const char *values[] = {table};
            Result r(PQexecParams(m_conn,
                                  "select quote_ident(a.attname), "
                                  "pg_get_serial_sequence(quote_ident($1), a.attname) "
                                  "from pg_attribute a where a.attrelid = to_regclass($1) "
                                  "and a.attidentity <> ''",
                                  1, nullptr, values, nullptr, nullptr, 0));
            check(r.get());
            for (int i = 0; i < PQntuples(r.get()); ++i)
                if (!PQgetisnull(r.get(), i, 1))
                    known.emplace_back(PQgetvalue(r.get(), i, 0), PQgetvalue(r.get(), i, 1));
        }
        for (const auto &[column, sequence] : known) {
            // setval runs only when the highest key is above the sequence's last value, or equal
            // to it before the sequence was ever used. For example, with keys up to 120 and
            // last_value 100, the next key becomes 121. An empty table gives a null max, so
            // nothing changes.
            const std::string sql = "select setval('" + sequence + "', m) from (select max(" +
                                    column + ") m from \"" + table + "\") a, " + sequence +
                                    " s where m > s.last_value or (m = s.last_value and not "
                                    "s.is_called)";
            run(sql.c_str());
        }
    }

    QString m_name;
    // The cached identity columns and sequences of each table, filled by syncKeys.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> m_sequences;
    QString m_label;
    QString m_clerk;
    PGconn *m_conn = nullptr;
    int m_connection = 0;
    // The counter for naming prepared statements, never reused within the engine.
    int m_statements = 0;
    bool m_inTransaction = false;
    bool m_writing = false;
    std::optional<bool> m_readOnly;
    std::function<void(const QString &)> m_onChange;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_poll = nullptr;
    QElapsedTimer m_clock;
    PGconn *m_attempt = nullptr; // a reconnection under way, between commands
    qint64 m_retryAt = 0;
    int m_retryDelay = 1000;

public:
    // A statement prepared on the server goes with its statement.
    void forget(const PgStatement &st)
    {
        // Deallocation is skipped when the statement was prepared on an older connection, when the
        // connection is down, or inside a failed transaction, where the server refuses commands.
        if (st.m_preparedOn != m_connection || PQstatus(m_conn) != CONNECTION_OK ||
            PQtransactionStatus(m_conn) == PQTRANS_INERROR)
            return;
        const std::string sql = "DEALLOCATE " + st.m_name;
        PQclear(PQexec(m_conn, sql.c_str()));
    }
};

PgStatement::~PgStatement()
{
    m_engine.forget(*this);
}

// The first call runs the statement and later calls step through its rows. PQcmdTuples is empty
// for commands that report no count, which gives zero changes.
bool PgStatement::step()
{
    if (!m_active) {
        m_result = m_engine.run(*this);
        const char *tuples = PQcmdTuples(m_result.get());
        m_changes = *tuples ? std::atoi(tuples) : 0;
        m_rows = PQntuples(m_result.get());
        m_row = 0;
        m_active = true;
    } else {
        ++m_row;
    }
    if (m_row < m_rows)
        return true;
    m_active = false;
    // The rows go; the column names stay for the statement's readers.
    if (m_rows > 0)
        m_result.reset(PQcopyResult(m_result.get(), PG_COPYRES_ATTRS));
    m_rows = 0;
    return false;
}

// The name's settings without the password, as key=value pairs.
QString rebuilt(const QString &name, bool labelOnly)
{
    const QByteArray utf8 = name.toUtf8();
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(utf8.constData(), &error);
    if (!options) {
        PQfreemem(error);
        return labelOnly ? QStringLiteral("server") : QString();
    }
    QString host, db, out;
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == QLatin1String("password"))
            continue;
        if (key == QLatin1String("host"))
            host = value;
        if (key == QLatin1String("dbname"))
            db = value;
        if (key == QLatin1String("service") && db.isEmpty())
            db = value;
        QString quoted = value;
        quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
        if (!out.isEmpty())
            out += u' ';
        out += key + QStringLiteral("='") + quoted + u'\'';
    }
    PQconninfoFree(options);
    if (labelOnly) {
        if (host.isEmpty() || host.startsWith(u'/'))
            host = QStringLiteral("localhost");
        return host + u'/' + db;
    }
    return out;
}

} // namespace

// Connects before returning; a refused or failed connection throws DatabaseError.
std::unique_ptr<Engine> openServer(const QString &name)
{
    return std::make_unique<PgEngine>(name);
}

QString withoutPassword(const QString &name)
{
    return rebuilt(name, false);
}

QString serverLabel(const QString &name)
{
    return rebuilt(name, true);
}

} // namespace korvat
