#pragma once

// A register for a test on either engine: a file in a temporary folder, or
// a fresh database on the test server (KORVAT_TEST_PG, a superuser's URI;
// tests/pg/cluster.sh starts one), prepared as its owner would and dropped
// at the end.

#include "core/datamodule.h"
#include "core/engine.h"
#include "core/server.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace testpg {

inline QString adminUri()
{
    return qEnvironmentVariable("KORVAT_TEST_PG");
}

// The URI of another database on the test server.
inline QString uriOf(const QString &database, const QString &user = {},
                     const QString &password = {})
{
    QString uri = adminUri();
    uri = uri.left(uri.lastIndexOf(u'/') + 1) + database;
    if (!user.isEmpty()) {
        const int at = uri.indexOf(u'@');
        const QString login = password.isEmpty() ? user : user + u':' + password;
        uri = QStringLiteral("postgresql://") + login + uri.mid(at);
    }
    return uri;
}

// Empty when the test server answers, else why not.
inline QString unreachable()
{
    if (adminUri().isEmpty())
        return QStringLiteral("no PostgreSQL server for the tests: set KORVAT_TEST_PG "
                              "(eval \"$(tests/pg/cluster.sh start)\") or run scripts/test.sh "
                              "as root");
    try {
        korvat::openServer(adminUri());
        return {};
    } catch (const std::exception &e) {
        return QStringLiteral("the PostgreSQL server of KORVAT_TEST_PG does not answer: %1")
            .arg(QString::fromUtf8(e.what()));
    }
}

inline void admin(const QString &sql)
{
    auto db = korvat::openServer(adminUri());
    db->exec(sql.toUtf8().constData());
}

} // namespace testpg

#define SKIP_WITHOUT_SERVER()                                                                      \
    do {                                                                                           \
        const QString why = testpg::unreachable();                                                \
        if (!why.isEmpty())                                                                        \
            QSKIP(qPrintable(why));                                                                \
    } while (false)

// One register; name() is what TSQLConnector::DatabaseName takes.
class TestRegister
{
public:
    // engine: "berkas" or "server".
    explicit TestRegister(const QString &engine) : m_server(engine == QLatin1String("server"))
    {
        if (!m_server) {
            m_name = m_dir.filePath(QStringLiteral("dataast.sdb"));
            return;
        }
        static int count = 0;
        m_database = QStringLiteral("korvat_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
        testpg::admin(QStringLiteral("create database %1").arg(m_database));
        m_name = testpg::uriOf(m_database);
        auto db = korvat::openServer(m_name);
        korvat::siapkanServer(*db);
    }
    ~TestRegister()
    {
        if (!m_server)
            return;
        try {
            testpg::admin(QStringLiteral("drop database if exists %1 with (force)").arg(m_database));
        } catch (...) {
        }
    }
    TestRegister(const TestRegister &) = delete;
    TestRegister &operator=(const TestRegister &) = delete;

    bool server() const { return m_server; }
    const QString &name() const { return m_name; }
    const QString &database() const { return m_database; }
    // A folder for the test's other files.
    QString file(const QString &name) const { return m_dir.filePath(name); }

    void open(TdmAset &dm) const
    {
        dm.DBCon.DatabaseName = m_name;
        dm.DBCon.Open();
    }

private:
    QTemporaryDir m_dir;
    bool m_server;
    QString m_name;
    QString m_database;
};
