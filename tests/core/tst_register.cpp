/*
 * Runs the same register tests against the two engines named "berkas" and "server", each case once
 * per engine through a data row whose tag starts with the engine name. Every case builds a
 * TestRegister for that engine, opens one or more TdmAset connections on it, and usually seeds it
 * with fill. The list cases go through composeAsetQuery, the shared quAset query and an
 * AsetGridModel in load. The no-lost-update cases open two connections on one register as two
 * clerks: a write that carries a version or earlier read taken before the other clerk's change
 * must throw AsetBerubah and leave the stored state as it was.
 */
#include "core/asetgridmodel.h"
#include "core/asetquery.h"
#include "core/cadangan.h"
#include "core/daftarfiskal.h"
#include "core/datamodule.h"
#include "core/ekspor.h"
#include "core/engine.h"
#include "core/fiskalstore.h"
#include "core/impordata.h"
#include "core/opname.h"
#include "core/pengaturan.h"
#include "core/riwayat.h"
#include "core/ruang.h"
#include "core/server.h"
#include "registerfixture.h"

#include <QTest>

// The register's behaviour, the same on a file and on a server: each case
// runs once per engine.
class TestRegisterEngines : public QObject
{
    Q_OBJECT

    static void engines()
    {
        // The column holds the engine name that TestRegister takes, and the row tags begin with
        // it, so init can skip server rows by their tag.
        QTest::addColumn<QString>("engine");
        QTest::newRow("berkas") << QStringLiteral("berkas");
        QTest::newRow("server") << QStringLiteral("server");
    }

    // The clerk the history names: the server's login, the system's on a file.
    static QString clerk(const TestRegister &reg)
    {
        // On a server the history names the fixed login "postgres"; on a file a fresh connection
        // to the same register asks its database for the clerk.
        if (reg.server())
            return QStringLiteral("postgres");
        TdmAset dm;
        reg.open(dm);
        const QString name = dm.database().clerk();
        // QVERIFY returns from the function it sits in, so it is wrapped in a void lambda here
        // because clerk returns a QString.
        [&] { QVERIFY(!name.isEmpty()); }();
        return name;
    }

    // Keys 1 to 4 are given explicitly, with edge values for the other cases: a fractional price,
    // 0.1, a fifteen-digit price, 29 February, the year 1900, a newline in the note, a lower-case
    // number, and "%" and "_" in names. Asset 4 is deleted last, so its status is "0" and it shows
    // only when deleted rows are asked for.
    static void fill(TdmAset &dm)
    {
        dm.InsertAset({1, "Budi", "A-2", QDate(2020, 1, 15), "Meja Kayu", 1500000.5, "S1", "", "1"});
        dm.InsertAset({2, "ani", "a-1", QDate(1999, 12, 31), "kursi", 0.1, "S2", "x\ny", "1"});
        dm.InsertAset({3, "Citra", "B-10", QDate(2024, 2, 29), "Lemari_Besi", 123456789012345.0,
                       "", "", "1"});
        dm.InsertAset({4, "Dodi", "B-9", QDate(1900, 1, 1), "Meja 50%", 7, "S4", "", "1"});
        dm.DeleteAset(4);
    }

    // The asset numbers in grid order, with every cell in row-major order, ColumnCount cells per
    // row, and the totals the grid reported.
    struct Loaded
    {
        QStringList noaset;
        QStringList cells; // every cell of every row
        AsetGridModel::LoadResult result;
    };
    // The query is closed before the cells are read, so the results must come from what
    // AsetGridModel::load kept and not from the open query.
    static Loaded load(TdmAset &dm, const QString &search, SortBy sort, bool showDeleted)
    {
        const AsetQuery q = composeAsetQuery(search, sort, showDeleted);
        dm.OpenQuery(dm.quAset, q.sql, q.params);
        AsetGridModel grid;
        Loaded out;
        out.result = grid.load(dm.quAset, QString());
        dm.quAset.Close();
        for (int r = 0; r < grid.rowCount(); ++r) {
            out.noaset << grid.cellText(r, AsetGridModel::ColNoAset);
            for (int c = 0; c < AsetGridModel::ColumnCount; ++c)
                out.cells << grid.cellText(r, c);
        }
        return out;
    }

    // What the other clerk changes in othersNoLostUpdate.
    enum Jenis { JFiskal, JRuang, JRuangDihapus, JHapusRuang, JLokasi, JPengaturan };

private slots:
    // Every row on the server is skipped, saying why, when there is none.
    void init()
    {
        // The tags of the rows built in listSearchAndSort_data and othersNoLostUpdate_data start
        // with "server: ", so the prefix test catches them too.
        if (QByteArray(QTest::currentDataTag()).startsWith("server"))
            SKIP_WITHOUT_SERVER();
    }

    void listSearchAndSort_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("showDeleted");
        QTest::addColumn<QStringList>("expected");
        // Every case is added once per engine with the tag "engine: name", so both engines must
        // produce the identical expected list.
        for (const char *engine : {"berkas", "server"}) {
            auto row = [&](const char *name, const char *search, SortBy sort, bool deleted,
                           const QStringList &expected) {
                QTest::addRow("%s: %s", engine, name)
                    << QString::fromLatin1(engine) << QString::fromUtf8(search) << int(sort)
                    << deleted << expected;
            };
            // Texts sort by their bytes, as a file always sorted them.
            row("by number", "", SortBy::NoAset, false, {"A-2", "B-10", "a-1"});
            // Ascending price: 0.1 (a-1), 7 (B-9, deleted but shown), 1,500,000.5 (A-2),
            // 123,456,789,012,345 (B-10).
            row("by price, deleted too", "", SortBy::Harga, true, {"a-1", "B-9", "A-2", "B-10"});
            // Ascending purchase date: 1900 (B-9), 1999 (a-1), 2020 (A-2), 2024 (B-10).
            row("by date", "", SortBy::TglPembelian, true, {"B-9", "a-1", "A-2", "B-10"});
            // Users "Budi", "Citra" and "ani" sort by bytes, so upper case comes first and "ani"
            // (a-1) is last; B-9 is hidden as deleted.
            row("by user", "", SortBy::User, false, {"A-2", "B-10", "a-1"});
            // ASCII letters match in either case; % and _ are plain letters.
            row("search any case", "MEJA", SortBy::NoAset, true, {"A-2", "B-9"});
            // The "%" is matched literally, so only "Meja 50%" is found.
            row("search percent", "50%", SortBy::None, true, {"B-9"});
            // If "_" stood for any single character, every row would match; only "Lemari_Besi"
            // (B-10) is expected.
            row("search underscore", "_", SortBy::None, false, {"B-10"});
            // Byte order puts "B-10" before "B-9" because '1' is below '9'.
            row("search number prefix", "b-", SortBy::NoAset, true, {"B-10", "B-9"});
            // The same search as "search any case", but without deleted rows B-9 drops out and
            // only A-2 is left.
            row("search hides deleted", "meja", SortBy::None, false, {"A-2"});
        }
    }
    void listSearchAndSort()
    {
        QFETCH(QString, engine);
        QFETCH(QString, search);
        QFETCH(int, sort);
        QFETCH(bool, showDeleted);
        QFETCH(QStringList, expected);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        fill(dm);
        // The sort is carried as an int in the data table and cast back to SortBy here.
        QCOMPARE(load(dm, search, SortBy(sort), showDeleted).noaset, expected);
    }

    // Every cell, the totals and each stored value read back alike.
    void valuesReadBackAsWritten_data() { engines(); }
    void valuesReadBackAsWritten()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        fill(dm);
        const Loaded all = load(dm, QString(), SortBy::None, true);
        // With deleted rows shown, the count and the total both include asset 4 and its price of
        // 7.
        QCOMPARE(all.result.count, 4);
        QCOMPARE(all.result.nilai, 1500000.5 + 0.1 + 123456789012345.0 + 7);
        const AsetRecord r = dm.ReadAset(2);
        // The stored double, the 1999 date and the embedded newline must come back unchanged, and
        // the deleted asset keeps status "0".
        QCOMPARE(r.harga, 0.1);
        QCOMPARE(r.tglbeli, QDate(1999, 12, 31));
        QCOMPARE(r.keterangan, QStringLiteral("x\ny"));
        QCOMPARE(dm.ReadAset(4).status, QStringLiteral("0"));
        QCOMPARE(dm.ReadAset(3).harga, 123456789012345.0);
        // The same cells as the file shows.
        if (reg.server()) {
            TestRegister file(QStringLiteral("berkas"));
            TdmAset other;
            file.open(other);
            fill(other);
            QCOMPARE(all.cells, load(other, QString(), SortBy::None, true).cells);
        }
    }

    void editDeleteUndeleteRecordTheClerk_data() { engines(); }
    void editDeleteUndeleteRecordTheClerk()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        // InsertAset returns the key it used, which here is the one NextNoIdx proposed; the
        // history below is read under that key.
        const qint64 key = dm.InsertAset({dm.NextNoIdx(), "Ani", "K-1", QDate(2021, 3, 4),
                                          "Kursi", 250000, "", "", "1"});
        AsetVersi versi;
        dm.ReadAset(key, UnreadableDate::Throw, &versi);
        AsetChanges changes;
        changes.namaaset = QStringLiteral("Kursi putar");
        changes.harga = 300000;
        // The update carries the version read just before, so it passes. DeleteAset and setStatus
        // "1" then delete the asset and bring it back without a version.
        dm.UpdateAset(key, changes, versi);
        dm.DeleteAset(key);
        dm.setStatus(key, QStringLiteral("1"));
        const AsetRecord now = dm.ReadAset(key);
        QCOMPARE(now.namaaset, QStringLiteral("Kursi putar"));
        QCOMPARE(now.harga, 300000.0);
        QCOMPARE(now.status, QStringLiteral("1"));
        QStringList aksi;
        for (const Riwayat::Entry &e : Riwayat::forAsset(dm, key)) {
            aksi << e.aksi;
            // Every history entry, whatever its action, must name the same clerk as the engine
            // reports.
            QCOMPARE(e.petugas, clerk(reg));
        }
        // The history lists the newest first: restore, delete, edit, add.
        QCOMPARE(aksi, (QStringList{"pulihkan", "hapus", "ubah", "tambah"}));
    }

    // Two programs on one register: the one that read first writes nothing
    // and is told who changed the asset.
    void noLostUpdate_data() { engines(); }
    void noLostUpdate()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset first, second;
        reg.open(first);
        reg.open(second);
        fill(first);
        // Both connections read asset 1 before either writes, so each holds the same version.
        AsetVersi read;
        first.ReadAset(1, UnreadableDate::Throw, &read);
        AsetVersi other;
        second.ReadAset(1, UnreadableDate::Throw, &other);
        AsetChanges theirs;
        theirs.namaaset = QStringLiteral("Meja Jati");
        // The second clerk writes first with a current version; from now on the first clerk's
        // version is stale.
        second.UpdateAset(1, theirs, other);
        AsetChanges mine;
        mine.keterangan = QStringLiteral("punya saya");
        try {
            first.UpdateAset(1, mine, read);
            QFAIL("a stale edit was written");
        } catch (const AsetBerubah &e) {
            // The refusal names the row as its cause, and its message contains "oleh " followed by
            // the clerk who made the change.
            QCOMPARE(e.sebab(), AsetBerubah::Baris);
            QVERIFY2(e.message().contains(QStringLiteral("oleh ") + clerk(reg)),
                     qPrintable(e.message()));
        }
        try {
            // A delete with the stale version is refused the same way, so the asset stays active.
            first.DeleteAset(1, read);
            QFAIL("a stale delete was written");
        } catch (const AsetBerubah &) {
        }
        const AsetRecord now = first.ReadAset(1);
        QCOMPARE(now.namaaset, QStringLiteral("Meja Jati"));
        // Asset 1 was filled with an empty note, so an empty note here shows that the first
        // clerk's edit was not written.
        QCOMPARE(now.keterangan, QString());
        QCOMPARE(now.status, QStringLiteral("1"));
        // Read again, the edit goes through.
        first.ReadAset(1, UnreadableDate::Throw, &read);
        // A fresh read replaces the stale version, and the same changes are then accepted and seen
        // by the other connection.
        first.UpdateAset(1, mine, read);
        QCOMPARE(second.ReadAset(1).keterangan, QStringLiteral("punya saya"));
    }

    // The organisation details follow the same rule as an asset.
    void organisationNoLostUpdate_data() { engines(); }
    void organisationNoLostUpdate()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset first, second;
        reg.open(first);
        reg.open(second);
        // What was read is passed to each save as the state it expects to overwrite.
        const OrgDetails read = first.ReadOrganisasi();
        second.SaveOrganisasi({QStringLiteral("SD 2"), QStringLiteral("Jl. B"), {}},
                              &read);
        // The first clerk's save, based on a read taken before the second clerk's save, is
        // refused, and the name stays "SD 2".
        QVERIFY_THROWS_EXCEPTION(AsetBerubah,
                                 first.SaveOrganisasi({QStringLiteral("SD 1"), {}, {}}, &read));
        QCOMPARE(first.ReadOrganisasi().nama, QStringLiteral("SD 2"));
        const OrgDetails again = first.ReadOrganisasi();
        first.SaveOrganisasi({QStringLiteral("SD 1"), QStringLiteral("Jl. A"), {}}, &again);
        QCOMPARE(second.ReadOrganisasi().alamat, QStringLiteral("Jl. A"));
    }

    // Fiscal settings, rooms, an asset's location and the settings kept in
    // the register follow the asset's rule: a save of what was read before
    // another clerk changed it writes nothing and says who; read again, it
    // goes through.
    void othersNoLostUpdate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("jenis");
        QTest::addColumn<QString>("apa");
        QTest::addColumn<QString>("sebab");
        for (const char *engine : {"berkas", "server"}) {
            // Each row carries the message start expected on refusal: "<apa> telah <sebab>".
            auto row = [&](const char *name, Jenis jenis, const char *apa, const char *sebab) {
                QTest::addRow("%s: %s", engine, name)
                    << QString::fromLatin1(engine) << int(jenis) << QString::fromUtf8(apa)
                    << QString::fromUtf8(sebab);
            };
            row("fiscal settings", JFiskal, "Pengaturan fiskal aset A-2", "diubah");
            row("room", JRuang, "Ruang R-01", "diubah");
            // The other clerk deleted the room, so the expected cause is "dihapus".
            row("room removed", JRuangDihapus, "Ruang R-01", "dihapus");
            // Here the first clerk deletes a room that the other clerk renamed, so the cause is
            // "diubah", not a removal.
            row("removing a changed room", JHapusRuang, "Ruang R-01", "diubah");
            row("location", JLokasi, "Lokasi aset A-2", "diubah");
            row("setting", JPengaturan, "Pilihan printer label", "diubah");
        }
    }
    void othersNoLostUpdate()
    {
        QFETCH(QString, engine);
        QFETCH(int, jenis);
        QFETCH(QString, apa);
        QFETCH(QString, sebab);
        TestRegister reg(engine);
        TdmAset first, second;
        reg.open(first);
        reg.open(second);
        fill(first);
        Fiskal::Pengaturan p;
        p.kelompok = Fiskal::Kelompok::Kelompok2;
        p.bulanMulai = 3;
        p.tahunMulai = 2020;
        // The shared start state: fiscal settings for asset 1, room R-01, and asset 1 placed in
        // that room in good condition.
        FiskalStore(first).Simpan(1, p);
        // An id of 0 makes a new room, whose key is returned.
        const qint64 ruang = RuangStore(first).Simpan({0, "R-01", "Kelas", {}, {}});
        Ruang::Lokasi lokasi;
        lokasi.idruang = ruang;
        lokasi.kondisi = Ruang::Kondisi::Baik;
        RuangStore(first).SimpanLokasi(1, lokasi);
        const QString kunci = QStringLiteral("label.printer");

        // What the first clerk read, what it saves, and the stored state as
        // text.
        std::optional<Fiskal::Pengaturan> fiskal;
        std::optional<Ruang::DataRuang> dataRuang;
        Ruang::Lokasi dataLokasi;
        QString nilai;
        // The first clerk's view of all four kinds of state; simpan passes these values back as
        // what it read before writing.
        const auto baca = [&] {
            fiskal = FiskalStore(first).Baca(1);
            dataRuang = RuangStore(first).Baca(ruang);
            dataLokasi = RuangStore(first).BacaLokasi(1);
            nilai = Pengaturan::read(first, kunci);
        };
        const auto simpan = [&] {
            switch (Jenis(jenis)) {
            case JFiskal: {
                Fiskal::Pengaturan mine = p;
                mine.bulanMulai = 6;
                FiskalStore(first).Simpan(1, mine, {}, &fiskal);
                break;
            }
            case JRuang:
            case JRuangDihapus: {
                // After the room is deleted and read again, dataRuang is empty, so the second
                // attempt saves with id 0 and no prior state and creates R-01 afresh; that is why
                // the stored state differs at the end.
                Ruang::DataRuang mine{dataRuang ? ruang : 0, "R-01", "Perpustakaan", {}, {}};
                RuangStore(first).Simpan(mine, dataRuang ? &*dataRuang : nullptr);
                break;
            }
            case JHapusRuang:
                RuangStore(first).Hapus(ruang, &*dataRuang);
                break;
            case JLokasi: {
                Ruang::Lokasi mine = dataLokasi;
                mine.kondisi = Ruang::Kondisi::RusakBerat;
                RuangStore(first).SimpanLokasi(1, mine, {}, &dataLokasi);
                break;
            }
            case JPengaturan:
                // The new value goes with the old one that was read and with a label; the label is
                // what the refusal message starts with.
                Pengaturan::save(first, {{kunci, QStringLiteral("Zebra")}}, {{kunci, nilai, {}}},
                                 QStringLiteral("Pilihan printer label"));
                break;
            }
        };
        // Everything is read through the other connection, so that the comparison reflects the
        // register and not the first clerk's view.
        const auto tersimpan = [&](TdmAset &dm) {
            const auto f = FiskalStore(dm).Baca(1);
            const auto r = RuangStore(dm).CariKode(QStringLiteral("R-01"));
            const Ruang::Lokasi l = RuangStore(dm).BacaLokasi(1);
            return QStringList{QString::number(f ? f->bulanMulai : 0), r ? r->nama : QString(),
                               Ruang::namaKondisi(l.kondisi) + l.merk, Pengaturan::read(dm, kunci)};
        };

        // Without this, deleting the room would fail because it holds an asset and not because the
        // read is stale. It runs before baca so the read includes it.
        if (jenis == JHapusRuang) // a room holding an asset stays
            RuangStore(first).SimpanLokasi(1, {});
        // First the read, then the other clerk's change, so every later save by the first clerk
        // rests on a stale read.
        baca();
        switch (Jenis(jenis)) {
        case JFiskal: {
            Fiskal::Pengaturan theirs = p;
            theirs.metode = Fiskal::Metode::SaldoMenurun;
            FiskalStore(second).Simpan(1, theirs);
            break;
        }
        case JRuang:
        case JHapusRuang:
            RuangStore(second).Simpan({ruang, "R-01", "Kelas 1A", {}, {}});
            break;
        case JRuangDihapus:
            // The room must be emptied before it can be removed.
            RuangStore(second).SimpanLokasi(1, {});
            RuangStore(second).Hapus(ruang);
            break;
        case JLokasi: {
            Ruang::Lokasi theirs = lokasi;
            theirs.merk = QStringLiteral("Olympic");
            RuangStore(second).SimpanLokasi(1, theirs);
            break;
        }
        case JPengaturan:
            Pengaturan::save(second, kunci, QStringLiteral("Epson"));
            break;
        }
        // A snapshot of the stored state after the other clerk's change; the refused save must
        // leave it exactly like this.
        const QStringList sebelum = tersimpan(second);
        try {
            simpan();
            QFAIL("a stale save was written");
        } catch (const AsetBerubah &e) {
            QCOMPARE(e.sebab(), AsetBerubah::Baris);
            QVERIFY2(e.message().startsWith(apa + QStringLiteral(" telah ") + sebab),
                     qPrintable(e.message()));
            if (jenis != JPengaturan) // settings keep no history
                QVERIFY2(e.message().contains(QStringLiteral("oleh ") + clerk(reg)),
                         qPrintable(e.message()));
        }
        QCOMPARE(tersimpan(second), sebelum);
        // Read again, the save goes through.
        baca();
        // After reading again the same save goes through and changes the snapshot.
        simpan();
        QVERIFY(tersimpan(second) != sebelum);
    }

    // An asset number another asset has is refused inside the write; one
    // that is free goes in beside moved duplicates.
    void duplicateAssetNumberRefused_data() { engines(); }
    void duplicateAssetNumberRefused()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        fill(dm);
        // The same number as asset 1 ("A-2"), under a new key.
        const AsetRecord same{dm.NextNoIdx(), "Eka", "A-2", QDate(2022, 1, 1), "Rak", 1, "", "", "1"};
        QVERIFY_THROWS_EXCEPTION(korvat::Error, dm.InsertAset(same, false, true));
        AsetChanges changes;
        changes.noaset = QStringLiteral("B-10");
        // An edit that would give asset 1 the number that asset 3 holds is refused too, and asset
        // 1 keeps "A-2".
        QVERIFY_THROWS_EXCEPTION(korvat::Error, dm.UpdateAset(1, changes, {}, true));
        QCOMPARE(dm.ReadAset(1).noaset, QStringLiteral("A-2"));
        AsetRecord free = same;
        // A free number is accepted under the same flags, and NoAsetTaken then reports it as used.
        free.noaset = QStringLiteral("C-1");
        dm.InsertAset(free, false, true);
        QVERIFY(dm.NoAsetTaken(QStringLiteral("C-1"), 0));
    }

    // Export to CSV, import into another register of the same engine: the
    // same list, keys after the imported ones for the next asset.
    void exportImportRoundTrip_data() { engines(); }
    void exportImportRoundTrip()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        fill(dm);
        // An import takes whole rupiah and a serial number.
        for (qint64 key : {1, 2, 3}) {
            AsetChanges whole;
            whole.harga = 1000.0 * key;
            whole.noserial = QStringLiteral("S%1").arg(key);
            dm.UpdateAset(key, whole);
        }
        const AsetQuery q = composeAsetQuery(QString(), SortBy::None, true);
        dm.OpenQuery(dm.quAset, q.sql, q.params);
        AsetGridModel grid;
        grid.load(dm.quAset, QString());
        dm.quAset.Close();
        // The grid holds deleted rows as well, so all four assets go into the CSV.
        const QString csv = reg.file(QStringLiteral("aset.csv"));
        Ekspor::csv(grid, csv);

        TestRegister target(engine);
        TdmAset other;
        target.open(other);
        // Key 1 is already used in the target, so the import must start above it.
        other.InsertAset({1, "X", "X-1", QDate(2000, 1, 1), "Awal", 1, "", "", "1"});
        ImporData data;
        data.read(csv);
        for (int i = 0; i < data.size(); ++i)
            QVERIFY2(!data.hasError(i), qPrintable(data.masalahText(i)));
        const qint64 first = data.write(other, csv);
        // The import returns the first key it used: 2, one past the existing key 1.
        QCOMPARE(first, qint64(2));
        const Loaded back = load(other, QString(), SortBy::NoAset, true);
        // The existing X-1 sorts among the four imported numbers by bytes, so the lower-case a-1
        // comes last.
        QCOMPARE(back.noaset, (QStringList{"A-2", "B-10", "B-9", "X-1", "a-1"}));
        // The four imported rows take keys 2 to 5 (first + 3), so the next key must be above them.
        QVERIFY(other.NextNoIdx() > first + 3);
        // value(0) gives an empty entry when there is no history, so a missing import record fails
        // the comparison instead of crashing.
        QCOMPARE(Riwayat::forAsset(other, 3).value(0).aksi, QString::fromLatin1(Riwayat::Impor));
    }

    // A backup is a file that file mode opens; a restore brings its rows
    // back and keeps a safety copy of what was there.
    void backupAndRestore_data() { engines(); }
    void backupAndRestore()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        fill(dm);
        const QStringList before = load(dm, QString(), SortBy::None, true).cells;
        const QString backup = reg.file(QStringLiteral("cadangan.sdb"));
        // The backup is opened below directly as a file, even when the register is on a server.
        Cadangan::backup(dm, backup);
        {
            TdmAset file;
            file.DBCon.DatabaseName = backup;
            file.DBCon.Open();
            QCOMPARE(load(file, QString(), SortBy::None, true).cells, before);
        }
        // Changes made after the backup, which the restore must undo and the safety copy must
        // keep.
        dm.DeleteAset(1);
        dm.InsertAset({dm.NextNoIdx(), "Baru", "N-1", QDate(2023, 1, 1), "Baru", 5, "", "", "1"});
        const QStringList changed = load(dm, QString(), SortBy::None, true).cells;
        const QString safety = reg.file(QStringLiteral("sebelum.sdb"));
        QVERIFY(Cadangan::restore(dm, backup, safety));
        QCOMPARE(load(dm, QString(), SortBy::None, true).cells, before);
        // The restore is recorded in the history under key 0.
        QCOMPARE(Riwayat::forAsset(dm, 0).value(0).aksi, QString::fromLatin1(Riwayat::PulihCadangan));
        TdmAset copy;
        copy.DBCon.DatabaseName = safety;
        copy.DBCon.Open();
        QCOMPARE(load(copy, QString(), SortBy::None, true).cells, changed);
        // A new asset after the restore takes a free key.
        const qint64 key =
            dm.InsertAset({dm.NextNoIdx(), "Lagi", "N-2", QDate(2023, 1, 1), "Lagi", 5, "", "", "1"});
        // The restored rows use keys 1 to 4, so a new asset must get a higher key.
        QVERIFY(key > 4);
    }

    void fiscalSettings_data() { engines(); }
    void fiscalSettings()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        fill(dm);
        FiskalStore store(dm);
        QVERIFY(!store.Baca(1));
        Fiskal::Pengaturan p;
        p.kelompok = Fiskal::Kelompok::Kelompok2;
        p.metode = Fiskal::Metode::SaldoMenurun;
        p.bulanMulai = 3;
        p.tahunMulai = 2020;
        // Assets 2 and 3 get the same group and method, and the 2 returned matches the two keys
        // listed.
        QCOMPARE(store.Simpan(1, p, {2, 3}), 2);
        QCOMPARE(*store.Baca(1), p);
        // The others start in the month of their own purchase.
        const Fiskal::Pengaturan third = *store.Baca(3);
        QCOMPARE(third.kelompok, p.kelompok);
        QCOMPARE(third.metode, p.metode);
        // Asset 3 was bought on 29 February 2024, so its start is 2/2024; asset 2, bought in
        // December 1999, starts in 1999 and keeps it when asset 1 changes.
        QCOMPARE(third.bulanMulai, 2);
        QCOMPARE(third.tahunMulai, 2024);
        Fiskal::Pengaturan q = p;
        q.metode = Fiskal::Metode::GarisLurus;
        store.Simpan(1, q);
        QCOMPARE(*store.Baca(1), q);
        QCOMPARE(store.Baca(2)->tahunMulai, 1999);
    }
    // Checks that a disposal leaves an earlier year's list unchanged, shows up in its own year and
    // is gone the year after, and that undoing it removes the record.
    void disposalKeepsPastYears_data() { engines(); }    void disposalKeepsPastYears()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        fill(dm);
        FiskalStore store(dm);
        Fiskal::Pengaturan p;
        p.kelompok = Fiskal::Kelompok::Kelompok1;
        p.metode = Fiskal::Metode::GarisLurus;
        p.bulanMulai = 1;
        p.tahunMulai = 2020;
        store.Simpan(1, p);
        // Each asset row becomes "number final value" and each disposal becomes "lepas number gain
        // or loss", so any change in a year's figures changes the list.
        const auto listed = [&](int year) {
            const Fiskal::DaftarFiskal list = Fiskal::susunDaftar(store.BacaUntukDaftar(), year);
            QStringList out;
            for (const Fiskal::BlokKelompok &block : list.kelompok)
                for (const Fiskal::BarisAset &row : block.baris)
                    out << row.noaset + u' ' + QString::number(row.nilaiAkhir);
            for (const Fiskal::BarisPelepasan &row : list.pelepasan)
                out << QStringLiteral("lepas ") + row.noaset + u' ' +
                           QString::number(row.hasil.labaRugi);
            return out;
        };
        const QStringList year2021 = listed(2021);
        Fiskal::Pelepasan sale;
        sale.jenis = Fiskal::JenisPelepasan::Dijual;
        sale.tanggal = QDate(2022, 7, 1);
        sale.hasil = 1000000;
        // An empty version is passed, and 1 January 2026 is given as today, so a disposal dated
        // July 2022 is not in the future.
        store.Lepas(1, sale, {}, QDate(2026, 1, 1));
        QCOMPARE(dm.ReadAset(1).status, QStringLiteral("0"));
        QCOMPARE(store.BacaPelepasan(1)->hasil, qint64(1000000));
        // The year filed before the sale reads the same; the sale's year
        // lists it with its gain or loss, the year after no more.
        QCOMPARE(listed(2021), year2021);
        QVERIFY(listed(2022).filter(QStringLiteral("lepas A-2")).size() == 1);
        QVERIFY(listed(2023).filter(QStringLiteral("A-2")).isEmpty());
        // Undoing the disposal removes its record and makes the asset active again.
        store.BatalLepas(1, {});
        QVERIFY(!store.BacaPelepasan(1));
        QCOMPARE(dm.ReadAset(1).status, QStringLiteral("1"));
    }

    void roomsAndStockTake_data() { engines(); }
    void roomsAndStockTake()
    {
        QFETCH(QString, engine);
        TestRegister reg(engine);
        TdmAset dm;
        reg.open(dm);
        fill(dm);
        RuangStore rooms(dm);
        const qint64 r1 = rooms.Simpan({0, "R-01", "Tata Usaha", "Ani", ""});
        const qint64 r2 = rooms.Simpan({0, "R-02", "Gudang", "", ""});
        QVERIFY(r1 > 0 && r2 > 0 && r1 != r2);
        // The room code is already taken in another case, so the new room is refused.
        QVERIFY_THROWS_EXCEPTION(korvat::Error, rooms.Simpan({0, "r-01", "Lain", "", ""}));
        Ruang::Lokasi there;
        there.idruang = r1;
        there.kondisi = Ruang::Kondisi::Baik;
        there.merk = QStringLiteral("Jati");
        rooms.SimpanLokasi(1, there);
        there.idruang = r2;
        // Asset 3 (B-10) is placed in R-02, so finding it in R-01 later counts as a move.
        rooms.SimpanLokasi(3, there);
        QCOMPARE(rooms.BacaLokasi(1).merk, QStringLiteral("Jati"));

        OpnameStore opname(dm);
        const qint64 id = opname.Mulai(QStringLiteral("Ani")).idopname;
        // Scanning a room code sets the room the scans that follow belong to.
        QCOMPARE(opname.Pindai(id, 0, QStringLiteral("R-01")).hasil, Opname::Hasil::Ruang);
        // Asset 1 (A-2) is in R-01: found. Asset 3 (B-10) is in R-02: moved. X-99 does not exist.
        // A second A-2 is a duplicate. B-9 is deleted.
        const std::pair<const char *, Opname::Hasil> scans[] = {
            {"A-2", Opname::Hasil::Ditemukan},   {"B-10", Opname::Hasil::PindahRuang},
            {"X-99", Opname::Hasil::TidakTerdaftar}, {"A-2", Opname::Hasil::Ganda},
            {"B-9", Opname::Hasil::Terhapus}};
        for (const auto &[code, expected] : scans)
            QCOMPARE(opname.Pindai(id, r1, QLatin1String(code)).hasil, expected);
        const int moved = opname.BacaBaris(id)[2].urut;
        // Moving the row taken here puts asset 3 into r1, as the next check shows.
        QVERIFY(opname.Pindahkan(id, moved).dipindah);
        QCOMPARE(rooms.BacaLokasi(3).idruang, r1);
        opname.Selesai(id, QStringLiteral("Ani"));
        // Closing the session marks it as closed.
        QVERIFY(opname.BacaSesi(id).tutup);
        // A room that holds assets stays; an empty one goes.
        QVERIFY_THROWS_EXCEPTION(korvat::Error, rooms.Hapus(r1));
        rooms.Hapus(r2);
        QVERIFY(!rooms.Baca(r2));
    }
};

// A test main with no GUI application; the moc include is needed because the class with Q_OBJECT
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRegisterEngines)
#include "tst_register.moc"
