/*
 * Checks rooms (RuangStore), asset location and condition, and stock-take sessions (OpnameStore)
 * together with their export and their recovery after a killed writer. Each test starts from the
 * database that init() builds: five assets A-1 to A-5 with A-3 marked deleted, room R-01 holding
 * assets 1, 2 and 3 in condition Baik, room R-02 holding asset 4, and asset 5 with no room.
 * TdmAset opens dataast.sdb in the work folder, while openRaw, asetDump and queryDump read the
 * same file to see what reached disk. cleanup() drops the data module before the folder that holds
 * its file.
 */
#include "core/datamodule.h"
#include "core/eksporopname.h"
#include "core/error.h"
#include "core/opname.h"
#include "core/riwayat.h"
#include "core/ruang.h"
#include "core/schema.h"

#include "dbfixture.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace Opname;
using Ruang::Kondisi;

// Rooms, each asset's room and condition, and the stock-take sessions.
class TestOpname : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Rebuilt by open(). Tests reset it before writing the file by other means and reopen it
    // afterwards.
    std::unique_ptr<TdmAset> dm;
    // Room ids returned by Simpan in init(), used as r1 for R-01 and r2 for R-02.
    qint64 r1 = 0, r2 = 0;

    void open()
    {
        dm = std::make_unique<TdmAset>();
        dm->DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm->DBCon.Open();
    }

    // Counts history rows whose aksi equals the given text, through a fresh raw connection.
    // Callers pass Riwayat's action constants.
    static int riwayat(const char *aksi)
    {
        return openRaw().execAndGet(std::string("select count(*) from riwayat where aksi = '") +
                                    aksi + "'")
            .getInt();
    }

private slots:
    // A-3 is deleted yet still placed in R-01. That is why Hapus(r1) names 3 assets while
    // AsetDiRuang(r1) returns only 2. R-01 is saved with surrounding spaces to show that codes are
    // trimmed.
    void init()
    {
        work = std::make_unique<WorkFolder>();
        auto raw = openRaw();
        createAsetTable(raw);
        addRow(raw, 1, "Budi", "A-1", 2458666.5, "Laptop", 9000000, "S1", "", "1");
        addRow(raw, 2, "Ani", "A-2", 2458666.5, "Meja", 800000, "S2", "", "1");
        addRow(raw, 3, "Citra", "A-3", 2458484.5, "Kursi", 700000, "S3", "", "0"); // deleted
        addRow(raw, 4, "Dodi", "A-4", 2458849.5, "Lemari", 250000, "S4", "", "1");
        addRow(raw, 5, "Eka", "A-5", 2458849.5, "Proyektor", 5000000, "S5", "", "1");
        open();
        RuangStore rooms(*dm);
        r1 = rooms.Simpan({0, " R-01 ", "Ruang Guru", "Pak Budi", ""});
        r2 = rooms.Simpan({0, "R-02", "Gudang", "", "lantai 2"});
        Ruang::Lokasi in1;
        in1.idruang = r1;
        in1.kondisi = Kondisi::Baik;
        for (qint64 k : {1, 2, 3})
            rooms.SimpanLokasi(k, in1);
        Ruang::Lokasi in2;
        in2.idruang = r2;
        rooms.SimpanLokasi(4, in2);
    }
    void cleanup()
    {
        dm.reset();
        work.reset();
    }

    void scansFindAssetsThroughAnIndex_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("file of version 1") << 1;
        QTest::newRow("file of version 2") << 2;
        QTest::newRow("file never marked") << 0;
    }
    // The file is built with its aset_noaset index dropped and stamped with the given
    // user_version. After open(), the index exists, user_version equals Schema::kVersion, the aset
    // rows match the earlier dump, and no opname table or session exists yet. Version 0 stands for
    // a file never marked.
    void scansFindAssetsThroughAnIndex()
    {
        // An older file gets the index on opening, with its rows untouched;
        // the stock-take's own tables wait for their first write.
        QFETCH(int, version);
        dm.reset();
        WorkFolder older;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            raw.exec("DROP INDEX IF EXISTS aset_noaset");
            addRow(raw, 1, "Budi", "A-1", 2458666.5, "Laptop", 9000000, "S1", "", "1");
            raw.exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
        }
        const QStringList before = asetDump();
        open();
        QCOMPARE(queryDump(older.path(), "select name from sqlite_master where type = 'index' "
                                         "and tbl_name = 'aset'"),
                 QStringList{"aset_noaset"});
        QCOMPARE(queryDump(older.path(), "PRAGMA user_version"),
                 QStringList{QString::number(Schema::kVersion)});
        QCOMPARE(asetDump(), before);
        QVERIFY(!openRaw().tableExists("opname"));
        QVERIFY(OpnameStore(*dm).DaftarSesi().empty());
        dm.reset();
    }

    // CariKode finds " r-01", so room lookup trims the code and ignores its case. Each refused
    // save must leave the ruang table exactly as it was. The five history rows are: two rooms
    // created in init, then R-03 created, renamed and removed.
    void roomsAreUniqueAndKeepTheirAssets()
    {
        RuangStore rooms(*dm);
        QCOMPARE(rooms.Baca(r1)->kode, QStringLiteral("R-01"));
        QCOMPARE(rooms.CariKode(QStringLiteral(" r-01"))->idruang, r1);
        // A code differing only in case is taken; a room needs code and name.
        for (const Ruang::DataRuang &bad :
             {Ruang::DataRuang{0, "r-02", "Lain", "", ""}, Ruang::DataRuang{0, "", "Lain", "", ""},
              Ruang::DataRuang{0, "R-09", " ", "", ""}, Ruang::DataRuang{0, "R 09", "x", "", ""},
              Ruang::DataRuang{r1, "R-02", "Ruang Guru", "", ""}}) {
            const QStringList before = queryDump(work->path(), "select * from ruang");
            QVERIFY_THROWS_EXCEPTION(korvat::Error, rooms.Simpan(bad));
            QCOMPARE(queryDump(work->path(), "select * from ruang"), before);
        }
        // A room holding assets stays, with the count said.
        try {
            rooms.Hapus(r1);
            QFAIL("removed a room holding assets");
        } catch (const korvat::Error &e) {
            QVERIFY2(e.message().contains(QLatin1String("3 aset")), qPrintable(e.message()));
        }
        const qint64 r3 = rooms.Simpan({0, "R-03", "Aula", "", ""});
        rooms.Simpan({r3, "R-03", "Aula Besar", "Bu Ani", ""});
        QCOMPARE(rooms.Baca(r3)->nama, QStringLiteral("Aula Besar"));
        rooms.Hapus(r3);
        QVERIFY(!rooms.Baca(r3));
        // Every change is in the history, and no asset's history lists it.
        QCOMPARE(riwayat(Riwayat::DataRuang), 5);
        for (const Riwayat::Entry &e : Riwayat::forAsset(*dm, 1))
            QCOMPARE(e.aksi, QString::fromLatin1(Riwayat::Lokasi));
    }

    // SimpanLokasi with a list returns how many other assets were filled. Asset 5 gets room and
    // condition but not merk, asset 1 keeps its own, and asset 4 itself is not counted, giving 1.
    // Asset 4's newest history entry records two changes, condition first. The aset table is left
    // unchanged.
    void locationSavesWithHistoryAndFillsOthers()
    {
        RuangStore rooms(*dm);
        const QStringList aset = asetDump();
        Ruang::Lokasi l = rooms.BacaLokasi(4);
        QCOMPARE(l.idruang, r2);
        l.kondisi = Kondisi::RusakBerat;
        l.merk = QStringLiteral("Olympic");
        // Asset 5 has neither room nor condition and gets both; 1 keeps its own.
        QCOMPARE(rooms.SimpanLokasi(4, l, {1, 4, 5}), 1);
        QCOMPARE(rooms.BacaLokasi(5).idruang, r2);
        QCOMPARE(rooms.BacaLokasi(5).kondisi, Kondisi::RusakBerat);
        QVERIFY(rooms.BacaLokasi(5).merk.isEmpty());
        QCOMPARE(rooms.BacaLokasi(1).idruang, r1);
        QCOMPARE(rooms.BacaLokasi(4).merk, QStringLiteral("Olympic"));
        const QVector<Riwayat::Entry> h = Riwayat::forAsset(*dm, 4);
        QCOMPARE(h.value(0).aksi, QString::fromLatin1(Riwayat::Lokasi));
        QCOMPARE(h.value(0).perubahan.size(), 2);
        QCOMPARE(h.value(0).perubahan[0].baru, QStringLiteral("Rusak Berat"));
        QCOMPARE(asetDump(), aset);
        QCOMPARE(Ruang::ringkas(dm->database(), 4).ruang, QStringLiteral("R-02 Gudang"));
        QCOMPARE(rooms.AsetDiRuang(r1).size(), size_t(2)); // the deleted one is left out
        // An unchanged save writes no history.
        const int before = riwayat(Riwayat::Lokasi);
        rooms.SimpanLokasi(4, l);
        QCOMPARE(riwayat(Riwayat::Lokasi), before);
    }

    // Asset codes are matched case-sensitively after trimming, unlike room codes. An asset in
    // another room and one with no room both give "Pindah ruang". Any repeat, even of an
    // unregistered code, gives "Ganda". A room code gives a "Ruang" line.
    void scanIsClassified_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("results"); // of the last code, after the room line
        QTest::newRow("found") << QStringList{"A-1"} << "Ditemukan";
        QTest::newRow("found, spaces around") << QStringList{" A-1 "} << "Ditemukan";
        QTest::newRow("other room") << QStringList{"A-4"} << "Pindah ruang";
        QTest::newRow("no room at all") << QStringList{"A-5"} << "Pindah ruang";
        QTest::newRow("not registered") << QStringList{"X-9"} << "Tidak terdaftar";
        QTest::newRow("case differs: not registered") << QStringList{"a-1"} << "Tidak terdaftar";
        QTest::newRow("twice") << QStringList{"A-1", "A-1"} << "Ganda";
        QTest::newRow("unregistered twice") << QStringList{"X-9", "X-9"} << "Ganda";
        QTest::newRow("deleted") << QStringList{"A-3"} << "Terhapus";
        QTest::newRow("room label") << QStringList{"r-02"} << "Ruang";
    }
    // MasukRuang writes the first line, so a session holds codes + 1 lines numbered from 1, with
    // the last urut equal to that count. A room line carries the scanned room's id; every other
    // line carries the current room's code.
    void scanIsClassified()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, results);
        OpnameStore store(*dm);
        const Sesi s = store.Mulai(QStringLiteral("Sari"));
        store.MasukRuang(s.idopname, r1);
        Baris last;
        for (const QString &code : codes)
            last = store.Pindai(s.idopname, r1, code);
        QCOMPARE(teksHasil(last.hasil), results);
        QCOMPARE(store.BacaBaris(s.idopname).size(), size_t(codes.size() + 1));
        QCOMPARE(store.BacaBaris(s.idopname).back().urut, int(codes.size() + 1));
        if (last.hasil == Hasil::Ruang)
            QCOMPARE(last.idruang, r2);
        else
            QCOMPARE(last.koderuang, QStringLiteral("R-01"));
        if (codes == QStringList{"A-4"})
            QCOMPARE(last.ruangasal, QStringLiteral("R-02 Gudang"));
    }

    // With room id 0 or a blank code, Pindai throws and writes no line. Once Selesai closes the
    // session, scanning throws and SesiTerbuka finds no open session.
    void scanRefusals()
    {
        OpnameStore store(*dm);
        const Sesi s = store.Mulai(QString());
        // No room yet: nothing is written, and the clerk is told what to do.
        QVERIFY_THROWS_EXCEPTION(korvat::Error, store.Pindai(s.idopname, 0, QStringLiteral("A-1")));
        QVERIFY_THROWS_EXCEPTION(korvat::Error, store.Pindai(s.idopname, r1, QStringLiteral("  ")));
        QVERIFY(store.BacaBaris(s.idopname).empty());
        store.Selesai(s.idopname, QString());
        QVERIFY_THROWS_EXCEPTION(korvat::Error, store.Pindai(s.idopname, r1, QStringLiteral("A-1")));
        QVERIFY(!store.SesiTerbuka());
    }

    // SetKondisi writes the condition through to the asset's location. Sisa(r1) counts 2 at first
    // (assets 1 and 2; deleted A-3 is left out) and 3 after A-4 is moved in, with only A-2 still
    // unscanned.
    void conditionAndMoveReachTheRegister()
    {
        OpnameStore store(*dm);
        RuangStore rooms(*dm);
        const Sesi s = store.Mulai(QStringLiteral("Sari"));
        store.MasukRuang(s.idopname, r1);
        const Baris found = store.Pindai(s.idopname, r1, QStringLiteral("A-1"));
        QCOMPARE(found.kondisi, Kondisi::Baik);
        store.SetKondisi(s.idopname, found.urut, Kondisi::KurangBaik);
        QCOMPARE(rooms.BacaLokasi(1).kondisi, Kondisi::KurangBaik);

        const Baris moved = store.Pindai(s.idopname, r1, QStringLiteral("A-4"));
        QCOMPARE(store.Sisa(s.idopname, r1).jumlah, 2);
        QVERIFY(store.Pindahkan(s.idopname, moved.urut).dipindah);
        QCOMPARE(rooms.BacaLokasi(4).idruang, r1);
        const SisaRuang sisa = store.Sisa(s.idopname, r1);
        QCOMPARE(sisa.jumlah, 3);
        QCOMPARE(sisa.belum.size(), size_t(1));
        QCOMPARE(Riwayat::forAsset(*dm, 4).value(0).aksi,
                 QString::fromLatin1(Riwayat::PindahRuang));
        // Only a moved line moves, and the found one has no room to move to.
        QVERIFY_THROWS_EXCEPTION(korvat::Error, store.Pindahkan(s.idopname, found.urut));
        const Baris x = store.Pindai(s.idopname, r1, QStringLiteral("X-1"));
        QVERIFY_THROWS_EXCEPTION(korvat::Error, store.SetKondisi(s.idopname, x.urut, Kondisi::Baik));
    }

    // The final true argument lets Pindai place an asset that has no room. A-5 goes into R-01 and
    // its line is marked moved. A-4 already has R-02, so it stays there. Sisa then counts assets
    // 1, 2 and 5, with 1 and 2 unscanned.
    void assetWithoutRoomIsPlaced()
    {
        // A first stock-take sets the rooms up: an asset without a room goes
        // into the one being checked; one registered elsewhere waits for the
        // clerk.
        OpnameStore store(*dm);
        const Sesi s = store.Mulai(QStringLiteral("Sari"));
        store.MasukRuang(s.idopname, r1);
        const Baris placed = store.Pindai(s.idopname, r1, QStringLiteral("A-5"), true);
        QCOMPARE(placed.hasil, Hasil::PindahRuang);
        QVERIFY(placed.dipindah);
        QVERIFY(placed.ruangasal.isEmpty());
        QCOMPARE(RuangStore(*dm).BacaLokasi(5).idruang, r1);
        QCOMPARE(Riwayat::forAsset(*dm, 5).value(0).aksi,
                 QString::fromLatin1(Riwayat::PindahRuang));
        QVERIFY(store.BacaBaris(s.idopname).back().dipindah);
        const Baris elsewhere = store.Pindai(s.idopname, r1, QStringLiteral("A-4"), true);
        QVERIFY(!elsewhere.dipindah);
        QCOMPARE(RuangStore(*dm).BacaLokasi(4).idruang, r2);
        const SisaRuang sisa = store.Sisa(s.idopname, r1);
        QCOMPARE(sisa.jumlah, 3);
        QCOMPARE(sisa.belum.size(), size_t(2));
    }

    void closedSessionNeverChanges()
    {
        OpnameStore store(*dm);
        const Sesi s = store.Mulai(QStringLiteral("Sari"));
        store.MasukRuang(s.idopname, r1);
        store.Pindai(s.idopname, r1, QStringLiteral("A-1"));
        store.Pindai(s.idopname, r1, QStringLiteral("A-4"));
        store.Pindai(s.idopname, r1, QStringLiteral("Z-1"));
        QCOMPARE(store.Selesai(s.idopname, QStringLiteral("Sari W.")), 1); // A-2 never scanned
        const std::vector<Baris> lines = store.BacaBaris(s.idopname);
        QCOMPARE(lines.back().hasil, Hasil::TidakDitemukan);
        QCOMPARE(lines.back().namaaset, QStringLiteral("Meja"));
        QCOMPARE(store.BacaSesi(s.idopname).petugas, QStringLiteral("Sari W."));
        QVERIFY(store.BacaSesi(s.idopname).tutup);
        const Jumlah j = hitung(lines);
        QCOMPARE(j.ditemukan, 1);
        QCOMPARE(j.pindah, 1);
        QCOMPARE(j.tidakTerdaftar, 1);
        QCOMPARE(j.tidakDitemukan, 1);
        QCOMPARE(j.baik, 1);
        QCOMPARE(j.tanpaKondisi, 1);

        const QStringList before =
            queryDump(work->path(), "select * from opnamebaris order by urut");
        // The register changes afterwards: names, rooms, conditions, deletion.
        AsetChanges c;
        c.namaaset = QStringLiteral("Laptop Baru");
        c.noaset = QStringLiteral("B-1");
        dm->UpdateAset(1, c);
        dm->DeleteAset(2);
        RuangStore rooms(*dm);
        rooms.Simpan({r1, "R-10", "Ruang Kepala", "", ""});
        Ruang::Lokasi l;
        l.idruang = r2;
        l.kondisi = Kondisi::RusakBerat;
        rooms.SimpanLokasi(1, l);
        QCOMPARE(queryDump(work->path(), "select * from opnamebaris order by urut"), before);
        QCOMPARE(teksHasil(store.BacaBaris(s.idopname)[1].hasil), QStringLiteral("Ditemukan"));
        QCOMPARE(store.BacaBaris(s.idopname)[1].namaaset, QStringLiteral("Laptop"));
        QCOMPARE(store.BacaBaris(s.idopname)[1].koderuang, QStringLiteral("R-01"));
        QVERIFY_THROWS_EXCEPTION(korvat::Error, store.SetKondisi(s.idopname, 2, Kondisi::Baik));

        // Exported again later, by the file's extension; room lines are no rows.
        const std::vector<Baris> saved = store.BacaBaris(s.idopname);
        // The extension picks the format. The xlsx output is a zip archive, so it starts with
        // "PK". A .txt path throws.
        eksporKeBerkas(store.BacaSesi(s.idopname), saved, work->path("sesi.xlsx"));
        QFile xlsx(work->path("sesi.xlsx"));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        QVERIFY(xlsx.read(2) == "PK");
        eksporKeBerkas(store.BacaSesi(s.idopname), saved, work->path("sesi.csv"));
        QFile csv(work->path("sesi.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = csv.readAll().split('\n');
        // Rows split on '\n' are: title, headings, the lines for A-1, A-4, Z-1 and A-2, and an
        // empty piece after the final newline. Each kept row ends in '\r', and row 5 is A-2.
        QCOMPARE(rows.size(), 2 + 4 + 1); // title, headings, four lines, the end
        QVERIFY(rows[1].startsWith("No.;Waktu;Kode;Nama Aset;Hasil;Kondisi;"));
        QVERIFY(rows[5].contains(";A-2;Meja;Tidak ditemukan;Baik;R-01;Ruang Guru;;\r"));
        QVERIFY_THROWS_EXCEPTION(korvat::Error, eksporKeBerkas(store.BacaSesi(s.idopname), saved,
                                                               work->path("sesi.txt")));
    }

    // Codes K0, K1 and so on are those of the numbered assets added here. Each run kills the
    // helper after 5 to 64 reported scans, or sooner if no output arrives for 10 s. Output still
    // buffered after the kill is added, so every reported line counts. All three runs must
    // continue the same session 1, and its saved codes must run K0, K1, ... with no gap or repeat.
    void killedSessionKeepsEveryScan()
    {
        // A child scans code after code, saying each once it is saved; killed
        // at a random moment, the session reopens with every said scan, none
        // half written, and goes on.
        {
            auto raw = openRaw();
            addNumberedAssets(raw, 100, 400, "K", "Meja");
        }
        // The module is released before the helper writes, and reopened only after integrity_check
        // reports "ok".
        dm.reset();
        QRandomGenerator random(QRandomGenerator::global()->generate());
        for (int run = 0; run < 3; ++run) {
            QProcess child;
            child.start(QStringLiteral(KILL_HELPER),
                        {QStringLiteral("opname"), work->path(), QString::number(400)});
            QVERIFY(child.waitForStarted());
            QStringList said;
            const int killAt = 5 + int(random.bounded(60u));
            while (said.size() < killAt && child.waitForReadyRead(10000))
                while (child.canReadLine())
                    said << QString::fromUtf8(child.readLine()).trimmed();
            child.kill();
            child.waitForFinished();
            said << QString::fromUtf8(child.readAll()).split(u'\n', Qt::SkipEmptyParts);
            QVERIFY(said.size() >= killAt);
            QCOMPARE(queryDump(work->path(), "PRAGMA integrity_check"), QStringList{"ok"});

            open();
            OpnameStore store(*dm);
            const std::optional<Sesi> s = store.SesiTerbuka();
            QVERIFY(s);
            QCOMPARE(s->idopname, 1);
            QStringList saved;
            for (const Baris &b : store.BacaBaris(s->idopname))
                if (b.hasil != Hasil::Ruang)
                    saved << b.kode;
            // section(u' ', 1) drops the first word of each reported line, leaving the code to
            // look up among the saved lines.
            for (const QString &line : said)
                QVERIFY2(saved.contains(line.section(u' ', 1)), qPrintable(line));
            // In order, each once: the lines are the codes the child sent.
            for (int i = 0; i < saved.size(); ++i)
                QCOMPARE(saved[i], QStringLiteral("K%1").arg(i));
            dm.reset();
        }
    }
};

QTEST_GUILESS_MAIN(TestOpname)
#include "tst_opname.moc"
