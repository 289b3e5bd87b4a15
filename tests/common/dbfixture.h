#pragma once

// A database file in a temporary working folder, and direct access to it.

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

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
    db.exec("CREATE TABLE aset (noidx INTEGER PRIMARY KEY, useraset VARCHAR, noaset VARCHAR, "
            "tglbeli DATE, namaaset VARCHAR, harga REAL, noserial VARCHAR, keterangan VARCHAR, "
            "status VARCHAR)");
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
