/*
 * Checks FiskalStore, which keeps a Pengaturan per asset in an asetfiskal table beside aset on the
 * TdmAset connection. Each test starts from a fresh work folder holding a raw aset table of four
 * rows, one marked deleted, and then opens the data module. The tests expect the table to appear
 * only on the first successful save, aset to stay unchanged, a failed save to leave nothing
 * behind, and unknown stored codes to throw.
 */
#include "core/datamodule.h"
#include "core/fiskalstore.h"

#include "dbfixture.h"
#include "core/error.h"

#include <QTest>

#include <stdexcept>

using namespace Fiskal;

// Fiscal settings in their own table beside aset.
class TestFiskalStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Held by pointer so a test can drop the connection and reopen it.
    std::unique_ptr<TdmAset> dm;

    void open()
    {
        dm = std::make_unique<TdmAset>();
        dm->DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm->DBCon.Open();
    }

    // Looks through a separate raw connection opened for each call.
    static bool tableExists() { return openRaw().tableExists("asetfiskal"); }

private slots:
    void init()
    {
        work = std::make_unique<WorkFolder>();
        auto raw = openRaw();
        createAsetTable(raw);
        // Purchase dates come as Julian day numbers, and as ISO text for asset 2, so both stored
        // forms are read. A 0 in the last column marks asset 3 as deleted.
        addRow(raw, 1, "Budi", "A-1", 2458666.5, "Laptop", 100000000, "S1", "", "1"); // 2019-07-02
        addRow(raw, 2, "Ani", "A-2", QStringLiteral("2020-01-15"), "Truk", 80000000, "S2", "", "1");
        addRow(raw, 3, "Citra", "A-3", 2458484.5, "Meja", 700000, "S3", "", "0");   // deleted
        // The fractional price 250000.4 is expected back as 250000.
        addRow(raw, 4, "Dodi", "A-4", 2458849.5, "Kursi", 250000.4, "S4", "", "1"); // 2020-01-01
        open();
    }
    void cleanup()
    {
        // The module is released before the work folder.
        dm.reset();
        work.reset();
    }

    void tableComesWithTheFirstSave()
    {
        const QStringList before = asetDump();
        // Reading before any save finds nothing and must not create the table.
        QVERIFY(!FiskalStore(*dm).Baca(1).has_value());
        QVERIFY(!tableExists());

        const Pengaturan p{Kelompok::Kelompok1, Metode::SaldoMenurun, 7, 2019};
        // With no other assets listed, Simpan is expected to return 0.
        QCOMPARE(FiskalStore(*dm).Simpan(1, p), 0);
        QVERIFY(tableExists());
        QCOMPARE(asetDump(), before);

        // Kept across a restart of the connection, and replaced by a later save.
        dm.reset();
        open();
        QVERIFY(FiskalStore(*dm).Baca(1) == p);
        QVERIFY(!FiskalStore(*dm).Baca(2).has_value());
        const Pengaturan q = Pengaturan{Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021};
        FiskalStore(*dm).Simpan(1, q);
        QVERIFY(FiskalStore(*dm).Baca(1) == q);
        QCOMPARE(asetDump(), before);
    }

    void refusedSettingsWriteNothing()
    {
        FiskalStore store(*dm);
        QVERIFY_THROWS_EXCEPTION(
            korvat::Error,
            store.Simpan(1, Pengaturan{Kelompok::BangunanPermanen, Metode::SaldoMenurun, 1, 2020}));
        QVERIFY(!tableExists());
    }

    void applyToListedAssetsWithoutSettings()
    {
        FiskalStore store(*dm);
        const Pengaturan lama = Pengaturan{Kelompok::Kelompok3, Metode::GarisLurus, 5, 2020};
        store.Simpan(4, lama);
        const Pengaturan p{Kelompok::Kelompok2, Metode::SaldoMenurun, 8, 2019};
        // Asset 4 keeps its own; 2 starts in its own purchase month (ISO text);
        // 9 is no asset at all.
        QCOMPARE(store.Simpan(1, p, {1, 2, 4, 9}), 1);
        QVERIFY(store.Baca(1) == p);
        // Asset 2 takes the group and method of p, but its start month and year from its own
        // purchase date, 2020-01-15.
        QVERIFY((store.Baca(2) == Pengaturan{Kelompok::Kelompok2, Metode::SaldoMenurun, 1, 2020}));
        QVERIFY(store.Baca(4) == lama);
        QVERIFY(!store.Baca(3).has_value());
        QVERIFY(!store.Baca(9).has_value());
    }

    void failedApplyRollsEverythingBack()
    {
        auto raw = openRaw();
        // A listed asset without a purchase date must make the whole save fail.
        addRow(raw, 5, "Eko", "A-5", QVariant(), "Lemari", 1000, "S5", "", "1"); // no date
        FiskalStore store(*dm);
        try {
            store.Simpan(1, Pengaturan{Kelompok::Kelompok1, Metode::GarisLurus, 7, 2019}, {2, 5});
            QFAIL("saved");
        } catch (const korvat::Error &e) {
            // The message starts with the asset's noaset, not its index.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Aset nomor A-5: ")),
                     e.what());
        }
        // Even the table created for this save is gone, and asset 1's own settings with it.
        QVERIFY(!tableExists());
        QVERIFY(!store.Baca(1).has_value());
    }

    void activeAssetsWithTheirSettings()
    {
        FiskalStore store(*dm);
        auto list = [&] {
            QStringList out;
            for (const AsetFiskal &a : store.BacaAsetAktif())
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(a.noidx)
                           .arg(a.noaset, a.tglbeli.toString(Qt::ISODate))
                           .arg(a.harga)
                           .arg(a.pengaturan ? namaKelompok(a.pengaturan->kelompok)
                                             : QStringLiteral("-"));
            return out;
        };
        // The deleted asset 3 is left out.
        QCOMPARE(list(), (QStringList{"1 A-1 2019-07-02 100000000 -", "2 A-2 2020-01-15 80000000 -",
                                      "4 A-4 2020-01-01 250000 -"}));
        store.Simpan(2, Pengaturan{Kelompok::Kelompok2, Metode::SaldoMenurun, 1, 2020});
        // Settings saved on the deleted asset 3 still do not bring it into the list.
        store.Simpan(3, Pengaturan{Kelompok::Kelompok1, Metode::GarisLurus, 1, 2019});
        QCOMPARE(list(), (QStringList{"1 A-1 2019-07-02 100000000 -",
                                      "2 A-2 2020-01-15 80000000 Kelompok 2",
                                      "4 A-4 2020-01-01 250000 -"}));
    }

    void unknownStoredCodeIsAnError()
    {
        FiskalStore store(*dm);
        store.Simpan(1, Pengaturan{Kelompok::Kelompok1, Metode::GarisLurus, 7, 2019});
        // Writes an unknown group code straight into the table, bypassing FiskalStore.
        openRaw().exec("update asetfiskal set kelompok = 'K9'");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store.Baca(1));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store.BacaAsetAktif());
    }
};

QTEST_GUILESS_MAIN(TestFiskalStore)
#include "tst_fiskalstore.moc"
