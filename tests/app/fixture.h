#pragma once

// Shared set-up for tests that need a database file in a working folder.

#include "aset.h"
#include "datamodule.h"
#include "dialogs.h"
#include "main.h"
#include "printbarcode.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVariantList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <vector>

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

// Records every message box instead of showing it; questions are answered
// with `yes`, input boxes with `inputText` (or cancelled when `yes` is false).
class DialogRecorder
{
public:
    explicit DialogRecorder(bool answer = true) : yes(answer)
    {
        Dialogs::setResponder([this](const Dialogs::Request &r) {
            requests.push_back(r);
            Dialogs::Reply reply;
            reply.yes = yes;
            reply.text = inputText;
            return reply;
        });
    }
    ~DialogRecorder() { Dialogs::setResponder({}); }
    QString lastText() const { return requests.empty() ? QString() : requests.back().text; }
    QStringList texts() const
    {
        QStringList all;
        for (const auto &r : requests)
            all << r.text;
        return all;
    }

    std::vector<Dialogs::Request> requests;
    bool yes;
    QString inputText;
};

// The program's windows on the database in the current folder, as start-up
// creates them; the main window is shown and loaded.
class ProgramUnderTest
{
public:
    ProgramUnderTest()
    {
        FormMain = new TFormMain;
        dmAset = new TdmAset;
        dmAset->DBCon.BusyTimeoutMs = 200;
        FormAset = new TFormAset(FormMain);
        FormCetBar = new TFormCetBar(FormMain);
        FormCetBar->setGrid(FormMain);
        FormMain->FormShow();
    }
    ~ProgramUnderTest()
    {
        delete FormMain;
        FormMain = nullptr;
        FormAset = nullptr;
        FormCetBar = nullptr;
        delete dmAset;
        dmAset = nullptr;
    }
    QAction *action(const char *name) const { return FormMain->findChild<QAction *>(name); }
    template <typename T = QLineEdit> T *asetField(const char *name) const
    {
        return FormAset->findChild<T *>(name);
    }
    // Key, name and status of every row, in key order.
    static QStringList rows()
    {
        auto raw = openRaw();
        SQLite::Statement st(raw, "select noidx, noaset, namaaset, harga, status from aset "
                                  "order by noidx");
        QStringList out;
        while (st.executeStep())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(st.getColumn(0).getInt64())
                       .arg(QString::fromStdString(st.getColumn(1).getString()),
                            QString::fromStdString(st.getColumn(2).getString()))
                       .arg(st.getColumn(3).getDouble(), 0, 'f', 0)
                       .arg(QString::fromStdString(st.getColumn(4).getString()));
        return out;
    }
};
