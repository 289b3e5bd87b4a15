/*
 * Checks RawPrinter's job life cycle against a back end that captures jobs: beginDoc opens a job,
 * write adds bytes, and endDoc closes it. Each refused step raises std::runtime_error with a fixed
 * message and leaves no job open. FailingFinish records the finish and then throws, which shows
 * the printer still leaves the printing state. Back ends are handed over as unique_ptr, so the
 * tests keep a raw pointer to read the captured jobs afterwards.
 */
#include "capturebackend.h"
#include "rawprint/rawprinter.h"

#include <QTest>

#include <memory>
#include <stdexcept>

namespace {
// A spooler that takes the job but fails to close it.
class FailingFinish : public CaptureBackend
{
public:
    void finishJob() override
    {
        // The base call runs first, so the job is recorded as finished before the exception.
        CaptureBackend::finishJob();
        throw std::runtime_error("Pekerjaan cetak tidak dapat diselesaikan: tiruan");
    }
};
} // namespace

class TestRawPrinter : public QObject
{
    Q_OBJECT

private slots:
    void job();
    void refusals_data();
    void refusals();
    void closedAfterFailingFinish();
};

void TestRawPrinter::job()
{
    RawPrinter printer;
    auto owned = std::make_unique<CaptureBackend>();
    // The pointer stays valid only while the printer owns the back end.
    CaptureBackend *capture = owned.get();
    printer.setBackend(std::move(owned));

    printer.setTitle("CetBar");
    printer.setRawMode(true);
    printer.beginDoc();
    QVERIFY(printer.printing());
    // Explicit lengths keep the NUL bytes as written data.
    printer.write(QByteArray("\x1b\x61\x01", 3));
    printer.write(QByteArray(1, '\0'));
    printer.endDoc();
    QVERIFY(!printer.printing());

    // The name is changed between jobs; the second job has no writes but is still captured with
    // that name.
    printer.setPrinterName("Gudang");
    printer.beginDoc();
    printer.endDoc();

    QCOMPARE(capture->jobs.size(), 2);
    QCOMPARE(capture->jobs[0].printer, QString()); // the system default
    QCOMPARE(capture->jobs[0].title, QStringLiteral("CetBar"));
    QCOMPARE(capture->jobs[0].writes,
             (QList<QByteArray>{QByteArray("\x1b\x61\x01", 3), QByteArray(1, '\0')}));
    QVERIFY(capture->jobs[0].finished);
    QCOMPARE(capture->jobs[1].printer, QStringLiteral("Gudang"));
    QVERIFY(capture->jobs[1].writes.isEmpty());
    // Raw mode stays on; report printing does not share it.
    QVERIFY(printer.rawMode());
}

void TestRawPrinter::refusals_data()
{
    // clang-format off
    QTest::addColumn<bool>("rawMode");
    QTest::addColumn<bool>("spoolerRefuses");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");

    QTest::newRow("begin without raw mode")
        << false << false << "begin" << "Printer hanya dapat mencetak dalam mode RAW.";
    QTest::newRow("spooler refuses the job")
        << true << true << "begin" << "Printer menolak pekerjaan cetak: tiruan";
    QTest::newRow("write without a job")
        << true << false << "write" << "Tidak ada pekerjaan cetak yang terbuka.";
    QTest::newRow("end without a job")
        << true << false << "end" << "Tidak ada pekerjaan cetak yang terbuka.";
    // clang-format on
}

void TestRawPrinter::refusals()
{
    QFETCH(bool, rawMode);
    QFETCH(bool, spoolerRefuses);
    QFETCH(QString, step);
    QFETCH(QString, message);

    RawPrinter printer;
    auto owned = std::make_unique<CaptureBackend>();
    CaptureBackend *capture = owned.get();
    // Zero when the row wants the spooler to refuse, and -1 otherwise.
    capture->refuseFrom = spoolerRefuses ? 0 : -1;
    printer.setBackend(std::move(owned));
    printer.setRawMode(rawMode);

    try {
        if (step == "begin")
            printer.beginDoc();
        else if (step == "write")
            printer.write("x");
        else
            printer.endDoc();
        // Reached only if the step did not throw.
        QFAIL("no error raised");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    QVERIFY(!printer.printing());
    // No row leaves a captured job behind, not even a partial one.
    QVERIFY(capture->jobs.isEmpty());
}

void TestRawPrinter::closedAfterFailingFinish()
{
    RawPrinter printer;
    printer.setBackend(std::make_unique<FailingFinish>());
    printer.setRawMode(true);
    printer.beginDoc();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, printer.endDoc());
    QVERIFY(!printer.printing());
    // The next job can start.
    printer.beginDoc();
    QVERIFY(printer.printing());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, printer.endDoc());
}

QTEST_GUILESS_MAIN(TestRawPrinter)
#include "tst_rawprinter.moc"
