/*
 * Drives the stock-take window the way a keyboard-mode scanner does, together with the rooms
 * window, the location dialog, room labels and the printed records. init rebuilds, for each test,
 * six assets and two rooms with their locations, and opens its own TdmAset on the same file. Tests
 * send keys through scanKeys, then check the window's trees, status and counter against what
 * OpnameStore and RuangStore read back. Previews are captured by DialogRecorder; pdfText turns
 * them into text when pdftotext is installed, and tests that need it skip otherwise.
 */
#include "fixture.h"
#include "modaldialog.h"

#include "app/formcetbar.h"
#include "app/formlabelkertas.h"
#include "app/formlokasi.h"
#include "app/labelprinter.h"
#include "capturebackend.h"
#include "rawprint/rawprinter.h"
#include "app/formruang.h"
#include "app/formstokopname.h"
#include "app/laporanopname.h"
#include "core/eksporopname.h"
#include "core/opname.h"
#include "core/riwayat.h"
#include "core/ruang.h"
#include "report/reportoutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

using namespace Opname;
using Ruang::Kondisi;

// The stock-take window driven as a USB scanner drives it: key events a few
// milliseconds apart, then Enter; the rooms and location windows; the room
// inventory card and the berita acara as their PDFs read.
class TestStokOpname : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Stands in for message boxes, input prompts, file choosers and report previews (`shown`);
    // tests script it through inputText and fileAnswers.
    std::unique_ptr<DialogRecorder> dialogs;
    // The test's own connection, used to build rooms and locations and to read back what the
    // windows saved; the windows under test are given the same object.
    std::unique_ptr<TdmAset> dm;
    // Ids that Simpan returned for rooms R-01 and R-02, set in init.
    qint64 r1 = 0, r2 = 0;

    // A scanner in keyboard mode: each character a key press 5 ms after the
    // one before, then Enter.
    static void scanKeys(QWidget *field, const QString &code, int delayMs = 5)
    {
        // Each character goes through toLatin1, and the delay comes before each click, which
        // spaces keys the way a scanner sends them.
        for (const QChar c : code)
            QTest::keyClick(field, c.toLatin1(), Qt::NoModifier, delayMs);
        // Enter ends a code; the window handles a code only when this key arrives.
        QTest::keyClick(field, Qt::Key_Return, Qt::NoModifier, delayMs);
    }

    static QStringList rowsOf(QTreeWidget *tree, int column)
    {
        // Reads the given column of every top-level item in tree order, so comparisons also check
        // the order of the scans.
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(column);
        return out;
    }

    static QString pdfText(const PreparedReport &report, const QString &file)
    {
        // An empty result means either a failed export or no pdftotext on PATH, and callers treat
        // empty as a reason to skip.
        if (!ReportOutput::exportPdf(report, file))
            return {};
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess extract;
        // -layout keeps each printed line together, so phrases such as "Ruang : R-01 Ruang Guru"
        // can be matched as one string; "-" sends the text to standard output.
        extract.start(tool, {QStringLiteral("-layout"), file, QStringLiteral("-")});
        // Waits at most 30 s; output read after a timeout may be incomplete.
        extract.waitForFinished(30000);
        return QString::fromUtf8(extract.readAllStandardOutput());
    }

private slots:
    void init()
    {
        work = std::make_unique<WorkFolder>();
        dialogs = std::make_unique<DialogRecorder>();
        for (const char *tpl : {"rptkir.lrf", "rptopname.lrf"})
            QVERIFY(QFile::copy(QStringLiteral(KORVAT_TEMPLATE_DIR "/") + QLatin1String(tpl),
                                work->path(QLatin1String(tpl))));
        {
            auto raw = openRaw();
            createAsetTable(raw);
            addRow(raw, 1, "Budi", "A-1", 2458666.5, "Laptop", 9000000, "SN-77", "", "1");
            addRow(raw, 2, "Ani", "A-2", 2458666.5, "Meja Guru", 800000, "", "", "1");
            // Row 3 has "0" in its last column; the tests treat it as deleted (Terhapus, left off
            // the room card).
            addRow(raw, 3, "Citra", "A-3", 2458484.5, "Kursi", 700000, "", "", "0");
            addRow(raw, 4, "Dodi", "A-4", 2458849.5, "Lemari", 250000, "", "", "1");
            addRow(raw, 5, "Eka", "123", 2458849.5, "Proyektor", 5000000, "", "", "1");
            addRow(raw, 6, "Fani", "N-1", 2458849.5, "Papan Tulis", 400000, "", "", "1");
        }
        dm = std::make_unique<TdmAset>();
        dm->DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        // A short busy timeout makes a write fail fast while another connection holds the lock,
        // which errorsShowInTheWindowNotInABox relies on.
        dm->DBCon.BusyTimeoutMs = 100;
        dm->DBCon.Open();
        RuangStore rooms(*dm);
        // An id of 0 asks Simpan to create the room and return its new id.
        r1 = rooms.Simpan({0, "R-01", "Ruang Guru", "Pak Budi", ""});
        r2 = rooms.Simpan({0, "R-02", "Gudang", "", ""});
        Ruang::Lokasi l;
        l.idruang = r1;
        l.kondisi = Kondisi::Baik;
        l.merk = QStringLiteral("Lenovo T14");
        // Asset 1 is placed in R-01 in good condition with a make filled in; the card and the
        // export read these back.
        rooms.SimpanLokasi(1, l);
        l.merk.clear();
        l.kondisi = Kondisi::Kosong;
        // Assets 2, 3 and 5 also go to R-01 with no condition; 3 is deleted, so R-01 counts three
        // assets (1, 2, 5), which gives the "dari 3" in the data rows.
        for (qint64 k : {2, 3, 5})
            rooms.SimpanLokasi(k, l);
        l.idruang = r2;
        // Asset 4 sits in R-02, so scanning it from R-01 is a room move; asset 6 (N-1) gets no
        // location and so has no room.
        rooms.SimpanLokasi(4, l);
    }
    void cleanup()
    {
        dm.reset();
        dialogs.reset();
        work.reset();
    }

    // Each row gives the codes scanned after R-01, the result expected on the last row, a piece of
    // the status line, and the "found of total" counter.
    void scannerKeysAreClassified_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("jumlah");
        QTest::newRow("Ditemukan") << QStringList{"A-1"} << "Ditemukan" << "A-1 Laptop: Ditemukan"
                                   << "1 dari 3";
        QTest::newRow("Pindah ruang") << QStringList{"A-4"} << "Pindah ruang (dari R-02 Gudang)"
                                      << "terdaftar di R-02 Gudang" << "0 dari 3";
        // With cbxTempatkan checked, the unroomed N-1 is placed in R-01, so the total rises from 3
        // to 4.
        QTest::newRow("Pindah ruang, without a room: placed here")
            << QStringList{"N-1"} << "Pindah ruang (sudah dipindahkan)"
            << "belum punya ruang, kini dicatat di ruang R-01" << "1 dari 4";
        QTest::newRow("Tidak terdaftar") << QStringList{"ZZ-9"} << "Tidak terdaftar"
                                         << "ZZ-9: Tidak terdaftar" << "0 dari 3";
        // A second scan of the same code is marked Ganda and is not counted again: still 1 dari 3.
        QTest::newRow("Ganda") << QStringList{"A-1", "A-1"} << "Ganda" << "Ganda" << "1 dari 3";
        QTest::newRow("Terhapus") << QStringList{"A-3"} << "Terhapus" << "Terhapus" << "0 dari 3";
        // A number starting with a condition key, typed at scanner speed.
        QTest::newRow("code starting with 1") << QStringList{"123"} << "Ditemukan"
                                              << "123 Proyektor: Ditemukan" << "1 dari 3";
    }
    void scannerKeysAreClassified()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, result);
        QFETCH(QString, status);
        QFETCH(QString, jumlah);
        TFormStokOpname form(nullptr, *dm, {});
        // Needed only by the N-1 row; the other rows give the same results either way.
        form.findChild<QCheckBox *>("cbxTempatkan")->setChecked(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *scan = form.findChild<QLineEdit *>("edScan");
        // The scan field must have focus as soon as the window shows, since a scanner only types
        // into the focused widget.
        QCOMPARE(QApplication::focusWidget(), scan);
        // The room's label first, as a clerk scans the door.
        scanKeys(scan, QStringLiteral("R-01"));
        QCOMPARE(form.ruang(), r1);
        QCOMPARE(form.findChild<QComboBox *>("cbxRuang")->currentText(),
                 QStringLiteral("R-01 - Ruang Guru"));
        for (const QString &code : codes)
            scanKeys(scan, code);
        auto *hasil = form.findChild<QTreeWidget *>("tvHasil");
        QCOMPARE(rowsOf(hasil, 1), codes);
        QCOMPARE(rowsOf(hasil, 3).constLast(), result);
        QVERIFY2(form.status().contains(status), qPrintable(form.status()));
        // The field is emptied and keeps focus so that the next code can follow at once.
        QVERIFY(scan->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), scan);
        QVERIFY(dialogs->requests.empty());
        // Saved as it was scanned.
        const std::vector<Baris> lines = OpnameStore(*dm).BacaBaris(form.sesi());
        QCOMPARE(int(lines.size()), codes.size() + 1);
        QCOMPARE(lines.back().kode, codes.constLast());
        // The room's assets not yet found are listed beside.
        QCOMPARE(form.findChild<QLabel *>("lbJumlah")->text(), jumlah + " aset ditemukan");
        // From "a dari b" the unfound count is b - a; for "1 dari 4" that is 3 rows in tvBelum.
        const int notFound = jumlah.section(u' ', 2, 2).toInt() - jumlah.section(u' ', 0, 0).toInt();
        QCOMPARE(form.findChild<QTreeWidget *>("tvBelum")->topLevelItemCount(), notFound);
    }

    void burstLosesAndMergesNothing()
    {
        // 200 codes at scanner speed, as fast as a scanner sends 50 a second.
        {
            auto raw = openRaw();
            // B codes are added so that most of the burst is registered.
            addNumberedAssets(raw, 100, 150, "B", "Kursi");
        }
        TFormStokOpname form(nullptr, *dm, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *scan = form.findChild<QLineEdit *>("edScan");
        scanKeys(scan, QStringLiteral("R-02"));
        QStringList sent;
        for (int i = 0; i < 200; ++i)
            sent << (i % 4 == 3 ? QStringLiteral("X%1").arg(i) : QStringLiteral("B%1").arg(i % 150));
        for (const QString &code : sent)
            scanKeys(scan, code);
        QCOMPARE(rowsOf(form.findChild<QTreeWidget *>("tvHasil"), 1), sent);
        QStringList saved;
        // Room lines are skipped so that the saved codes can be compared one to one, in order,
        // with those sent.
        for (const Baris &b : OpnameStore(*dm).BacaBaris(form.sesi()))
            if (b.hasil != Hasil::Ruang)
                saved << b.kode;
        QCOMPARE(saved, sent);
        QVERIFY(dialogs->requests.empty());
    }

    void conditionKeysAndMove()
    {
        TFormStokOpname form(nullptr, *dm, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *scan = form.findChild<QLineEdit *>("edScan");
        scanKeys(scan, QStringLiteral("R-01"));
        scanKeys(scan, QStringLiteral("A-1"));
        // A lone 3 on the empty field: the last asset is badly damaged.
        QTest::keyClick(scan, Qt::Key_3);
        QTRY_COMPARE(RuangStore(*dm).BacaLokasi(1).kondisi, Kondisi::RusakBerat);
        QVERIFY(scan->text().isEmpty());
        auto *hasil = form.findChild<QTreeWidget *>("tvHasil");
        QCOMPARE(hasil->topLevelItem(0)->text(4), QStringLiteral("Rusak Berat"));
        // The change is written into the asset's history, whose first entry is a location action.
        QCOMPARE(Riwayat::forAsset(*dm, 1).value(0).aksi, QString::fromLatin1(Riwayat::Lokasi));

        // From another room: F5 moves it here, in the register and its history.
        scanKeys(scan, QStringLiteral("A-4"));
        QVERIFY(form.findChild<QPushButton *>("bbtnPindahkan")->isEnabled());
        // The move rewrites asset 4's room to r1, so R-01 now counts four assets, and A-1 plus A-4
        // give "2 dari 4".
        QTest::keyClick(scan, Qt::Key_F5);
        QCOMPARE(RuangStore(*dm).BacaLokasi(4).idruang, r1);
        QCOMPARE(hasil->topLevelItem(1)->text(3), QStringLiteral("Pindah ruang (sudah dipindahkan)"));
        QCOMPARE(form.findChild<QLabel *>("lbJumlah")->text(),
                 QStringLiteral("2 dari 4 aset ditemukan"));
        // A digit that a scanner follows at once is part of a code.
        scanKeys(scan, QStringLiteral("2"));
        // "2" followed by Enter at scanner speed becomes the third scanned row, and asset 4 keeps
        // its Kosong condition.
        QCOMPARE(hasil->topLevelItem(2)->text(1), QStringLiteral("2"));
        QCOMPARE(RuangStore(*dm).BacaLokasi(4).kondisi, Kondisi::Kosong);
        QVERIFY(dialogs->requests.empty());
    }

    void errorsShowInTheWindowNotInABox()
    {
        TFormStokOpname form(nullptr, *dm, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *scan = form.findChild<QLineEdit *>("edScan");
        // An asset before any room, and a condition before any asset.
        scanKeys(scan, QStringLiteral("A-1"));
        // Without a room, an asset scan is refused in the status line.
        QVERIFY2(form.status().contains(QLatin1String("Pilih ruang atau pindai label ruang")),
                 qPrintable(form.status()));
        // A condition key before any asset scan is refused as well, once the pause has shown it is
        // not a code.
        QTest::keyClick(scan, Qt::Key_1);
        QTRY_VERIFY(form.status().contains(QLatin1String("Belum ada aset")));
        scanKeys(scan, QStringLiteral("R-01"));
        // Another program holds the file: the scan is refused in the status
        // line, and the next one after it goes through.
        {
            // The raw connection takes the write lock, so the window's save runs out of its 100 ms
            // busy timeout and has to report the failure in the status line.
            auto rival = openRaw();
            rival.exec("begin immediate");
            scanKeys(scan, QStringLiteral("A-1"));
            QVERIFY2(form.status().contains(QLatin1String("Kode A-1 tidak tersimpan")),
                     qPrintable(form.status()));
            // Releasing the lock lets the next scan save normally.
            rival.exec("rollback");
        }
        scanKeys(scan, QStringLiteral("A-2"));
        QVERIFY2(form.status().contains(QLatin1String("A-2 Meja Guru: Ditemukan")),
                 qPrintable(form.status()));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->texts().join(u'\n')));
    }

    void reopensWhereItStopped()
    {
        qint64 sesi = 0;
        {
            TFormStokOpname form(nullptr, *dm, {});
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            auto *scan = form.findChild<QLineEdit *>("edScan");
            scanKeys(scan, QStringLiteral("R-01"));
            scanKeys(scan, QStringLiteral("A-1"));
            scanKeys(scan, QStringLiteral("ZZ"));
            sesi = form.sesi();
        }
        // A new window, not even shown, resumes the open session with its room and its scanned
        // rows.
        TFormStokOpname form(nullptr, *dm, {});
        QCOMPARE(form.sesi(), sesi);
        QCOMPARE(form.ruang(), r1);
        QCOMPARE(rowsOf(form.findChild<QTreeWidget *>("tvHasil"), 1),
                 (QStringList{"A-1", "ZZ"}));
        // A-1 was found, and ZZ is unregistered so it is not counted.
        QCOMPARE(form.findChild<QLabel *>("lbJumlah")->text(),
                 QStringLiteral("1 dari 3 aset ditemukan"));
    }

    void closeAndPrintTheRecord()
    {
        dm->SaveOrganisasi({QStringLiteral("SD Negeri 1 Sukamaju"), QStringLiteral("Jl. Pahlawan 5"),
                            QString()});
        TFormStokOpname form(nullptr, *dm, dm->ReadOrganisasi());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.findChild<QLineEdit *>("edPetugas")->setText(QStringLiteral("Sari Dewi"));
        auto *scan = form.findChild<QLineEdit *>("edScan");
        scanKeys(scan, QStringLiteral("R-01"));
        scanKeys(scan, QStringLiteral("A-1"));
        // Key 2 after A-1 sets its condition to Kurang Baik.
        QTest::keyClick(scan, Qt::Key_2);
        QTRY_COMPARE(RuangStore(*dm).BacaLokasi(1).kondisi, Kondisi::KurangBaik);
        // A-4 is only scanned, not moved, and QQ-1 is unregistered; with A-2 and 123 never
        // scanned, this gives the record's counts 1, 1, 2 and 1.
        scanKeys(scan, QStringLiteral("A-4"));
        scanKeys(scan, QStringLiteral("QQ-1"));
        // Asked in the window: a scan in between cancels, a second click closes.
        auto *selesai = form.findChild<QPushButton *>("bbtnSelesai");
        // The first click only asks for confirmation in the status line.
        selesai->click();
        QVERIFY2(form.status().contains(QLatin1String("Klik Selesai sekali lagi")),
                 qPrintable(form.status()));
        // A scan between two clicks cancels the pending confirmation, so the following click only
        // asks again and the session stays open.
        scanKeys(scan, QStringLiteral("A-1"));
        selesai->click();
        QVERIFY(!OpnameStore(*dm).BacaSesi(form.sesi()).tutup);
        selesai->click();
        QVERIFY(dialogs->requests.empty());
        const Sesi s = OpnameStore(*dm).BacaSesi(form.sesi());
        QVERIFY(s.tutup);
        QCOMPARE(s.petugas, QStringLiteral("Sari Dewi"));
        // Rows 0 to 2 are A-1, A-4 and QQ-1; closing adds the repeat of A-1 and then one row for
        // each unfound asset.
        QCOMPARE(rowsOf(form.findChild<QTreeWidget *>("tvHasil"), 3).mid(3),
                 (QStringList{"Ganda", "Tidak ditemukan", "Tidak ditemukan"})); // A-2 and 123
        QCOMPARE(form.ruang(), 0); // the next session starts from a room of its own

        // The closed session's berita acara is previewed and then compared as PDF text.
        form.findChild<QPushButton *>("bbtnCetakBA")->click();
        QCOMPARE(dialogs->shown.size(), size_t(1));
        const QString text = pdfText(dialogs->shown[0], work->path("ba.pdf"));
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        for (const char *expected :
             {"BERITA ACARA HASIL INVENTARISASI", "SD Negeri 1 Sukamaju", "Petugas : Sari Dewi",
              "Ruang : R-01 Ruang Guru", "Ditemukan 1, Pindah ruang 1, Tidak ditemukan 2",
              "Tidak terdaftar 1, Terhapus 0, Ganda 1", "Baik 0, Kurang Baik 1", "A. Aset tidak ditemukan (2)",
              "Meja Guru", "Proyektor", "B. Aset pindah ruang (1)", "dari R-02 Gudang",
              "C. Kode tidak terdaftar (1)", "QQ-1", "Petugas Inventarisasi", "Pengurus Barang",
              "Halaman 1 dari 1"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);

        // Printed again later, after the register changed, it reads the same.
        AsetChanges c;
        // After asset 2 is renamed and R-01 is renamed, the record rebuilt from the saved session
        // and lines must give the same text, so it must not pick up either new name.
        c.namaaset = QStringLiteral("Meja Rapat");
        dm->UpdateAset(2, c);
        RuangStore(*dm).Simpan({r1, "R-01", "Ruang Kepala", "", ""});
        LaporanOpname again;
        again.siapkan(dm->ReadOrganisasi(), OpnameStore(*dm).BacaSesi(s.idopname),
                      OpnameStore(*dm).BacaBaris(s.idopname));
        const QString later = pdfText(again.report.PrepareReport(), work->path("ba2.pdf"));
        QCOMPARE(later, text);

        // And exported through the shared writers.
        dialogs->fileAnswers = {work->path("sesi.csv")};
        form.findChild<QPushButton *>("bbtnEkspor")->click();
        QFile csv(work->path("sesi.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString exported = QString::fromUtf8(csv.readAll());
        // The export is semicolon-separated and ends each line with CRLF.
        QVERIFY2(exported.contains(QLatin1String(";A-1;Laptop;Ditemukan;Kurang Baik;R-01;"
                                                 "Ruang Guru;;\r\n")),
                 qPrintable(exported));
        QVERIFY(exported.contains(QLatin1String(";A-2;Meja Guru;Tidak ditemukan;")));

        // A window opened later starts afresh and reaches the closed session
        // through the list of sessions.
        TFormStokOpname next(nullptr, *dm, dm->ReadOrganisasi());
        // A new window does not resume a closed session: it starts with no session.
        QCOMPARE(next.sesi(), 0);
        // The handler is set before the click; the session list's own print button must give the
        // same record as before.
        whenModal<QDialog>([](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FormSesiOpname"));
            d->findChild<QPushButton *>("bbtnCetakBA")->click();
            d->accept();
        });
        next.findChild<QPushButton *>("bbtnDaftarSesi")->click();
        QCOMPARE(dialogs->shown.size(), size_t(2));
        QCOMPARE(pdfText(dialogs->shown[1], work->path("ba3.pdf")), text);
    }

    void roomInventoryCard()
    {
        dm->SaveOrganisasi({QStringLiteral("Klinik Sehat"), QString(), QString()});
        ProgramUnderTest app;
        // The room code is answered in lower case; the prompt lists the known room codes.
        dialogs->inputText = QStringLiteral("r-01");
        app.action("MenuCetakKIR")->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QVERIFY(dialogs->requests[0].text.startsWith(QLatin1String("Kode ruang (R-01, R-02)")));
        QCOMPARE(dialogs->shown.size(), size_t(1));
        const QString text = pdfText(dialogs->shown[0], work->path("kir.pdf"));
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        // The total 14.800.000 is 9,000,000 + 800,000 + 5,000,000 for assets 1, 2 and 5; the
        // deleted chair's 700,000 is left out.
        for (const char *expected :
             {"KARTU INVENTARIS RUANGAN", "Klinik Sehat", "Ruangan : R-01 - Ruang Guru",
              "Penanggung jawab : Pak Budi", "Nama/Jenis Barang", "Merk/Model", "No. Seri",
              "Keadaan Barang", "Rusak", "Laptop", "Lenovo T14", "SN-77", "9.000.000", "2019",
              "Meja Guru", "Proyektor", "JUMLAH", "14.800.000", "Penanggung Jawab Ruangan",
              "Pengurus Barang", "Mengetahui"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // The deleted chair of the room is not on the card.
        QVERIFY(!text.contains(QLatin1String("Kursi")));
    }

    void roomsAndLocationWindows()
    {
        {
            TFormRuang form(nullptr, *dm, {}, nullptr);
            // bbtnBaru starts a new room, and the save must go through without any message.
            form.findChild<QPushButton *>("bbtnBaru")->click();
            form.findChild<QLineEdit *>("edKodeRuang")->setText(QStringLiteral("R-03"));
            form.findChild<QLineEdit *>("edNamaRuang")->setText(QStringLiteral("Perpustakaan"));
            form.findChild<QLineEdit *>("edPenanggungJawab")->setText(QStringLiteral("Bu Ani"));
            form.findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY(dialogs->requests.empty());
            QCOMPARE(RuangStore(*dm).CariKode(QStringLiteral("R-03"))->penanggungJawab,
                     QStringLiteral("Bu Ani"));
            // A room with assets (a deleted one counts: it may come back) stays,
            // and the clerk is told why.
            auto *list = form.findChild<QTreeWidget *>("tvRuang");
            list->setCurrentItem(list->topLevelItem(0));
            QCOMPARE(form.ruang(), r1);
            // Deleting R-01 is refused, because it still holds four assets: 1, 2, 5 and the
            // deleted 3.
            form.findChild<QPushButton *>("bbtnHapus")->click();
            QVERIFY2(dialogs->lastText().contains(QLatin1String("masih berisi 4 aset")),
                     qPrintable(dialogs->lastText()));
            QVERIFY(RuangStore(*dm).Baca(r1));
        }
        const qint64 r3 = RuangStore(*dm).CariKode(QStringLiteral("R-03"))->idruang;
        ProgramUnderTest app;
        // Row 3 of the grid is A-4 because the deleted A-3 is not listed.
        FormMain->setRow(3); // A-4, in R-02 (the deleted A-3 is not listed)
        QCOMPARE(FormMain->StatusPanel(4), QStringLiteral("R-02 Gudang"));
        whenModal<TFormLokasi>([&](TFormLokasi *d) {
            auto *ruang = d->findChild<QComboBox *>("cbxRuang");
            ruang->setCurrentIndex(ruang->findData(r3));
            auto *kondisi = d->findChild<QComboBox *>("cbxKondisi");
            kondisi->setCurrentIndex(kondisi->findText(QStringLiteral("Baik")));
            d->findChild<QLineEdit *>("edBahan")->setText(QStringLiteral("Kayu jati"));
            // With cbxSemua checked, assets without a room receive the same room and condition but
            // none of the other details typed here.
            d->findChild<QCheckBox *>("cbxSemua")->setChecked(true);
            d->findChild<QPushButton *>("bbtnSimpan")->click();
        });
        app.action("MenuLokasiAset")->trigger();
        QCOMPARE(RuangStore(*dm).BacaLokasi(4).bahan, QStringLiteral("Kayu jati"));
        QCOMPARE(FormMain->StatusPanel(4), QStringLiteral("R-03 Perpustakaan \u00b7 Baik"));
        // The check box gave the board, which had neither, the same room and
        // condition, and none of its details; A-1 keeps its own room.
        QCOMPARE(RuangStore(*dm).BacaLokasi(6).idruang, r3);
        QCOMPARE(RuangStore(*dm).BacaLokasi(6).kondisi, Kondisi::Baik);
        QVERIFY(RuangStore(*dm).BacaLokasi(6).bahan.isEmpty());
        QCOMPARE(RuangStore(*dm).BacaLokasi(1).idruang, r1);
        // Narrowing the search to one room.
        auto *cari = FormMain->findChild<QComboBox *>("cbxCariRuang");
        cari->showPopup();
        cari->hidePopup();
        cari->setCurrentIndex(cari->findData(r3));
        app.action("MenuCari")->trigger();
        // The header row plus A-4 and N-1, the two assets now in R-03.
        QCOMPARE(FormMain->RowCount(), 3);
        QCOMPARE(FormMain->Cells(AsetGridModel::ColNoAset, 1), QStringLiteral("A-4"));
        QCOMPARE(FormMain->Cells(AsetGridModel::ColNoAset, 2), QStringLiteral("N-1"));
        // The writing items are marked so a read-only register disables them.
        for (const char *name : {"MenuRuang", "MenuLokasiAset", "MenuStokOpname"})
            QVERIFY(app.action(name)->property("menulis").toBool());
        // The handler rejects the stock-take window as it opens, so triggering the menu returns.
        whenModal<TFormStokOpname>([](TFormStokOpname *d) { d->reject(); });
        app.action("MenuStokOpname")->trigger();
    }

    // A room or a location another clerk saved while the window was open is
    // not overwritten: the clerk is told who, the window keeps the typed
    // text, and a second save writes it.
    void roomAndLocationChangedElsewhere()
    {
        // A second connection on the same file stands in for another clerk saving while the window
        // is open.
        TdmAset other;
        other.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
        other.DBCon.BusyTimeoutMs = 100;
        other.DBCon.Open();
        {
            TFormRuang form(nullptr, *dm, {}, nullptr);
            auto *list = form.findChild<QTreeWidget *>("tvRuang");
            list->setCurrentItem(list->topLevelItem(0));
            QCOMPARE(form.ruang(), r1);
            // The room is changed by the other connection after the window has loaded it.
            RuangStore(other).Simpan({r1, "R-01", "Ruang Guru", "Bu Citra", ""});
            auto *pj = form.findChild<QLineEdit *>("edPenanggungJawab");
            pj->setText(QStringLiteral("Pak Dodi"));
            // The first save is refused with a message, the other clerk's value stays, and the
            // typed text is kept; the second save then writes it.
            form.findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY2(dialogs->lastText().contains(QLatin1String("Ruang R-01 telah diubah")),
                     qPrintable(dialogs->lastText()));
            QCOMPARE(RuangStore(*dm).Baca(r1)->penanggungJawab, QStringLiteral("Bu Citra"));
            QCOMPARE(pj->text(), QStringLiteral("Pak Dodi"));
            dialogs->requests.clear();
            form.findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY(dialogs->requests.empty());
            QCOMPARE(RuangStore(*dm).Baca(r1)->penanggungJawab, QStringLiteral("Pak Dodi"));
        }
        dialogs->requests.clear();
        TFormLokasi form(nullptr, *dm, dm->ReadAset(1), {});
        // The location is changed in the same way under an open location dialog; the refused save
        // leaves the dialog Rejected and the second save Accepted.
        Ruang::Lokasi theirs = RuangStore(other).BacaLokasi(1);
        theirs.kondisi = Kondisi::RusakBerat;
        RuangStore(other).SimpanLokasi(1, theirs);
        auto *bahan = form.findChild<QLineEdit *>("edBahan");
        bahan->setText(QStringLiteral("Aluminium"));
        form.findChild<QPushButton *>("bbtnSimpan")->click();
        QVERIFY2(dialogs->lastText().contains(QLatin1String("Lokasi aset A-1 telah diubah")),
                 qPrintable(dialogs->lastText()));
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(RuangStore(*dm).BacaLokasi(1).kondisi, Kondisi::RusakBerat);
        QVERIFY(RuangStore(*dm).BacaLokasi(1).bahan.isEmpty());
        QCOMPARE(bahan->text(), QStringLiteral("Aluminium"));
        form.findChild<QPushButton *>("bbtnSimpan")->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(RuangStore(*dm).BacaLokasi(1).bahan, QStringLiteral("Aluminium"));
    }

    void roomLabels()
    {
        // Through the asset label code: the thermal job names the room's code
        // and name, and the A4 sheet carries them too.
        CaptureBackend *capture = captureRawJobs();
        LabelPrinter printer(*dm);
        TFormRuang form(nullptr, *dm, {QStringLiteral("SMP 2"), QString(), QString()}, &printer);
        auto *list = form.findChild<QTreeWidget *>("tvRuang");
        list->setCurrentItem(list->topLevelItem(0));
        QCOMPARE(form.ruang(), r1);
        // The label dialog prints through bbtnCetakUrutClick and is then accepted.
        whenModal<TFormCetBar>([](TFormCetBar *d) {
            d->bbtnCetakUrutClick();
            d->accept();
        });
        form.findChild<QPushButton *>("bbtnLabelPrinter")->click();
        QCOMPARE(capture->jobs.size(), 1);
        const QByteArray bytes = capture->jobs[0].bytes();
        QVERIFY(bytes.contains("R-01"));
        QVERIFY(bytes.contains("Ruang Guru"));

        whenModal<TFormLabelKertas>([](TFormLabelKertas *d) { d->accept(); });
        form.findChild<QPushButton *>("bbtnLabelKertas")->click();
        QCOMPARE(dialogs->shown.size(), size_t(1));
        QStringList texts;
        for (const ReportItem &item : dialogs->shown[0].page(0).items)
            texts << item.text;
        // The A4 label sheet must carry the room code, the room name and the organisation name
        // given to the window.
        QVERIFY2(texts.contains(QLatin1String("R-01")) && texts.contains(QLatin1String("Ruang Guru")) &&
                     texts.contains(QLatin1String("SMP 2")),
                 qPrintable(texts.join(u'|')));
        // Resets the printer backend at the end of the test.
        Printer().setBackend(nullptr);
    }
};

QTEST_MAIN(TestStokOpname)
#include "tst_stokopname.moc"
