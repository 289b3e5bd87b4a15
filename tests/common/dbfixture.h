#pragma once

// A database file in a temporary working folder, and direct access to it.

#include <QDir>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <QStringList>

#include "core/schema.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

// A temporary working folder that holds dataast.sdb, made current for the
// test's lifetime.
class WorkFolder
{
public:
    WorkFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkFolder() { QDir::setCurrent(m_previous); }
    QString path(const QString &name = QStringLiteral("dataast.sdb")) const
    {
        return m_dir.filePath(name);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// A direct connection to the test database, beside the program's own.
inline SQLite::Database openRaw(const QString &path = QStringLiteral("dataast.sdb"))
{
    return SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

inline void createAsetTable(SQLite::Database &db)
{
    db.exec(Schema::createStatement(Schema::Aset));
}

// Inserts one row; tglbeli may be a double (stored as REAL), a string or null.
inline void addRow(SQLite::Database &db, qint64 noidx, const char *user, const char *noaset,
                   const QVariant &tglbeli, const char *nama, double harga, const char *serial,
                   const char *ket, const char *status)
{
    SQLite::Statement st(db, "insert into aset values (?,?,?,?,?,?,?,?,?)");
    st.bind(1, static_cast<int64_t>(noidx));
    st.bind(2, user);
    st.bind(3, noaset);
    if (tglbeli.isNull())
        st.bind(4);
    else if (tglbeli.typeId() == QMetaType::Double)
        st.bind(4, tglbeli.toDouble());
    else
        st.bind(4, tglbeli.toString().toStdString());
    st.bind(5, nama);
    st.bind(6, harga);
    st.bind(7, serial);
    st.bind(8, ket);
    st.bind(9, status);
    st.exec();
}

// count active assets in one transaction: keys from firstKey, numbers
// prefix0, prefix1, ..., all bought on 2019-01-01 for 1000.
inline void addNumberedAssets(SQLite::Database &db, int firstKey, int count, const char *prefix,
                              const char *nama)
{
    db.exec("begin");
    SQLite::Statement st(db, "insert into aset values (?, 'Budi', ?, 2458484.5, ?, 1000, '', '', "
                             "'1')");
    for (int i = 0; i < count; ++i) {
        st.reset();
        st.bind(1, firstKey + i);
        st.bind(2, prefix + std::to_string(i));
        st.bind(3, nama);
        st.exec();
    }
    db.exec("commit");
}

// A row whose values the program would never write itself: user and item
// name in bytes that are no UTF-8, and either a date stored as ISO text
// with a time, a fractional price and a remark of 1 MB, or (nulls) NULL in
// those three columns.
inline void addForeignRow(SQLite::Database &db, qint64 noidx, const char *noaset,
                          bool nulls = false)
{
    SQLite::Statement st(db, "insert into aset values (?, ?, ?, ?, ?, ?, ?, ?, '1')");
    st.bind(1, static_cast<int64_t>(noidx));
    st.bind(2, std::string("Budi \xff"));
    st.bind(3, noaset);
    st.bind(5, std::string("Kursi \xff\xfe lipat"));
    st.bind(7, "S-" + std::to_string(noidx));
    if (nulls) {
        st.bind(4);
        st.bind(6);
        st.bind(8);
    } else {
        st.bind(4, "2020-05-17 10:00:00");
        st.bind(6, 1234.56);
        st.bind(8, std::string(1 << 20, 'r'));
    }
    st.exec();
}

// typeof and hex of each of the nine columns of one row, as
// "column type hex", in the table's column order.
inline QStringList storedBytes(qint64 noidx)
{
    static const char *const columns[] = {"noidx", "useraset", "noaset",     "tglbeli", "namaaset",
                                          "harga", "noserial", "keterangan", "status"};
    auto raw = openRaw();
    QStringList out;
    for (const char *column : columns) {
        SQLite::Statement st(raw, std::string("select typeof(") + column + "), hex(" + column +
                                      ") from aset where noidx = ?");
        st.bind(1, static_cast<int64_t>(noidx));
        if (!st.executeStep())
            return {};
        out << QStringLiteral("%1 %2 %3")
                   .arg(QLatin1String(column), QString::fromStdString(st.getColumn(0).getString()),
                        QString::fromStdString(st.getColumn(1).getString()));
    }
    return out;
}

// The entries of two storedBytes() lists that differ, by column name.
inline QStringList changedColumns(const QStringList &before, const QStringList &after)
{
    QStringList out;
    for (int i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            out << before[i].section(u' ', 0, 0);
    if (before.size() != after.size())
        out << QStringLiteral("(row)");
    return out;
}

// The rows a query gives on the file at path, columns joined by "|".
inline QStringList queryDump(const QString &path, const char *sql)
{
    auto raw = openRaw(path);
    SQLite::Statement st(raw, sql);
    QStringList out;
    while (st.executeStep()) {
        QStringList cols;
        for (int i = 0; i < st.getColumnCount(); ++i)
            cols << QString::fromStdString(st.getColumn(i).getString());
        out << cols.join(u'|');
    }
    return out;
}

// Every column of every aset row, to show that a command leaves the table as
// it was.
inline QStringList asetDump()
{
    return queryDump(QStringLiteral("dataast.sdb"), "select * from aset order by noidx");
}
