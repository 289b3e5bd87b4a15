/*
 * Exercises export of the asset grid to CSV and XLSX, and ImporData's reading of CSV files back
 * in. Each test builds a fresh register in a WorkFolder, opens it through TdmAset, loads the grid
 * with deleted assets included, and exports it. XLSX contents are read back by a Python script
 * using openpyxl. Round trips call read, then check, then write against a second database. The
 * helpers turn stored rows into strings that stay comparable even though an import assigns new
 * keys.
 */
#include "core/asetgridmodel.h"
#include "core/asetquery.h"
#include "core/datamodule.h"
#include "core/ekspor.h"
#include "core/impordata.h"
#include "dbfixture.h"
#include "pythonscript.h"
#include "sampleassets.h"

#include <QFile>
#include <QTest>

// Export of the grid's rows and their import back.
class TestExportImport : public QObject
{
    Q_OBJECT

    // Every row as the program stores it, in key order; keys left out, as
    // an import gives new ones.
    static QStringList assets(SQLite::Database &db)
    {
        QStringList out;
        SQLite::Statement st(db, "select useraset, noaset, tglbeli, namaaset, harga, noserial, "
                                 "keterangan, status from aset order by noidx");
        while (st.executeStep()) {
            QStringList row;
            for (int c = 0; c < 8; ++c) {
                const SQLite::Column col = st.getColumn(c);
                // A date stored as a number goes through TanggalDb::fromNumber, so both stored
                // forms print as the same ISO date.
                if (c == 2) // the date, whichever form holds it
                    row << (col.isText()
                                ? QString::fromUtf8(col.getText())
                                : TanggalDb::fromNumber(col.getDouble()).toString(Qt::ISODate));
                else
                    row << QString::fromUtf8(col.getText());
            }
            out << row.join(u'|');
        }
        return out;
    }

    // The grid as the program shows it with deleted assets listed.
    static void loadGrid(TdmAset &dm, AsetGridModel &grid, SortBy sort = SortBy::None)
    {
        // The query is closed once the grid has loaded; every export below reads from the grid.
        const AsetQuery q = composeAsetQuery(QString(), sort, true);
        dm.OpenQuery(dm.quAset, q.sql, q.params);
        grid.load(dm.quAset, QString());
        dm.quAset.Close();
    }

    static void openProgramDb(TdmAset &dm, const QString &path)
    {
        dm.DBCon.DatabaseName = path;
        dm.DBCon.Open();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void csvRoundTripGivesTheSameAssets()
    {
        WorkFolder work;
        writeSampleRegister();
        // An import refuses negative prices, which older data may hold.
        openRaw().exec("update aset set harga = -harga where harga < 0");
        TdmAset dm;
        openProgramDb(dm, work.path());
        AsetGridModel grid;
        loadGrid(dm, grid);
        Ekspor::csv(grid, work.path("aset.csv"));

        TdmAset other;
        openProgramDb(other, work.path("baru.sdb"));
        {
            auto raw = openRaw(work.path("baru.sdb"));
            // Seeding row 41 in the target makes the imported rows take keys after it and puts one
            // row ahead of them in key order.
            addRow(raw, 41, "Lama", "X-1", 2458484.5, "Lemari", 1, "S", "", "1");
        }
        ImporData data;
        data.read(work.path("aset.csv"));
        // check validates the read rows against the target database and must find no row in error
        // before write runs.
        data.check(other);
        QCOMPARE(data.errorRows(), 0);
        QCOMPARE(data.write(other, work.path("aset.csv")), qint64(42));

        auto before = openRaw();
        auto after = openRaw(work.path("baru.sdb"));
        // mid(1) skips the seeded row, which sorts first, so the rest must equal the source
        // register field for field.
        QCOMPARE(assets(after).mid(1), assets(before));
        SQLite::Statement keys(after, "select group_concat(noidx) from aset where noidx > 41");
        QVERIFY(keys.executeStep());
        QCOMPARE(QString::fromUtf8(keys.getColumn(0).getText()), QStringLiteral("42,43,44,45,46"));
        // Imported dates and prices must land as real values, not as text.
        SQLite::Statement forms(after, "select count(*) from aset where noidx > 41 and "
                                       "(typeof(tglbeli) <> 'real' or typeof(harga) <> 'real')");
        QVERIFY(forms.executeStep());
        QCOMPARE(forms.getColumn(0).getInt(), 0);
    }

    void csvBytesFollowTheSpreadsheetConvention()
    {
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgramDb(dm, work.path());
        AsetGridModel grid;
        loadGrid(dm, grid, SortBy::Harga);
        Ekspor::csv(grid, work.path("aset.csv"));
        QFile f(work.path("aset.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        // Expected bytes: a UTF-8 BOM, a semicolon-separated header, CR LF after each row,
        // dd/MM/yyyy dates, whole-number prices, the status as Aktif or Dihapus, and rows in
        // ascending price. Fields holding a semicolon, a quote or a line break are quoted with
        // inner quotes doubled, and their line breaks stay as stored.
        const QByteArray expected =
            "\xEF\xBB\xBFNo. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan;"
            "Status\r\n"
            "A-003;Zo\xC3\xAB M\xC3\xBCller;29/02/2020;Kursi ergonomis;-1500000;SN-3;"
            "\"diskon \"\"khusus\"\"; retur\r\nlihat nota\";Dihapus\r\n"
            "A-002;Sri Rahayu;15/02/2019;Meja rapat;0;SN-2;\"baris satu\nbaris dua\";Aktif\r\n"
            "B-01;Dewi;27/09/2021;Printer \xC3\x84\xC3\x96\xC3\x9C \xC3\xB1 \xE2\x82\xAC;2100000;"
            "SN-5;catatan: 100%;Aktif\r\n"
            "A-004;Gudang;01/01/2020;Proyektor;7300000;SN-1;;Aktif\r\n"
            "A-001;Budi;01/01/2019;\"Laptop \"\"Pro\"\" 14\";12500000;SN-1;\"kantor; lantai 2\";"
            "Aktif\r\n";
        QCOMPARE(all, expected);
    }

    // A text a spreadsheet would run as a formula goes out behind an apostrophe
    // and comes back as it was; a text that itself starts with "'" and then a
    // formula sign keeps its own apostrophe. Numbers are not guarded.
    void formulaTextsAreGuardedAndComeBackTheSame_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("cell"); // as written into the file
        // The = row is also quoted because the text holds quotes, and the guard apostrophe sits
        // inside those quotes.
        QTest::newRow("=") << QByteArray("=HYPERLINK(\"http://x\")")
                           << QByteArray("\"'=HYPERLINK(\"\"http://x\"\")\"");
        QTest::newRow("+") << QByteArray("+62 812") << QByteArray("'+62 812");
        QTest::newRow("-") << QByteArray("-2+3") << QByteArray("'-2+3");
        QTest::newRow("@") << QByteArray("@SUM(1)") << QByteArray("'@SUM(1)");
        // A run of apostrophes followed by a formula sign gains one more apostrophe, so reading
        // strips exactly one; an apostrophe before plain text is left alone.
        QTest::newRow("apostrophe then =") << QByteArray("'=1+1") << QByteArray("''=1+1");
        QTest::newRow("two apostrophes then -") << QByteArray("''-x") << QByteArray("'''-x");
        QTest::newRow("apostrophe, plain text") << QByteArray("'biasa") << QByteArray("'biasa");
        QTest::newRow("sign inside") << QByteArray("a=b") << QByteArray("a=b");
    }
    void formulaTextsAreGuardedAndComeBackTheSame()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, cell);
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // The same text fills all five text fields, and the price -5000 shows that a negative
            // number, though it starts with a sign, is not guarded.
            addRow(raw, 1, text.constData(), text.constData(), 2458484.5, text.constData(),
                   -5000, text.constData(), text.constData(), "1");
        }
        TdmAset dm;
        openProgramDb(dm, work.path());
        AsetGridModel grid;
        loadGrid(dm, grid);
        Ekspor::csv(grid, work.path("aset.csv"));
        QFile f(work.path("aset.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // value(1) is the first data row; splitting on LF leaves its CR at the end, hence the
        // trailing \r in the expectation.
        const QByteArray line = f.readAll().split('\n').value(1);
        QCOMPARE(line, cell + ';' + cell + ";01/01/2019;" + cell + ";-5000;" + cell + ';' + cell +
                           ";Aktif\r");

        ImporData data;
        data.read(work.path("aset.csv"));
        QCOMPARE(data.size(), 1);
        const QString expected = QString::fromUtf8(text);
        // Reading alone must undo the guard in every text field, without check or write.
        for (auto field : {ImporData::NoAset, ImporData::User, ImporData::NamaBarang,
                           ImporData::NoSerial, ImporData::Keterangan})
            QCOMPARE(data.text(0, field), expected);
    }

    // Runs under the Indonesian locale, whose decimal comma must not reach the file.
    void xlsxCellsAreTyped()
    {
        WorkFolder work;
        writeSampleRegister();
        TdmAset dm;
        openProgramDb(dm, work.path());
        AsetGridModel grid;
        loadGrid(dm, grid);
        // The upper-case extension still selects XLSX.
        Ekspor::toFile(grid, work.path("aset.XLSX"));

        const char *script = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(ws.freeze_panes, ws['A1'].font.b, ws['H1'].value, ws['M1'].value)
for r in ws.iter_rows(min_row=2):
    c = r[2]
    print(r[0].value, type(c.value).__name__, c.value.date() if c.value else None,
          type(r[4].value).__name__, r[4].value, r[4].number_format,
          repr(r[6].value), r[7].value, [round(x.value) for x in r[8:13]])
)";
        RUN_PYTHON_SCRIPT(p, script, {work.path("aset.XLSX")});
        const QStringList lines = p.out.split(u'\n', Qt::SkipEmptyParts);
        // Dates must be real date cells and prices integers formatted #,##0. The last five numbers
        // fall by a fifth of the price each column, so 12,500,000 gives 10,000,000, 7,500,000,
        // 5,000,000, 2,500,000 and 0.
        const QStringList expected = {
            "A2 True Status Depresisi V",
            "A-001 datetime 2019-01-01 int 12500000 #,##0 'kantor; lantai 2' Aktif "
            "[10000000, 7500000, 5000000, 2500000, 0]",
            "A-002 datetime 2019-02-15 int 0 #,##0 'baris satu\\nbaris dua' Aktif [0, 0, 0, 0, 0]",
            "A-003 datetime 2020-02-29 int -1500000 #,##0 'diskon \"khusus\"; retur\\nlihat nota' "
            "Dihapus [-1200000, -900000, -600000, -300000, 0]",
            "A-004 datetime 2020-01-01 int 7300000 #,##0 None Aktif "
            "[5840000, 4380000, 2920000, 1460000, 0]",
            "B-01 datetime 2021-09-27 int 2100000 #,##0 'catatan: 100%' Aktif "
            "[1680000, 1260000, 840000, 420000, 0]",
        };
        QCOMPARE(lines, expected);
    }

    // A stored price beyond 64-bit integers is written as it is, never wrapped.
    void csvWritesHugeStoredPricesWhole()
    {
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            // 1e20 lies beyond the 64-bit integer range, so the expected digits show the value
            // never passed through an integer.
            addRow(raw, 1, "Budi", "A-1", 2458484.5, "Meja", 1e20, "S-1", "", "1");
        }
        TdmAset dm;
        openProgramDb(dm, work.path());
        AsetGridModel grid;
        loadGrid(dm, grid);
        Ekspor::csv(grid, work.path("aset.csv"));
        QFile f(work.path("aset.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().split('\n').value(1),
                 QByteArray("A-1;Budi;01/01/2019;Meja;100000000000000000000;S-1;;Aktif\r"));
    }

    // Cells an XLSX cannot hold as they are: a date before 1900 goes in as text,
    // a text over the cell limit is cut to end in "…" and its row is named.
    void xlsxKeepsOldDatesAndCutsOverlongTexts()
    {
        WorkFolder work;
        {
            auto raw = openRaw();
            createAsetTable(raw);
            const QDate old(1899, 12, 31);
            addRow(raw, 1, "Budi", "A-1", TanggalDb::toJulian(old), "Meja", 1, "S-1", "", "1");
            // 40,000 characters, the last ones outside the BMP
            const std::string longText =
                std::string(32765, 'x') + std::string(2000, 'y') + "\xF0\x9F\x98\x80";
            addRow(raw, 2, "Sri", "A-2", 2458484.5, "Kursi", 1, "S-2", longText.c_str(), "1");
            // 32765 z plus two emoji make 32769 UTF-16 units. Keeping one emoji with the ellipsis
            // would take 32768, so the cut ends after the z's at 32766 units and never splits a
            // surrogate pair.
            const std::string emoji = std::string(32765, 'z') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
            addRow(raw, 3, "Ani", "A-3", 2458484.5, emoji.c_str(), 1, "S-3", "", "1");
        }
        TdmAset dm;
        openProgramDb(dm, work.path());
        AsetGridModel grid;
        loadGrid(dm, grid);
        const QList<int> cut = Ekspor::toFile(grid, work.path("aset.xlsx"));
        // toFile returns the zero-based grid rows that were cut. pesanDipotong numbers them as
        // sheet rows, index + 2 because the header is row 1, so 1 and 2 become baris 3 and 4.
        QCOMPARE(cut, (QList<int>{1, 2}));
        const QString message = Ekspor::pesanDipotong(grid, cut);
        QVERIFY2(message.contains(QStringLiteral("baris 3 (No. Aset \"A-2\")")) &&
                     message.contains(QStringLiteral("baris 4 (No. Aset \"A-3\")")),
                 qPrintable(message));

        const char *script = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(repr(ws['C2'].value))
for cell in (ws['G3'], ws['D4']):
    v = cell.value
    print(len(v.encode('utf-16-le')) // 2, v.endswith('\u2026'), v[:1])
)";
        RUN_PYTHON_SCRIPT(p, script, {work.path("aset.xlsx")});
        // The old date comes back as the text 31/12/1899, not as a date. Cut lengths are counted
        // in UTF-16 units, the unit of the 32767-character cell limit.
        QCOMPARE(p.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"'31/12/1899'", "32767 True x", "32766 True z"}));
    }

    void exportToAnUnknownTypeOrFolderWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown extension") << QStringLiteral("aset.txt");
        QTest::newRow("csv in a missing folder") << QStringLiteral("tidak-ada/aset.csv");
        QTest::newRow("xlsx in a missing folder") << QStringLiteral("tidak-ada/aset.xlsx");
    }
    void exportToAnUnknownTypeOrFolderWritesNothing()
    {
        QFETCH(QString, name);
        WorkFolder work;
        TdmAset dm;
        openProgramDb(dm, work.path());
        AsetGridModel grid;
        loadGrid(dm, grid);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Ekspor::toFile(grid, work.path(name)));
        QVERIFY(!QFile::exists(work.path(name)));
        // The listing includes hidden files, so any leftover temporary file from the failed export
        // would also fail the test; only the database may remain.
        QCOMPARE(QDir(work.path(".")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"dataast.sdb"});
    }

    void readsTheCommonSpreadsheetForms_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("rows");
        const QStringList one = {"A1|Budi|2019-01-01|Meja|1250000|S1|x|1"};
        QTest::newRow("semicolon with BOM")
            << QByteArray("\xEF\xBB\xBFNo. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;"
                          "Keterangan;Status\r\nA1;Budi;01/01/2019;Meja;1250000;S1;x;Aktif\r\n")
            << one;
        // A missing Status column reads as active, and a grouped price with ,00 reads as the whole
        // number.
        QTest::newRow("comma, no BOM, no status, d/M/yyyy, grouped price")
            << QByteArray("No. Aset,User,Tgl. Pembelian,Nama Barang,Harga,No. Serial,Keterangan\n"
                          "A1,Budi,1/1/2019,Meja,\"1.250.000,00\",S1,x\n")
            << one;
        // Headers match regardless of case and spaces, columns may come in any order, an unknown
        // column such as Lain is ignored, and a leading space in a value is kept.
        QTest::newRow("tab, ISO date, header in other case and spacing, columns moved")
            << QByteArray("user\tNO.ASET\ttgl.pembelian\tNamaBarang\tHARGA\tno. serial\t"
                          "keterangan\tLain\n Budi\tA1\t2019-01-01\tMeja\t1.250.000\tS1\tx\tz\n")
            << QStringList{"A1| Budi|2019-01-01|Meja|1250000|S1|x|1"};
        // Lower-case dihapus reads as deleted. The empty line and the row of empty fields yield no
        // row, while quoted semicolons, quotes and line breaks survive.
        QTest::newRow("deleted status, quoted separators and line breaks, blank lines skipped")
            << QByteArray("No. Aset;User;Tgl. Pembelian;Nama Barang;Harga;No. Serial;Keterangan;"
                          "Status\n\n\"A;1\";Budi;01/01/2019;\"Meja \"\"L\"\"\";5;S1;"
                          "\"a\nb\";dihapus\n;;;;;;;\n")
            << QStringList{"A;1|Budi|2019-01-01|Meja \"L\"|5|S1|a\nb|0"};
    }
    void readsTheCommonSpreadsheetForms()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, rows);
        WorkFolder work;
        writeFile(work.path("in.csv"), csv);
        ImporData data;
        data.read(work.path("in.csv"));
        QStringList got;
        for (int i = 0; i < data.size(); ++i) {
            // Every row must read without a problem note.
            QCOMPARE(data.masalahText(i), QString());
            got << QStringList{data.text(i, ImporData::NoAset),
                               data.text(i, ImporData::User),
                               data.tglbeli(i).toString(Qt::ISODate),
                               data.text(i, ImporData::NamaBarang),
                               QString::number(data.harga(i), 'f', 0),
                               data.text(i, ImporData::NoSerial),
                               data.text(i, ImporData::Keterangan),
                               data.aktif(i) ? "1" : "0"}
                       .join(u'|');
        }
        QCOMPARE(got, rows);
    }

    void valueReaders_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("dd/MM/yyyy") << QByteArray("31/12/2020") << true << "2020-12-31";
        QTest::newRow("d/M/yyyy") << QByteArray("1/2/2020") << true << "2020-02-01";
        QTest::newRow("ISO") << QByteArray("2020-02-29") << true << "2020-02-29";
        // Dates are read day first only: a two-digit year, an impossible day or a month-first date
        // is refused rather than guessed.
        QTest::newRow("two-digit year refused") << QByteArray("01/01/70") << true << "";
        QTest::newRow("day 31 of April refused") << QByteArray("31/04/2020") << true << "";
        QTest::newRow("US month first refused") << QByteArray("12/31/2020") << true << "";
        QTest::newRow("text refused") << QByteArray("kemarin") << true << "";
        QTest::newRow("plain") << QByteArray("1250000") << false << "1250000";
        // Prices take dots as thousand groups and an optional ,00, and an empty field is 0. A
        // group not of three digits, comma groups, real cents or a currency prefix is refused.
        QTest::newRow("grouped") << QByteArray("1.250.000") << false << "1250000";
        QTest::newRow("grouped with ,00") << QByteArray("1.250.000,00") << false << "1250000";
        QTest::newRow("negative") << QByteArray("-1.500") << false << "-1500";
        QTest::newRow("empty is zero") << QByteArray("") << false << "0";
        QTest::newRow("cents refused") << QByteArray("1250,50") << false << "";
        QTest::newRow("bad group refused") << QByteArray("12.50") << false << "";
        QTest::newRow("comma groups refused") << QByteArray("1,250,000") << false << "";
        QTest::newRow("currency refused") << QByteArray("Rp 5000") << false << "";
    }
    void valueReaders()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, isDate);
        QFETCH(QString, expected);
        QString got;
        if (isDate) {
            QDate d;
            // Both readers report success by their return value and write the result through the
            // pointer, so got stays empty when they refuse.
            if (ImporData::parseTanggal(std::string_view(text.constData(), size_t(text.size())),
                                        &d))
                got = d.toString(Qt::ISODate);
        } else {
            double v = 0;
            if (ImporData::parseHarga(std::string_view(text.constData(), size_t(text.size())), &v))
                got = QString::number(v, 'f', 0);
        }
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestExportImport)
#include "tst_exportimport.moc"
