/*
 * Tests that each write to the asset register leaves the expected entries in the riwayat table, as
 * read back through Riwayat::forAsset. Each test writes a register file, opens a TdmAset on it,
 * makes inserts, edits, status changes, imports, restores, disposals or undos, and then compares
 * the entries that entries() formats, or the stored bytes that rawRow() returns. Raw SQLite
 * connections from openRaw() run beside the program's own connection to count rows, add a trigger
 * or check stored types. A second TdmAset on the same file acts as another program changing an
 * asset during the session.
 */
#include "core/cadangan.h"
#include "core/datamodule.h"
#include "core/fiskalstore.h"
#include "core/impordata.h"
#include "core/pembatalan.h"
#include "core/riwayat.h"
#include "sampleassets.h"

#include <QFile>
#include <QTest>

// Each write to an asset leaves one history entry in its own transaction.
class TestHistory : public QObject
{
    Q_OBJECT

    static void openProgram(TdmAset &dm)
    {
        // DatabaseName must be set before Open, and the name is relative, so this opens
        // dataast.sdb in the current directory.
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
    }

    // "action:change,change" for each entry of an asset, newest first.
    static QStringList entries(TdmAset &dm, qint64 noidx)
    {
        // Each entry becomes one string, such as "ubah:namaaset=Rak->Rak besi,harga=900->950". An
        // entry with no column changes gives just the action and a colon, as in "tambah:".
        QStringList out;
        for (const Riwayat::Entry &e : Riwayat::forAsset(dm, noidx)) {
            QStringList changes;
            for (const Riwayat::Perubahan &p : e.perubahan)
                changes << p.kolom + u'=' + p.lama + QStringLiteral("->") + p.baru;
            out << e.aksi + u':' + changes.join(u',');
            // A bad time adds an extra list item rather than failing here, so any comparison of
            // the whole list fails.
            if (!e.waktu.isValid())
                out << QStringLiteral("invalid time");
        }
        return out;
    }

    // The stored bytes and types of one row.
    static QString rawRow(qint64 noidx)
    {
        auto db = openRaw();
        // quote() gives each value in SQL literal form, so text shows in quotes and a number does
        // not, and a change of stored type shows up even when the value reads the same.
        SQLite::Statement st(db, "select quote(noidx), quote(useraset), quote(noaset), "
                                 "quote(tglbeli), quote(namaaset), quote(harga), "
                                 "quote(noserial), quote(keterangan) from aset where noidx = ?");
        // The cast picks the 64-bit bind overload for the key.
        st.bind(1, static_cast<int64_t>(noidx));
        st.executeStep();
        QStringList out;
        // Eight columns, matching the select list; status is not among them.
        for (int c = 0; c < 8; ++c)
            out << QString::fromUtf8(st.getColumn(c).getText());
        return out.join(u'|');
    }

private slots:
    void eachWriteRecordsItsChange()
    {
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        // Before any write there is no history table, and forAsset gives an empty list rather than
        // failing.
        QVERIFY(Riwayat::forAsset(dm, 1).isEmpty()); // no table yet

        // A successful insert is recorded as "tambah" with no column changes.
        dm.InsertAset({6, "Ani", "C-1", QDate(2024, 5, 6), "Rak", 900, "S-6", "", "1"});
        // harga is set before namaaset, yet the expected entry lists namaaset first, so the order
        // of changes in an entry does not follow the order they were set.
        AsetChanges edited; // an edit writes only what changed
        edited.harga = 950;
        edited.namaaset = QStringLiteral("Rak besi");
        dm.UpdateAset(6, edited);
        AsetChanges remark;
        remark.keterangan = QStringLiteral("Gudang");
        dm.UpdateAset(6, remark);
        // Asset 3 starts with status "0", as the expected "pulihkan:status=0->1" shows; the
        // snapshot covers every column but status.
        const QString stored = rawRow(3);
        // Restoring the asset changes only its status; the other stored values keep both their
        // bytes and their types.
        dm.setStatus(3, QStringLiteral("1"));
        QCOMPARE(rawRow(3), stored); // the ISO text date stays text
        dm.setStatus(3, QStringLiteral("0"));
        QCOMPARE(rawRow(3), stored);

        QCOMPARE(entries(dm, 6),
                 (QStringList{"ubah:keterangan=->Gudang",
                              "ubah:namaaset=Rak->Rak besi,harga=900->950", "tambah:"}));
        // Newest first: the later setStatus to "0" is the "hapus" entry, and the earlier one to
        // "1" is the "pulihkan" entry.
        QCOMPARE(entries(dm, 3), (QStringList{"hapus:status=1->0", "pulihkan:status=0->1"}));
        // An asset that was never written has no entries, even once the history table exists.
        QCOMPARE(entries(dm, 1), QStringList());
    }

    void aFailedWriteRecordsNothing_data()
    {
        QTest::addColumn<QString>("write");
        // The first insert takes key 6 before this case runs, so this insert collides with a taken
        // key.
        QTest::newRow("insert whose number follows a taken key into a taken number") << "insert";
        QTest::newRow("update of a missing key") << "update";
        QTest::newRow("status of a missing key") << "status";
        // The trigger added in the test refuses any new row whose noaset is "T".
        QTest::newRow("insert refused by the file") << "trigger";
    }
    void aFailedWriteRecordsNothing()
    {
        QFETCH(QString, write);
        WorkFolder work;
        {
            // The table and its rows are built through a raw connection before the program opens
            // the file.
            auto raw = openRaw();
            createAsetTable(raw);
            addSampleAssets(raw);
        }
        TdmAset dm;
        openProgram(dm);
        // Added once the file is open: one found at opening would make it
        // read only.
        openRaw().exec("create trigger tolak before insert on aset when new.noaset = 'T' "
                       "begin select raise(abort, 'ditolak'); end");
        // This insert succeeds and leaves the one history entry that the final count expects;
        // every failing case must add none.
        dm.InsertAset({6, "Ani", "7", QDate(2024, 5, 6), "Rak", 900, "S-6", "", "1"});
        AsetChanges edit;
        edit.namaaset = QStringLiteral("Rak");
        // The lambda is called at once, so the macro sees the exception thrown by whichever write
        // the row chooses.
        QVERIFY_THROWS_EXCEPTION(std::exception, [&] {
            if (write == QLatin1String("insert"))
                dm.InsertAset({6, "B", "6", QDate(2024, 5, 6), "Rak", 1, "S", "", "1"}, true);
            else if (write == QLatin1String("update"))
                dm.UpdateAset(60, edit);
            else if (write == QLatin1String("status"))
                dm.setStatus(60, QStringLiteral("0"));
            else
                dm.InsertAset({7, "B", "T", QDate(2024, 5, 6), "Rak", 1, "S", "", "1"});
        }());
        auto raw = openRaw();
        // A count of 1 means the failed write left no entry, and its transaction left nothing
        // behind.
        QCOMPARE(raw.execAndGet("select count(*) from riwayat").getInt(), 1);
    }

    void importAndRestoreRecordTheirEntries()
    {
        WorkFolder work;
        writeSampleRegister();
        QFile f(QStringLiteral("in.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan\n"
                "N-1;Ani;01/01/2020;Meja;1;S-7;\nN-2;Ani;01/01/2020;Kursi;1;S-8;\n");
        f.close();
        TdmAset dm;
        openProgram(dm);
        // The backup is taken before the import, so it holds no history.
        Cadangan::backup(dm, work.path("cadangan.sdb"));
        ImporData data;
        data.read(QStringLiteral("in.csv"));
        data.check(dm);
        // The import records the file name it is given, which shows up as the entry's keterangan.
        data.write(dm, QStringLiteral("in.csv"));
        // One entry for the import, found from each key it added and no other.
        QCOMPARE(entries(dm, 6), QStringList{"impor:"});
        QCOMPARE(entries(dm, 5), QStringList());
        QCOMPARE(entries(dm, 8), QStringList());
        // value(0) gives a default entry when the list is empty, so a missing entry fails the
        // comparison instead of reading out of range.
        QCOMPARE(Riwayat::forAsset(dm, 7).value(0).keterangan, QStringLiteral("in.csv"));

        // The restore takes the backup and a path for the copy it keeps of the register as it was
        // just before.
        Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb"));
        // The backup had no history; the restore is its one whole-register entry.
        QCOMPARE(entries(dm, 6), QStringList{"pulih-cadangan:"});
        auto raw = openRaw();
        QCOMPARE(raw.execAndGet("select count(*) from riwayat").getInt(), 1);
        // The one remaining row has a null noidx, which marks an entry for the whole register;
        // forAsset still returns it for key 6.
        QCOMPARE(raw.execAndGet("select count(*) from riwayat where noidx is null").getInt(), 1);
    }

    // Undo goes back through this session's changes newest first: an
    // import, an edit, a delete; each is recorded; then nothing is left.
    // A change another program made to an asset since stops the undo of it.
    void undoWalksBackThroughTheSession()
    {
        WorkFolder work;
        writeSampleRegister();
        QFile f(QStringLiteral("in.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan\n"
                "N-1;Ani;01/01/2020;Meja;1;S-7;\nN-2;Ani;01/01/2020;Kursi;1;S-8;\n");
        f.close();
        TdmAset dm;
        openProgram(dm);
        const QString row1 = rawRow(1);
        const QString row2 = rawRow(2);
        // A delete, then an edit, then an import; undo must take them back in the reverse order.
        dm.DeleteAset(2);
        AsetChanges c;
        c.namaaset = QStringLiteral("Laptop \"Air\"");
        c.harga = 12500000.5;
        dm.UpdateAset(1, c);
        ImporData data;
        data.read(QStringLiteral("in.csv"));
        data.check(dm);
        // write returns the first key it assigned: 6 here, the same key the first undo reports.
        QCOMPARE(data.write(dm, QStringLiteral("in.csv")), 6);

        qint64 key = 0;
        // The optional pointer receives the first key of the change that was undone.
        QCOMPARE(Pembatalan::batalkanTerakhir(dm, &key), QStringLiteral("Impor 2 aset dibatalkan"));
        QCOMPARE(key, 6);
        auto raw = openRaw();
        // Undoing the import removes both of its rows.
        QCOMPARE(raw.execAndGet("select count(*) from aset where noidx >= 6").getInt(), 0);
        QCOMPARE(Pembatalan::batalkanTerakhir(dm),
                 QStringLiteral("Perubahan aset nomor A-001 dibatalkan"));
        // Undoing the edit restores asset 1 byte for byte, including the stored type of harga.
        QCOMPARE(rawRow(1), row1);
        // The undo is itself recorded as "batal", going from the edited values back to the old
        // ones. The fractional price appears as 12500000.50, and the whole one as 12500000.
        QCOMPARE(entries(dm, 1).value(0),
                 QStringLiteral("batal:namaaset=Laptop \"Air\"->Laptop \"Pro\" 14,"
                                "harga=12500000.50->12500000"));
        // Another program edits asset 2 after this one deleted it.
        {
            // A second TdmAset on the same file stands in for another program.
            TdmAset other;
            openProgram(other);
            AsetChanges d;
            d.keterangan = QStringLiteral("dipinjam");
            other.UpdateAset(2, d);
        }
        const QString changed = rawRow(2);
        // Undoing the delete of asset 2 must be refused with a korvat::Error that names its
        // number, A-002.
        try {
            Pembatalan::batalkanTerakhir(dm);
            QFAIL("undone over another program's change");
        } catch (const korvat::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("A-002")), e.what());
        }
        // The refused undo leaves the other program's change in place.
        QCOMPARE(rawRow(2), changed);
        QVERIFY(rawRow(2) != row2);
        // Once refused, the delete is no longer offered, and nothing is left to undo.
        QVERIFY(!Pembatalan::ada(dm));
        QVERIFY_THROWS_EXCEPTION(korvat::Error, Pembatalan::batalkanTerakhir(dm));
    }

    // A restore replaces the history with the backup's: the session's
    // changes are no longer offered for undo.
    void restoreEndsTheUndoOfTheSession()
    {
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        Cadangan::backup(dm, work.path("cadangan.sdb"));
        dm.DeleteAset(1);
        // The delete is available to undo until the restore.
        QVERIFY(Pembatalan::ada(dm));
        Cadangan::restore(dm, work.path("cadangan.sdb"), work.path("sebelum.sdb"));
        // After the restore, the session's delete is no longer offered for undo.
        QVERIFY(!Pembatalan::ada(dm));
    }
    // A disposal is taken back by undeleting (which cancels it), never by
    // undo: undo would leave the disposal recorded for an active asset.
    void undoLeavesDisposalsToTheirCommand()
    {
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgram(dm);
        // The delete of asset 2 comes before the disposal of asset 1, so the disposal is the
        // newest change.
        dm.DeleteAset(2);
        Fiskal::Pelepasan sale;
        sale.jenis = Fiskal::JenisPelepasan::Dijual;
        sale.tanggal = QDate(2024, 3, 1);
        sale.hasil = 500000;
        FiskalStore(dm).Lepas(1, sale, {}, QDate(2026, 1, 1));
        // Undo passes over the newer disposal and takes back the delete of A-002 instead.
        QCOMPARE(Pembatalan::batalkanTerakhir(dm),
                 QStringLiteral("Penghapusan aset nomor A-002 dibatalkan"));
        QVERIFY(!Pembatalan::ada(dm));
        // The disposal record of asset 1 remains, and the asset keeps status "0".
        QVERIFY(FiskalStore(dm).BacaPelepasan(1));
        QCOMPARE(dm.ReadAset(1).status, QStringLiteral("0"));
    }
};

// QTEST_GUILESS_MAIN builds a main that runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
