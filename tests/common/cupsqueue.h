#pragma once

// Helpers for tests that print through a real CUPS scheduler to a raw queue
// whose socket device is a listener of the test.

#include <QList>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <cups/cups.h>

// Stands in for the printer: one connection per job, kept in arrival order.
class Listener : public QObject
{
public:
    QList<QByteArray> received;
    int closed = 0;

    bool listen()
    {
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                const qsizetype index = received.size();
                received.append(QByteArray());
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket, index] { received[index] += socket->readAll(); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket, index] {
                    received[index] += socket->readAll();
                    ++closed;
                    socket->deleteLater();
                });
            }
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server.serverPort(); }
    void reset()
    {
        received.clear();
        closed = 0;
    }

private:
    QTcpServer server;
};

// Runs a command line tool; the combined output, or an error text.
inline bool tool(const QString &program, const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        if (output)
            *output = program + QStringLiteral(": ") + p.errorString();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A raw queue (no model: the data reach the device untouched) whose device
// is a listener on this machine's port; false with the tool's output when
// lpadmin refuses.
inline bool addRawQueue(const QString &queue, quint16 port, QString *output)
{
    const QString uri = QStringLiteral("socket://127.0.0.1:%1/?waiteof=false").arg(port);
    return tool(QStringLiteral("lpadmin"),
                {"-p", queue, "-E", "-v", uri, "-o", "printer-error-policy=abort-job"}, output);
}

struct QueueJob
{
    QString title;
    QString format;
};

inline QList<QueueJob> jobsOf(const QString &queue)
{
    cups_job_t *jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<QueueJob> out;
    for (int i = 0; i < n; ++i)
        out.append({QString::fromUtf8(jobs[i].title), QString::fromUtf8(jobs[i].format)});
    cupsFreeJobs(n, jobs);
    return out;
}
