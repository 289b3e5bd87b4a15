/*
 * Tests eksporKeBerkas, which writes a fiscal list built by susunDaftar to a file whose format
 * follows its extension. Two fixture lists feed both formats. The .csv case compares exact bytes,
 * while the .xlsx cases run an openpyxl script through RUN_PYTHON_SCRIPT and compare what it
 * prints about values, number formats and bold rows. A last case checks that an unknown extension
 * or a missing folder throws and leaves no file.
 */
#include "core/eksporfiskal.h"
#include "dbfixture.h"
#include "pythonscript.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Fiskal;

// Needed so DaftarFiskal can be a QTest data column, which travels inside a QVariant.
Q_DECLARE_METATYPE(Fiskal::DaftarFiskal)

// The yearly fiscal list written to .csv and .xlsx.
class TestEksporFiskal : public QObject
{
    Q_OBJECT

    // Two groups and one asset without settings, for tax year 2021.
    static DaftarFiskal daftar2021()
    {
        const auto tgl = [](int y, int m, int d) { return QDate(y, m, d); };
        // Laptop: half of 2019 takes 25M, 2020 takes 37.5M, and 2021 starts at 37.5M and takes
        // half of that, 18.75M. Meja: a quarter of 80M, 20M a year from 2020. Building:
        // 2,000,000,000 over twenty years for ten months of 2021 gives 83,333,333.33. The quoted
        // name and the line break force CSV quoting.
        return susunDaftar({{1, "A-001", "Laptop \"Pro\"; 14", tgl(2019, 7, 15), 100000000,
                             Pengaturan{Kelompok::Kelompok1, Metode::SaldoMenurun, 7, 2019}},
                            {2, "B-01", "Gedung\r\nkantor", tgl(2021, 3, 2), 2000000000,
                             Pengaturan{Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021}},
                            {3, "C-01", "Truk", tgl(2020, 5, 1), 300000000, std::nullopt},
                            {4, "A-002", "Meja", tgl(2020, 1, 10), 80000000,
                             Pengaturan{Kelompok::Kelompok1, Metode::GarisLurus, 1, 2020}}},
                           2021);
    }

    // Land apart after the total, and the year's disposals. The truck
    // (Kelompok 2 straight line from May 2020, 1,250,000 a month of
    // 120,000,000) starts 2022 at 120M - 10M - 15M = 95M, is depreciated January-March (3,750,000) and sold on
    // 10/04/2022 for 100M: book value 91,250,000, gain 8,750,000. The
    // laptop (Kelompok 1 declining balance from July 2020: 25M in 2020,
    // 37.5M in 2021) starts 2022 at 37,500,000, is depreciated in January
    // (37.5M x 50 % / 12 = 1,562,500) and donated on 01/02/2022: book
    // value 35,937,500, no deductible loss.
    static DaftarFiskal daftar2022()
    {
        const auto tgl = [](int y, int m, int d) { return QDate(y, m, d); };
        // Land uses Kelompok TidakDisusutkan, so it keeps its full price and is listed apart,
        // after the grand total.
        return susunDaftar({{1, "A-001", "Laptop", tgl(2020, 7, 1), 100000000,
                             Pengaturan{Kelompok::Kelompok1, Metode::SaldoMenurun, 7, 2020},
                             Pelepasan{JenisPelepasan::Dihibahkan, tgl(2022, 2, 1), 0, {}}, true},
                            {2, "T-01", "Tanah", tgl(2010, 1, 5), 300000000,
                             Pengaturan{Kelompok::TidakDisusutkan, Metode::GarisLurus, 1, 2010}},
                            {3, "K-01", "Truk", tgl(2020, 5, 2), 120000000,
                             Pengaturan{Kelompok::Kelompok2, Metode::GarisLurus, 5, 2020},
                             Pelepasan{JenisPelepasan::Dijual, tgl(2022, 4, 10), 100000000,
                                       "ke CV Abadi"},
                             true}},
                           2022);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A missing file reads as empty, so the comparison fails on content instead of throwing.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

private slots:
    void csvBytes_data()
    {
        QTest::addColumn<DaftarFiskal>("daftar");
        QTest::addColumn<QByteArray>("expected");
        // The head starts with the UTF-8 byte order mark. Rows end in CRLF, cells are split by
        // semicolons, and amounts carry no thousands separators.
        const QByteArray head = "\xEF\xBB\xBF"
                                "DAFTAR PENYUSUTAN DAN AMORTISASI FISKAL TAHUN %1\r\n"
                                "No.;Nama Barang;No. Aset;Bln/Thn Perolehan;Harga Perolehan;Metode;"
                                "Nilai Sisa Buku Awal Tahun;Penyusutan Tahun Ini;"
                                "Nilai Sisa Buku Akhir Tahun;Catatan\r\n";
        // Numbering restarts at 1 in each group. A cell containing a quote, semicolon or line
        // break is quoted, with inner quotes doubled. The asset without settings follows the grand
        // total with its fiscal cells empty.
        QTest::newRow("groups, totals and assets without settings")
            << daftar2021()
            << QByteArray(head).replace("%1", "2021") +
                   ";Kelompok 1;;;;;;;;\r\n"
                   "1;\"Laptop \"\"Pro\"\"; 14\";A-001;07/2019;100000000;Saldo Menurun;37500000;"
                   "18750000;18750000;\r\n"
                   "2;Meja;A-002;01/2020;80000000;Garis Lurus;60000000;20000000;40000000;\r\n"
                   ";Jumlah Kelompok 1;;;180000000;;97500000;38750000;58750000;\r\n"
                   ";Bangunan Permanen;;;;;;;;\r\n"
                   "1;\"Gedung\r\nkantor\";B-01;03/2021;2000000000;Garis Lurus;2000000000;"
                   "83333333;1916666667;\r\n"
                   ";Jumlah Bangunan Permanen;;;2000000000;;2000000000;83333333;1916666667;\r\n"
                   ";Jumlah Seluruhnya;;;2180000000;;2097500000;122083333;1975416667;\r\n"
                   ";Belum memiliki data fiskal: 1 aset;;;;;;;;\r\n"
                   "1;Truk;C-01;05/2020;300000000;;;;;\r\n";
        // Disposed assets end the year at 0 with a note of how and when they left. Land comes
        // after Jumlah Seluruhnya, outside its 220,000,000, with '- as its method. The disposal
        // block has its own header and totals 35,937,500 + 91,250,000 = 127,187,500.
        QTest::newRow("land and disposals")
            << daftar2022()
            << QByteArray(head).replace("%1", "2022") +
                   ";Kelompok 1;;;;;;;;\r\n"
                   "1;Laptop;A-001;07/2020;100000000;Saldo Menurun;37500000;1562500;0;"
                   "Dihibahkan 01/02/2022\r\n"
                   ";Jumlah Kelompok 1;;;100000000;;37500000;1562500;0;\r\n"
                   ";Kelompok 2;;;;;;;;\r\n"
                   "1;Truk;K-01;05/2020;120000000;Garis Lurus;95000000;3750000;0;"
                   "Dijual 10/04/2022\r\n"
                   ";Jumlah Kelompok 2;;;120000000;;95000000;3750000;0;\r\n"
                   ";Jumlah Seluruhnya;;;220000000;;132500000;5312500;0;\r\n"
                   ";Harta yang tidak disusutkan;;;;;;;;\r\n"
                   "1;Tanah;T-01;01/2010;300000000;'-;300000000;0;300000000;\r\n"
                   ";Jumlah Harta yang tidak disusutkan;;;300000000;;300000000;0;300000000;\r\n"
                   ";Pelepasan Harta Tahun 2022;;;;;;;;\r\n"
                   "No.;Nama Barang;No. Aset;Tgl Pelepasan;;Jenis Pelepasan;Nilai Sisa Buku;"
                   "Hasil Pelepasan;Laba/(Rugi);Catatan\r\n"
                   "1;Laptop;A-001;01/02/2022;;Dihibahkan;35937500;0;0;Nilai sisa buku tidak "
                   "dapat dibebankan (Pasal 11 ayat 10 UU PPh)\r\n"
                   "2;Truk;K-01;10/04/2022;;Dijual;91250000;100000000;8750000;ke CV Abadi\r\n"
                   ";Jumlah Pelepasan;;;;;127187500;100000000;8750000;\r\n";
        // An empty list still writes the title, the header and a zero grand total, but no group
        // rows.
        QTest::newRow("a year with nothing listed keeps the zero total")
            << susunDaftar({}, 1999)
            << QByteArray(head).replace("%1", "1999") + ";Jumlah Seluruhnya;;;0;;0;0;0;\r\n";
    }
    void csvBytes()
    {
        QFETCH(DaftarFiskal, daftar);
        QFETCH(QByteArray, expected);
        WorkFolder work;
        // The upper-case extension must still select CSV.
        eksporKeBerkas(daftar, work.path("fiskal.CSV"));
        QCOMPARE(readAll(work.path("fiskal.CSV")), expected);
    }

    // Runs under the Indonesian locale, whose decimal comma must not reach the file.
    void xlsxNumbersAreNumbersAndSubtotalsAddUp()
    {
        WorkFolder work;
        eksporKeBerkas(daftar2021(), work.path("fiskal.xlsx"));
        // Prints the frozen pane, the title and one header cell with their boldness. It then
        // prints every row from 3, with numbers as type:value:format and line breaks shown as /.
        const char *script = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(ws.freeze_panes, ws['A1'].value, ws['A1'].font.b, ws['I2'].value, ws['I2'].font.b)
for r in ws.iter_rows(min_row=3):
    print('|'.join('' if c.value is None else
                   ('%s:%s:%s' % (type(c.value).__name__, c.value, c.number_format)
                    if isinstance(c.value, (int, float)) else str(c.value).replace('\n', '/'))
                   for c in r) + ('|bold' if r[1].font.b else ''))
)";
        RUN_PYTHON_SCRIPT(p, script, {work.path("fiskal.xlsx")});
        const QStringList lines = p.out.split(u'\n', Qt::SkipEmptyParts);
        // Amounts must be int cells formatted #,##0 and row numbers General, while the month/year
        // of purchase stays text.
        const QStringList expected = {
            "A3 DAFTAR PENYUSUTAN DAN AMORTISASI FISKAL TAHUN 2021 True "
            "Nilai Sisa Buku Akhir Tahun True",
            "|Kelompok 1|||||||||bold",
            "int:1:General|Laptop \"Pro\"; 14|A-001|07/2019|int:100000000:#,##0|Saldo Menurun|"
            "int:37500000:#,##0|int:18750000:#,##0|int:18750000:#,##0|",
            "int:2:General|Meja|A-002|01/2020|int:80000000:#,##0|Garis Lurus|int:60000000:#,##0|"
            "int:20000000:#,##0|int:40000000:#,##0|",
            "|Jumlah Kelompok 1|||int:180000000:#,##0||int:97500000:#,##0|int:38750000:#,##0|"
            "int:58750000:#,##0||bold",
            "|Bangunan Permanen|||||||||bold",
            "int:1:General|Gedung/kantor|B-01|03/2021|int:2000000000:#,##0|Garis Lurus|"
            "int:2000000000:#,##0|int:83333333:#,##0|int:1916666667:#,##0|",
            "|Jumlah Bangunan Permanen|||int:2000000000:#,##0||int:2000000000:#,##0|"
            "int:83333333:#,##0|int:1916666667:#,##0||bold",
            "|Jumlah Seluruhnya|||int:2180000000:#,##0||int:2097500000:#,##0|"
            "int:122083333:#,##0|int:1975416667:#,##0||bold",
            "|Belum memiliki data fiskal: 1 aset|||||||||bold",
            "int:1:General|Truk|C-01|05/2020|int:300000000:#,##0|||||",
        };
        QCOMPARE(lines, expected);

        // Every subtotal read back is the sum of the asset rows above it, and
        // the grand total the sum of the subtotals.
        const QList<int> amountColumns = {4, 6, 7, 8};
        QList<qint64> group(9, 0), total(9, 0);
        int checked = 0;
        // lines.mid(1) skips the title line. The loop stops at the assets without settings, which
        // belong to no total.
        for (const QString &line : lines.mid(1)) {
            const QStringList cells = line.split(u'|');
            const auto value = [&](int c) { return cells[c].section(u':', 1, 1).toLongLong(); };
            if (cells[1].startsWith(QLatin1String("Belum")))
                break;
            for (int c : amountColumns) {
                // Jumlah Seluruhnya must be tested before the general Jumlah prefix, which it also
                // matches.
                if (cells[1].startsWith(QLatin1String("Jumlah Seluruhnya"))) {
                    QCOMPARE(value(c), total[c]);
                } else if (cells[1].startsWith(QLatin1String("Jumlah "))) {
                    QCOMPARE(value(c), group[c]);
                    total[c] += group[c];
                    group[c] = 0;
                    ++checked;
                } else {
                    // Group title rows have empty amount cells, which toLongLong reads as 0, so
                    // they add nothing to the running sum.
                    group[c] += value(c);
                }
            }
        }
        // Two group subtotals times four amount columns.
        QCOMPARE(checked, 2 * int(amountColumns.size()));
    }

    // The disposals' own titles are bold text; their amounts numbers.
    void xlsxDisposals()
    {
        WorkFolder work;
        eksporKeBerkas(daftar2022(), work.path("fiskal.xlsx"));
        // Only disposal rows are printed: the block title, its header, the truck's row picked by
        // its date, and the Jumlah P total. The laptop's row is left out.
        const char *script = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(ws['J2'].value)
for r in ws.iter_rows(min_row=3):
    if r[1].value and (str(r[1].value).startswith('Pelepasan') or r[1].value == 'Nama Barang'
                       or r[3].value == '10/04/2022' or str(r[1].value).startswith('Jumlah P')):
        print('|'.join('' if c.value is None else '%s:%s' % (type(c.value).__name__, c.value)
                       for c in r) + ('|bold' if r[1].font.b else ''))
)";
        RUN_PYTHON_SCRIPT(p, script, {work.path("fiskal.xlsx")});
        // Row numbers and amounts must be ints, while the disposal date stays text.
        QCOMPARE(p.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{
                     "Catatan",
                     "|str:Pelepasan Harta Tahun 2022|||||||||bold",
                     "str:No.|str:Nama Barang|str:No. Aset|str:Tgl Pelepasan||str:Jenis Pelepasan|"
                     "str:Nilai Sisa Buku|str:Hasil Pelepasan|str:Laba/(Rugi)|str:Catatan|bold",
                     "int:2|str:Truk|str:K-01|str:10/04/2022||str:Dijual|int:91250000|"
                     "int:100000000|int:8750000|str:ke CV Abadi",
                     "|str:Jumlah Pelepasan|||||int:127187500|int:100000000|int:8750000||bold"}));
    }

    void unknownTypeOrMissingFolderWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        // .txt selects no format, and the tidak-ada folder is never created.
        for (const char *name : {"fiskal.txt", "tidak-ada/fiskal.csv", "tidak-ada/fiskal.xlsx"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void unknownTypeOrMissingFolderWritesNothing()
    {
        QFETCH(QString, name);
        WorkFolder work;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, eksporKeBerkas(daftar2021(), work.path(name)));
        QVERIFY(!QFile::exists(work.path(name)));
        // The folder must hold no file at all, so no partial or temporary file is left behind.
        QCOMPARE(QDir(work.path(QString())).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEksporFiskal)
#include "tst_eksporfiskal.moc"
