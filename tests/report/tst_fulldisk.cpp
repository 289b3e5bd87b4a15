/*
 * Runs each export, save and backup path onto a 2 MB tmpfs that is nearly full, over a good file
 * already in place. Each row checks that the error mentions a full disk, that the old bytes
 * survive, and that only the target and the filler remain on the disk. Mounting needs root, so
 * without root or tmpfs the case is skipped. The register, report and fiscal list are built from
 * fixed seeds, so every run writes the same data.
 */
#include "core/asetgridmodel.h"
#include "core/asetquery.h"
#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/eksporfiskal.h"
#include "core/error.h"
#include "core/ekspor.h"
#include "dbfixture.h"
#include "report/preparedreport.h"
#include "report/reportoutput.h"

#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <unistd.h>

// Every file we produce, written onto a nearly full disk over a previous
// good file: the old file stays byte for byte, no temporary file is left,
// and the clerk reads why.
class TestFullDisk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_mount;
    // Guards both the unmount and the per-row cleanup.
    bool m_mounted = false;

    // Text that compresses badly, so a zip or PDF cannot squeeze it small.
    static QString noise(QRandomGenerator &random, int length)
    {
        QString out;
        // Random lowercase letters, drawn from a seeded generator.
        for (int i = 0; i < length; ++i)
            out += QChar(u'a' + random.bounded(26));
        return out;
    }

    static void writeRegister()
    {
        // A fixed seed and 400 rows inserted inside a single transaction.
        QRandomGenerator random(17);
        auto raw = openRaw();
        createAsetTable(raw);
        SQLite::Transaction trx(raw);
        for (int i = 1; i <= 400; ++i)
            addRow(raw, i, "Budi", QByteArray::number(i).constData(), 2458484.5 + i,
                   noise(random, 60).toUtf8().constData(), 1000.0 * i, "SN",
                   noise(random, 200).toUtf8().constData(), "1");
        trx.commit();
    }

    static PreparedReport report()
    {
        QRandomGenerator random(18);
        QList<PreparedPage> pages;
        for (int n = 0; n < 60; ++n) {
            PreparedPage p;
            p.size = QSizeF(210, 297);
            p.styles.append(ReportStyle());
            for (int line = 0; line < 50; ++line)
                p.items.append({ObjectKind::Text, 0, QRectF(10, 10 + 5 * line, 190, 5),
                                QStringLiteral("isi"), noise(random, 90)});
            pages.append(p);
        }
        return PreparedReport::fromPages(pages);
    }

    static Fiskal::DaftarFiskal daftar()
    {
        QRandomGenerator random(19);
        std::vector<Fiskal::AsetFiskal> aset;
        // 400 assets, listed for the year 2021.
        for (int i = 1; i <= 400; ++i)
            aset.push_back({i, QString::number(i), noise(random, 120), QDate(2019, 1, 1),
                            1000000 * i,
                            Fiskal::Pengaturan{Fiskal::Kelompok::Kelompok1,
                                               Fiskal::Metode::GarisLurus, 1, 2019}});
        return Fiskal::susunDaftar(aset, 2021);
    }

    // Fills the disk, then frees a little: the write gets going and fails
    // midway.
    void fill()
    {
        QFile filler(m_mount.filePath(QStringLiteral("isi")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // Flushing each block pushes QFile's buffer to the disk, so the loop stops at the first
        // block the disk refuses rather than at a buffered success.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // Frees 12 KiB, so the write under test starts and then runs out of room partway.
        QVERIFY(filler.resize(filler.size() - 12 * 1024));
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("a small disk needs root to mount");
        QVERIFY(m_mount.isValid());
        // A 2 MB tmpfs is mounted over the temporary folder.
        const int rc = QProcess::execute(
            QStringLiteral("mount"),
            {"-t", "tmpfs", "-o", "size=2m", "tmpfs", m_mount.path()});
        if (rc != 0)
            QSKIP("tmpfs cannot be mounted here");
        m_mounted = true;
    }

    void cleanupTestCase()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_mount.path()});
    }

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("register as CSV") << "aset.csv";
        QTest::newRow("register as XLSX") << "aset.xlsx";
        QTest::newRow("fiscal list as CSV") << "fiskal.csv";
        QTest::newRow("fiscal list as XLSX") << "fiskal.xlsx";
        QTest::newRow("report as PDF") << "laporan.pdf";
        QTest::newRow("saved report") << "laporan.krp";
        QTest::newRow("backup") << "cadangan.sdb";
    }

    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, target);
        WorkFolder work; // the register itself lives on a disk with room
        writeRegister();
        TdmAset dm;
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();

        const QString path = m_mount.filePath(target);
        // The old file is written before fill, so it already holds its space on the disk.
        const QByteArray old = QByteArray("hasil ekspor sebelumnya, masih baik\n").repeated(50);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        fill();

        QString error;
        try {
            if (target.startsWith(QLatin1String("aset."))) {
                AsetGridModel grid;
                const AsetQuery q = composeAsetQuery(QString(), SortBy::None, true);
                dm.OpenQuery(dm.quAset, q.sql, q.params);
                grid.load(dm.quAset, QString());
                dm.quAset.Close();
                Ekspor::toFile(grid, path);
            } else if (target.startsWith(QLatin1String("fiskal."))) {
                Fiskal::eksporKeBerkas(daftar(), path);
            } else if (target.endsWith(QLatin1String(".pdf"))) {
                ReportOutput::exportPdf(report(), path);
            } else if (target.endsWith(QLatin1String(".krp"))) {
                report().saveToFile(path);
            } else {
                Cadangan::backup(dm, path);
            }
        } catch (const korvat::Error &e) {
            error = e.message();
        }
        QVERIFY2(error.contains(QLatin1String("disk penuh"), Qt::CaseInsensitive),
                 qPrintable(error));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // Sorted because entryList is sorted by name; Hidden and System also catch a leftover
        // dot-file.
        QStringList expected{target, QStringLiteral("isi")};
        expected.sort();
        QCOMPARE(QDir(m_mount.path())
                     .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
                 expected);
    }

    void cleanup()
    {
        // Empties the mount after each row, so the next row's fill starts from a free disk.
        if (!m_mounted)
            return;
        QDir mount(m_mount.path());
        for (const QString &name : mount.entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(mount.filePath(name));
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
