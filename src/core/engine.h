#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string_view>

// The database engine behind the data module, seen through an interface so
// that a second engine can stand in for SQLite. Everything here throws
// korvat::DatabaseError on a refusal (see error.h for its message).
namespace korvat {

enum class ValueType { Null, Integer, Float, Text, Blob };

// One prepared statement. Parameters count from 1, result columns from 0;
// column reads look at the row the last step() stood on.
class Statement
{
public:
    virtual ~Statement() = default;

    virtual void bindNull(int index) = 0;
    virtual void bindInt64(int index, qint64 value) = 0;
    virtual void bindDouble(int index, double value) = 0;
    // The engine copies the bytes.
    virtual void bindText(int index, std::string_view utf8) = 0;
    // The bytes stay the caller's and must live until the next step or reset.
    virtual void bindTextNoCopy(int index, std::string_view utf8) = 0;

    // True when it stands on a result row, false at the end.
    virtual bool step() = 0;
    // Back to the start, bindings kept; holds no lock afterwards.
    virtual void reset() = 0;
    // Rows changed by the last step of a write.
    virtual int changes() const = 0;

    virtual int columnCount() const = 0;
    virtual const char *columnName(int column) const = 0;
    virtual ValueType columnType(int column) const = 0;
    virtual qint64 columnInt64(int column) const = 0;
    virtual double columnDouble(int column) const = 0;
    // columnType, and columnDouble of a number (0 for another type), in one
    // look-up: for a value whose type decides how it reads (a date stored as
    // a number or as text).
    virtual double columnNumber(int column, ValueType *type) const
    {
        *type = columnType(column);
        const bool numeric = *type == ValueType::Integer || *type == ValueType::Float;
        return numeric ? columnDouble(column) : 0;
    }
    // UTF-8 bytes valid until the statement moves; "" for NULL.
    virtual const char *columnText(int column, int *length) const = 0;
    // columnText of several columns in one call: the list load reads seven
    // texts a row, a hundred thousand rows at a time.
    virtual void columnTexts(const int *columns, int count, const char **texts,
                             int *lengths) const = 0;
};

// One open connection.
class Engine
{
public:
    virtual ~Engine() = default;

    virtual std::unique_ptr<Statement> prepare(std::string_view sql) = 0;
    // Statements without parameters or result rows.
    virtual void exec(const char *sql) = 0;

    virtual void begin() = 0;
    // A transaction that writes: it waits for every other writer of the
    // register first, so a check it makes holds until it commits.
    virtual void beginWrite() { exec("BEGIN IMMEDIATE"); }
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // A database server shared by several clerks rather than a file.
    virtual bool isServer() const { return false; }
    // An SQL expression over a row of aset that changes whenever the row
    // changes: what an edit compares against the version it read.
    virtual const char *rowVersion() const = 0;
    // A new key of aset (noidx), with count - 1 more after it for the
    // caller: a file's next free key, which its write lock keeps free, or
    // the server's sequence, which never gives a key twice.
    virtual qint64 takeKeys(qint64 count) = 0;
    // Who writes, as the history records it: the login of the system or of
    // the server.
    virtual QString clerk() = 0;
    // Tells onChange, on this thread's event loop, who changed the register
    // whenever another program commits a change; an engine that cannot tell
    // never calls it.
    virtual void watchChanges(std::function<void(const QString &clerk)> onChange)
    {
        (void)onChange;
    }

    // The version of our tables that the file holds; 0 for one never marked.
    virtual int schemaVersion() = 0;
    virtual void setSchemaVersion(int version) = 0;
    virtual bool tableExists(const char *table) = 0;
    // Column names of a table, in lower case.
    virtual QStringList columns(const char *table) = 0;

    // Whether the data may only be read (a write-protected file, a login
    // that may only read).
    virtual bool readOnly() = 0;
    // Where the data live, as the user knows it (the file's path, or
    // server/database); never a password.
    virtual QString location() const = 0;

    // A whole copy of the database as a new file at path, in one write on it,
    // read back and checked; throws when the copy does not hold all of it or
    // fails the engine's check.
    virtual void copyTo(const QString &path) = 0;
    // Appends every row of source, a stepped-to-nothing-yet query, to table
    // through columns (source's result columns in that order), each value as
    // stored; the number of rows. Inside the caller's transaction.
    virtual qint64 appendRows(const char *table, const QStringList &columns, Statement &source);

    // The whole contents replaced by those of the file at path, in one step.
    virtual void replaceWith(const QString &path) = 0;
    // Whether the engine's own check of the stored data passes.
    virtual bool integrityOk() = 0;
};

// An SQLite file. With create, a missing file is made; readOnly opens it
// for reading only. Nothing is written by opening.
struct SqliteOptions
{
    bool create = false;
    bool readOnly = false;
    int busyTimeoutMs = 0;
};
std::unique_ptr<Engine> openSqlite(const QString &path, const SqliteOptions &options);

// Copies the rows of every table of ours that source holds into target,
// through the columns both have, each value as stored; target's tables are
// made when missing. Inside target's open transaction.
void copyRows(Engine &source, Engine &target);

// A transaction that rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(Engine &engine) : m_engine(engine) { m_engine.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_engine.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_engine.commit();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Engine &m_engine;
    bool m_done = false;
};

} // namespace korvat
