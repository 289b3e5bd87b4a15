/*
 * Tests what an import refuses and shows that a refused import changes nothing. ImporData::read
 * parses a semicolon-separated in.csv and throws std::runtime_error for a file it cannot read.
 * check compares each row with the file and with the aset table, and records each row's problems
 * as errors or warnings. write inserts the rows, returning the first new key, and throws while
 * errors remain or when numbers are already taken. prepare builds a table holding one deleted
 * asset, 7 with the number ADA-1, and writes in.csv. tableState snapshots the keys and numbers and
 * whether a riwayat table exists, so a comparison shows any change at all.
 */
#include "core/datamodule.h"
#include "core/impordata.h"
#include "dbfixture.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

// What an import refuses, and that a refused import writes nothing.
class TestImportCheck : public QObject
{
    Q_OBJECT

    static QByteArray header()
    {
        // Status is the eighth column; rows may leave it empty.
        return "No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan;Status\n";
    }

    // The table holds one deleted asset, so the checks must include deleted ones.
    static void prepare(TdmAset &dm, const QByteArray &csv)
    {
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // Status "0" makes this the deleted asset; its number ADA-1 and serial SER-ADA are
            // what the import checks collide with.
            addRow(raw, 7, "Lama", "ADA-1", 2458484.5, "Lemari", 100, "SER-ADA", "", "0");
        }
        QFile f(QStringLiteral("in.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        // DatabaseName must be set before Open, and the name is relative, so this opens
        // dataast.sdb in the current directory.
        dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        dm.DBCon.Open();
    }

    static QString tableState()
    {
        auto raw = openRaw();
        // The result reads like "7:ADA-1,8:B-1/1", where the number after the slash is 1 once a
        // riwayat table exists and 0 before.
        SQLite::Statement st(raw, "select group_concat(noidx || ':' || noaset), "
                                  "(select count(*) from sqlite_master where name = 'riwayat') "
                                  "from aset");
        st.executeStep();
        return QString::fromUtf8(st.getColumn(0).getText()) + u'/' +
               QString::number(st.getColumn(1).getInt());
    }

private slots:
    void rowErrorsBlockTheWholeImport_data()
    {
        QTest::addColumn<QByteArray>("rows");
        // One string for each row, empty for a row with no problem; a row's several problems are
        // joined with "; ".
        QTest::addColumn<QStringList>("problems"); // per row, in file order
        const QByteArray good = "OK-1;Budi;01/01/2020;Meja;100;S-1;;Aktif\n";
        // Status is the only field filled in. The five required fields are reported, and an empty
        // Harga or Keterangan is not.
        QTest::newRow("empty required fields")
            << good + ";;;;;;;Aktif\n"
            << QStringList{"", "No. Aset kosong; User kosong; Tgl. Pembelian kosong; "
                               "Nama Barang kosong; No. Serial kosong"};
        // Day and month 13 cannot be read, a decimal comma in the price is refused, and "Hilang"
        // is not a known status.
        QTest::newRow("unreadable date, price and status")
            << good + "X-1;Budi;13/13/2020;Meja;12,5;S-2;;Hilang\n"
            << QStringList{"", "Tgl. Pembelian tidak dapat dibaca; Harga tidak dapat dibaca; "
                               "Status tidak dikenal"};
        // A deleted asset's number still counts as taken.
        QTest::newRow("asset number of a deleted asset in the table")
            << good + "ADA-1;Budi;01/01/2020;Meja;1;S-3;;\n"
            << QStringList{"", "No. Aset sudah ada di daftar aset"};
        // Only the later row with the repeated number is flagged; the first keeps an empty problem
        // text.
        QTest::newRow("asset number repeated inside the file")
            << good + "OK-1;Sri;02/01/2020;Kursi;1;S-4;;\n"
            << QStringList{"", "No. Aset berulang di berkas"};
        QTest::newRow("item name that would look deleted")
            << good + "X-2;Budi;01/01/2020;Meja*;1;S-5;;\n"
            << QStringList{"", "Nama Barang berakhir dengan \"*\""};
        QTest::newRow("tab inside remarks") << good + "X-3;Budi;01/01/2020;Meja;1;S-6;\"a\tb\";\n"
                                            << QStringList{"", "ada karakter kendali"};
        QTest::newRow("text that is no UTF-8") << good + "X-4;Jos\xE9;01/01/2020;Meja;1;S-7;;\n"
                                               << QStringList{"", "teks bukan UTF-8"};
        QTest::newRow("overlong UTF-8") << good + "X-5;Jos\xC0\xAF;01/01/2020;Meja;1;S-8;;\n"
                                        << QStringList{"", "teks bukan UTF-8"};
        QTest::newRow("UTF-8 of a surrogate")
            << good + "X-6;Jos\xED\xA0\x80;01/01/2020;Meja;1;S-9;;\n"
            << QStringList{"", "teks bukan UTF-8"};
        QTest::newRow("date before 1900, as the entry dialog refuses")
            << good + "X-7;Budi;31/12/1899;Meja;1;S-10;;\n"
            << QStringList{"", "Tgl. Pembelian di luar 01/01/1900 sampai 31/12/9999"};
        QTest::newRow("negative price") << good + "X-8;Budi;01/01/2020;Meja;-5000;S-11;;\n"
                                        << QStringList{"", "Harga negatif"};
        QTest::newRow("C1 control character")
            << good + "X-9;Budi\xC2\x85;01/01/2020;Meja;1;S-12;;\n"
            << QStringList{"", "ada karakter kendali"};
        QTest::newRow("right-to-left override")
            << good + "X-10;Budi;01/01/2020;Meja\xE2\x80\xAEgpj.exe;1;S-13;;\n"
            << QStringList{"", "ada karakter kendali"};
        // The literal is split so that "b" is not read as a further hex digit of the \xA6 escape.
        QTest::newRow("isolate in the remarks")
            << good + "X-11;Budi;01/01/2020;Meja;1;S-14;a\xE2\x81\xA6" "b;\n"
            << QStringList{"", "ada karakter kendali"};
        // A number made only of spaces counts as empty.
        QTest::newRow("asset number of spaces only")
            << good + "   ;Budi;01/01/2020;Meja;1;S-15;;\n"
            << QStringList{"", "No. Aset kosong"};
    }
    void rowErrorsBlockTheWholeImport()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, problems);
        WorkFolder work;
        TdmAset dm;
        prepare(dm, header() + rows);
        // The snapshot is taken before reading, so the final comparison covers the whole read,
        // check and refused write.
        const QString before = tableState();

        ImporData data;
        data.read(QStringLiteral("in.csv"));
        data.check(dm);
        QStringList got;
        for (int i = 0; i < data.size(); ++i)
            got << data.masalahText(i);
        QCOMPARE(got, problems);
        // At least one error row is what makes write refuse.
        QVERIFY(data.errorRows() > 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, data.write(dm, QStringLiteral("in.csv")));
        // A refused write adds no rows and does not even create the riwayat table.
        QCOMPARE(tableState(), before);
    }

    void repeatedSerialsWarnButImport()
    {
        WorkFolder work;
        TdmAset dm;
        // The first serial matches the deleted asset's serial, and S-9 appears twice in the file.
        prepare(dm, header() + "B-1;Budi;01/01/2020;Meja;100;SER-ADA;;\n"
                               "B-2;Sri;01/01/2020;Kursi;100;S-9;;\n"
                               "B-3;Ani;01/01/2020;Rak;100;S-9;;\n");
        ImporData data;
        data.read(QStringLiteral("in.csv"));
        data.check(dm);
        // Repeated serials are only warnings: rows 0 and 2 warn, and row 1, the first S-9, does
        // not.
        QCOMPARE(data.errorRows(), 0);
        QCOMPARE(data.warningRows(), 2);
        QCOMPARE(data.masalahText(0),
                 QStringLiteral("No. Serial sudah ada di daftar aset (peringatan)"));
        QCOMPARE(data.masalahText(2), QStringLiteral("No. Serial berulang di berkas (peringatan)"));
        // The new keys follow the highest existing one, so the first is 8.
        QCOMPARE(data.write(dm, QStringLiteral("in.csv")), qint64(8));
        // The rows take keys 8 to 10 in file order, and the write created the riwayat table.
        QCOMPARE(tableState(), QStringLiteral("7:ADA-1,8:B-1,9:B-2,10:B-3/1"));
    }

    // An asset number that only looks different from one in the table or an
    // earlier row warns as a repeated serial does; the import still runs.
    void lookalikeAssetNumbersWarn()
    {
        WorkFolder work;
        TdmAset dm;
        // "ada-1" differs from the deleted ADA-1 only by case, and " b-1 " from B-1 by case and
        // spaces. "B 2" differs from the row before it, whose space is a no-break space. That
        // literal is split so the "2" is not read as part of the hex escape.
        prepare(dm, header() + "ada-1;Budi;01/01/2020;Meja;100;S-1;;\n"
                               "B-1;Sri;01/01/2020;Kursi;100;S-2;;\n"
                               " b-1 ;Ani;01/01/2020;Rak;100;S-3;;\n"
                               "B\xC2\xA0" "2;Ani;01/01/2020;Rak;100;S-4;;\n"
                               "B 2;Ani;01/01/2020;Rak;100;S-5;;\n"
                               "B-3;Ani;01/01/2020;Rak;100;S-6;;\n");
        ImporData data;
        data.read(QStringLiteral("in.csv"));
        data.check(dm);
        QStringList got;
        for (int i = 0; i < data.size(); ++i)
            got << data.masalahText(i);
        const QString table = QStringLiteral("No. Aset mirip nomor yang sudah ada di daftar aset, "
                                             "hanya beda huruf besar/kecil atau spasi (peringatan)");
        const QString file = QStringLiteral("No. Aset mirip nomor lain di berkas, hanya beda huruf "
                                            "besar/kecil atau spasi (peringatan)");
        // The first of each lookalike pair stays clean, and only the later one warns, against
        // either the table or an earlier row.
        QCOMPARE(got, (QStringList{table, "", file, "", file, ""}));
        QCOMPARE(data.errorRows(), 0);
        QCOMPARE(data.warningRows(), 3);
        // With warnings only, the import still runs and starts at key 8.
        QCOMPARE(data.write(dm, QStringLiteral("in.csv")), qint64(8));
    }

    void theSameImportCannotRunTwice()
    {
        WorkFolder work;
        TdmAset dm;
        prepare(dm, header() + "B-1;Budi;01/01/2020;Meja;100;S-1;;\n");
        ImporData data;
        data.read(QStringLiteral("in.csv"));
        data.check(dm);
        data.write(dm, QStringLiteral("in.csv"));
        const QString once = tableState();
        // The same ImporData cannot be written a second time.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, data.write(dm, QStringLiteral("in.csv")));
        // A second reading of the same file finds its numbers taken.
        ImporData again;
        // No check is run against the table, so the fresh reading has no error rows.
        again.read(QStringLiteral("in.csv"));
        QCOMPARE(again.errorRows(), 0); // only the table check can tell
        // write itself refuses numbers already in the table, even without check.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, again.write(dm, QStringLiteral("in.csv")));
        QCOMPARE(tableState(), once);
    }

    void unreadableFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        // An empty file is refused on reading.
        QTest::newRow("empty file") << QByteArray() << "kosong";
        const QByteArray line = "No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;"
                                "Keterangan;Status\nA;B;01/01/2020;M;1;S;;\n";
        // Encodes the header and one row in the given encoding, with its byte order mark.
        const auto encoded = [&line](QStringConverter::Encoding encoding) {
            QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
            const QByteArray out = encoder.encode(QString::fromUtf8(line));
            return out;
        };
        QTest::newRow("UTF-16 LE") << QByteArray(encoded(QStringConverter::Utf16LE))
                                   << "Berkas harus berformat UTF-8";
        QTest::newRow("UTF-16 BE") << QByteArray(encoded(QStringConverter::Utf16BE))
                                   << "Berkas harus berformat UTF-8";
        QTest::newRow("UTF-32 LE") << QByteArray(encoded(QStringConverter::Utf32LE))
                                   << "Berkas harus berformat UTF-8";
        // mid(2) drops the two-byte mark, so the file must be refused from its content alone.
        QTest::newRow("UTF-16 LE without its mark")
            << QByteArray(encoded(QStringConverter::Utf16LE)).mid(2)
            << "Berkas harus berformat UTF-8";
        // Header names match without regard to case, so "no. aset" counts as a second "No. Aset".
        QTest::newRow("a column twice")
            << QByteArray("No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;"
                          "Keterangan;Status;no. aset\nA;B;01/01/2020;M;1;S;;;A2\n")
            << "Kolom \"No. Aset\" ada dua kali di baris judul";
        // The missing columns are listed in header order. Status is missing too but is not listed,
        // so that column is optional.
        QTest::newRow("missing columns")
            << QByteArray("No. Aset;User;Harga\nA;B;1\n")
            << "Kolom \"Tgl. Pembelian\", \"Nama Barang\", \"No. Serial\", \"Keterangan\" "
               "tidak ditemukan di baris judul";
    }
    void unreadableFilesAreRefused()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        WorkFolder work;
        TdmAset dm;
        prepare(dm, csv);
        ImporData data;
        // read must throw, and its message must contain the expected text.
        try {
            data.read(QStringLiteral("in.csv"));
            QFAIL("the file was read");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestImportCheck)
#include "tst_importcheck.moc"
