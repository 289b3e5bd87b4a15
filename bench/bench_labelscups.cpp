// Label runs through CUPS, run by hand (needs a running cupsd and lpadmin
// rights):  bench_labelscups [labels]
// A raw queue whose device is a loopback listener of this program; the label
// dialog's run against a bare libcups loop sending the same jobs. Both are
// timed until the last job is spooled, then the listener is waited for, so
// each contender starts on an empty queue.
#include "app/formcetbar.h"
#include "core/datamodule.h"
#include "core/escpos.h"
#include "core/gridcells.h"
#include "ui/seam.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// A grid of count data rows plus one more row, with row 1 as the current row. Only column 3 (asset
// number) and column 5 (name) have text. Row 42 gives "AST-000042" and "Laptop kantor model 11".
class Grid : public GridCells
{
public:
    explicit Grid(int rows) : m_rows(rows) {}
    int RowCount() const override { return m_rows + 1; }
    int Row() const override { return 1; }
    QString Cells(int col, int row) const override
    {
        if (col == 3)
            return QStringLiteral("AST-%1").arg(row, 6, 10, QLatin1Char('0'));
        if (col == 5)
            return QStringLiteral("Laptop kantor model %1").arg(row % 31);
        return {};
    }

private:
    int m_rows;
};

// Accepts one connection per job and reads it to the end.
class Listener
{
public:
    // Incremented by the listener thread and read by the main thread in waitFor, so it has to be
    // atomic.
    std::atomic<int> jobs{0};

    // The address's port stays zero, so the system picks a free loopback port, which getsockname
    // reads back and which is returned in host order.
    quint16 start()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(m_fd, 128);
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_thread = std::thread([this] {
            char buffer[4096];
            for (;;) {
                // accept fails once stop has shut the socket down, and the thread then ends.
                const int c = accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;
                // Reads each connection until the sender closes it. Only then does it count as one
                // job.
                while (read(c, buffer, sizeof buffer) > 0) {
                }
                close(c);
                ++jobs;
            }
        });
        return ntohs(a.sin_port);
    }
    void stop()
    {
        // shutdown wakes the thread blocked in accept, so join can return.
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }

private:
    int m_fd = -1;
    std::thread m_thread;
};

// True only when the program exits with code 0 within 30 seconds.
bool tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// Polls every 20 ms until the listener has counted target jobs or 900 seconds have passed. The
// returned milliseconds count from since's start, so they include the spooling time.
double waitFor(Listener &listener, int target, const QElapsedTimer &since)
{
    while (listener.jobs < target && since.elapsed() < 900000)
        QThread::msleep(20);
    return since.nsecsElapsed() / 1e6;
}

} // namespace

// Answers the label count box and prints anything else the run says.
class Answers : public Dialogs::Seam
{
public:
    // Installs itself as the dialog seam for its lifetime and removes itself on destruction.
    explicit Answers(int count) : m_count(count) { Dialogs::setSeam(this); }
    ~Answers() override { Dialogs::setSeam(nullptr); }
    Dialogs::Reply message(const Dialogs::Request &r) override
    {
        if (r.kind != Dialogs::Kind::Input)
            std::printf("box: %s\n", qPrintable(r.text));
        // Every box is accepted, and an input box gets the label count as its text.
        return Dialogs::Reply{true, QString::number(m_count)};
    }

private:
    int m_count;
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;

    Listener listener;
    const quint16 port = listener.start();
    // The process id in the name keeps concurrent runs from sharing a queue.
    const QString queue = QStringLiteral("korvat_bench_%1").arg(QCoreApplication::applicationPid());
    // -E enables the queue. The socket device points at the listener with waiteof=false, and the
    // abort-job policy drops a failing job.
    if (!tool(QStringLiteral("lpadmin"),
              {"-p", queue, "-E", "-v",
               QStringLiteral("socket://127.0.0.1:%1/?waiteof=false").arg(port), "-o",
               "printer-error-policy=abort-job"})) {
        std::printf("lpadmin failed: is cupsd running?\n");
        return 1;
    }

    const Grid grid(count);
    TdmAset dmAset; // never opened: the queue is set below
    LabelPrinter labelPrinter(dmAset);
    TFormCetBar form(grid, labelPrinter);
    form.findChild<QComboBox *>("cbxtipe")->setCurrentIndex(2); // Code 128
    form.findChild<QLineEdit *>("edLebar")->setText(QStringLiteral("2"));
    // Answers has to exist before prepareRun, which asks for the label count.
    Answers answers(count);
    if (!form.prepareRun())
        return 1;
    form.setLabelPrinter({queue, 58});

    // The bare loop sends what the dialog sends.
    QList<QList<QByteArray>> jobs;
    // The jobs are built outside the timing, one per row from 1 to count, each as the list of
    // writes the dialog sends.
    for (int r = 1; r <= count; ++r)
        jobs << EscPos::label(grid.Cells(5, r), QStringLiteral("code128"), grid.Cells(3, r),
                              QStringLiteral("80"), QStringLiteral("2"), QStringLiteral("1"));
    const QByteArray q = queue.toUtf8();

    std::printf("%8s %6s %14s %14s\n", "who", "labels", "spooled ms", "delivered ms");
    int delivered = 0;
    // The listener's count never resets, so delivered accumulates the target across both
    // contenders and both rounds.
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer t;
        t.start();
        form.bbtnCetakUrutClick();
        const double programMs = t.nsecsElapsed() / 1e6;
        delivered += count;
        const double programDone = waitFor(listener, delivered, t);

        t.restart();
        for (const QList<QByteArray> &writes : jobs) {
            // Each job goes over the default CUPS connection as a single raw document, marked as
            // the last one.
            const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, q.constData(), "CetBar", 0, nullptr);
            cupsStartDocument(CUPS_HTTP_DEFAULT, q.constData(), id, "CetBar", CUPS_FORMAT_RAW, 1);
            for (const QByteArray &w : writes)
                cupsWriteRequestData(CUPS_HTTP_DEFAULT, w.constData(), size_t(w.size()));
            cupsFinishDocument(CUPS_HTTP_DEFAULT, q.constData());
        }
        const double bareMs = t.nsecsElapsed() / 1e6;
        delivered += count;
        const double bareDone = waitFor(listener, delivered, t);

        std::printf("%8s %6d %14.1f %14.1f\n%8s %6d %14.1f %14.1f\n%8s %6s %14.2f %14.2f\n",
                    "program", count, programMs, programDone, "bare", count, bareMs, bareDone,
                    "ratio", "", programMs / bareMs, programDone / bareDone);
    }
    std::printf("listener received %d of %d jobs\n", int(listener.jobs), delivered);

    // The queue is removed before the listener stops.
    tool(QStringLiteral("lpadmin"), {"-x", queue});
    listener.stop();
    return 0;
}
