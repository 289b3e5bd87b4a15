// Stock-take speed, run by hand:  bench_opname [template folder] [scans]
// A register of 100,000 assets (every tenth deleted) in 20 rooms of 5,000:
// - one scan classified and saved (its own transaction) against a bare
//   SQLite loop that looks the number up and inserts a line in a
//   transaction of its own, 10,000 scans each;
// - the first page of the room inventory card of a 5,000-asset room
//   (read, feed, template, first page) against reading the same rows bare;
// - a session of 10,000 scans reopened: the lines read, and the window built
//   on them.
#include "app/formstokopname.h"
#include "app/laporanopname.h"
#include "benchregister.h"
#include "benchtemplates.h"
#include "core/datamodule.h"
#include "core/opname.h"
#include "core/ruang.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kAset = 100000;
constexpr int kRuang = 20;
int kScan = 10000;

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Rooms R-01..R-20 and every asset in room 1 + (i - 1) % 20, condition by i % 3.
void writeRooms()
{
    SQLite::Database db("dataast.sdb", SQLite::OPEN_READWRITE);
    db.exec(Schema::createStatement(Schema::Ruang));
    db.exec(Schema::createStatement(Schema::AsetLokasi));
    db.exec("CREATE INDEX IF NOT EXISTS aset_noaset ON aset (noaset)");
    db.exec("CREATE INDEX IF NOT EXISTS asetlokasi_idruang ON asetlokasi (idruang)");
    SQLite::Transaction trx(db);
    for (int r = 1; r <= kRuang; ++r) {
        SQLite::Statement st(db, "insert into ruang values (?, ?, ?, 'Budi', null)");
        st.bind(1, r);
        st.bind(2, QStringLiteral("R-%1").arg(r, 2, 10, QLatin1Char('0')).toStdString());
        st.bind(3, "Ruang " + std::to_string(r));
        st.exec();
    }
    SQLite::Statement st(db, "insert into asetlokasi (noidx, idruang, kondisi, merk) "
                             "values (?, ?, ?, 'Merk')");
    const char *kondisi[] = {"B", "KB", "RB"};
    for (int i = 1; i <= kAset; ++i) {
        st.bind(1, i);
        st.bind(2, 1 + (i - 1) % kRuang); // room 1 holds 5,000 active assets
        st.bind(3, kondisi[i % 3]);
        st.exec();
        st.reset();
    }
    trx.commit();
}

QString code(int i)
{
    // Mostly registered numbers across all rooms, some unknown, some twice.
    if (i % 50 == 7)
        return QStringLiteral("X-%1").arg(i);
    return QStringLiteral("INV-%1").arg(1 + (i * 7919) % kAset, 6, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString kir = findTemplate(QStringLiteral("rptkir.lrf"), given);
    if (argc > 2)
        kScan = std::max(1, std::atoi(argv[2]));
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QFile::copy(kir, QStringLiteral("rptkir.lrf"));
    writeRegister(kAset);
    writeRooms();
    std::printf("%d assets in %d rooms, %d scans\n\n", kAset, kRuang, kScan);

    // Bare: look the number up and insert the line, a transaction each. Both
    // loops run in turns of a tenth each, so a disk busy with other work
    // weighs on both alike.
    {
        SQLite::Database db("dataast.sdb", SQLite::OPEN_READWRITE);
        db.exec("create table bare (urut integer primary key, kode text, noidx integer, "
                "hasil text)");
        SQLite::Statement find(db, "select a.noidx, l.idruang from aset a left join asetlokasi l "
                                   "on l.noidx = a.noidx where a.noaset = ?");
        SQLite::Statement ins(db, "insert into bare (kode, noidx, hasil) values (?, ?, ?)");
        auto bareScan = [&](int i) {
            const std::string c = code(i).toStdString();
            db.exec("begin immediate");
            find.bind(1, c);
            long long noidx = 0;
            int ruang = 0;
            if (find.executeStep()) {
                noidx = find.getColumn(0).getInt64();
                ruang = find.getColumn(1).getInt();
            }
            find.reset();
            ins.bind(1, c);
            ins.bind(2, static_cast<int64_t>(noidx));
            ins.bind(3, ruang == 1 ? "ditemukan" : "pindah");
            ins.exec();
            ins.reset();
            db.exec("commit");
        };

        TdmAset dm;
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
        OpnameStore store(dm);
        const Opname::Sesi s = store.Mulai(QStringLiteral("Bench"));
        store.MasukRuang(s.idopname, 1);

        double bare = 0, ours = 0;
        const int turn = std::max(1, kScan / 10);
        QElapsedTimer t;
        for (int first = 0; first < kScan; first += turn) {
            const int last = std::min(kScan, first + turn);
            t.restart();
            for (int i = first; i < last; ++i)
                bareScan(i);
            bare += ms(t);
            t.restart();
            for (int i = first; i < last; ++i)
                store.Pindai(s.idopname, 1, code(i));
            ours += ms(t);
        }
        std::printf("scan classified and saved:  %8.3f ms each   bare SQLite %8.3f ms each   "
                    "ratio %.2f\n",
                    ours / kScan, bare / kScan, ours / bare);

        // Reopening that session.
        t.restart();
        const std::vector<Opname::Baris> lines = store.BacaBaris(s.idopname);
        const double read = ms(t);
        t.restart();
        {
            TFormStokOpname form(nullptr, dm, {});
            const double built = ms(t);
            std::printf("session of %zu lines reopened: lines read %8.1f ms, window built "
                        "%8.1f ms\n",
                        lines.size(), read, built);
        }

        // The room card's first page, room 1 holding 5,000 assets.
        t.restart();
        {
            SQLite::Database raw("dataast.sdb", SQLite::OPEN_READONLY);
            SQLite::Statement q(raw, "select a.noidx, a.noaset, a.namaaset, a.noserial, "
                                     "a.keterangan, a.harga, a.tglbeli, l.kondisi, l.merk "
                                     "from asetlokasi l join aset a on a.noidx = l.noidx "
                                     "where l.idruang = 1 and a.status = '1' order by a.noidx");
            int n = 0;
            while (q.executeStep())
                n += q.getColumn(2).getString().size() > 0;
            (void)n;
        }
        const double bareRead = ms(t);
        t.restart();
        RuangStore rooms(dm);
        const std::vector<Ruang::AsetRuang> aset = rooms.AsetDiRuang(1);
        LaporanKIR laporan;
        laporan.siapkan({QStringLiteral("Bench"), {}, {}}, *rooms.Baca(1), aset);
        const PreparedReport prepared = laporan.report.PrepareReport();
        const PreparedPage first = prepared.page(0);
        const double card = ms(t);
        std::printf("room card of %zu assets, first page: %8.1f ms   bare read %8.1f ms   "
                    "ratio %.1f (%d pages, %lld items on page 1)\n",
                    aset.size(), card, bareRead, card / bareRead, prepared.pageCount(),
                    qint64(first.items.size()));
    }
    return 0;
}
