/*
 * Drives the asset program's fiscal settings dialog, its disposal form and the yearly fiscal list
 * through the main window's menus, using a four-row asset table and recorded message boxes. Each
 * test starts from init, which makes a work folder and a DialogRecorder, copies the report
 * template in and fills the asset table; cleanup drops both. The recorder answers every message,
 * input and file request from inputText, yes, reply and fileAnswers, and it keeps each preview in
 * shown. withDialog selects a grid row, registers a handler for the next modal dialog and then
 * triggers the menu, so the assertions run while that dialog is open. Settings are often written
 * first through a separate TdmAset on the same database file, and read back afterwards through
 * FiskalStore on dmAset.
 */
#include "fixture.h"
#include "modaldialog.h"

#include "app/laporanfiskal.h"
#include "core/fiskalstore.h"
#include "core/formats.h"
#include "core/riwayat.h"
#include "core/schema.h"
#include "report/report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

#include <functional>

using namespace Fiskal;

// Fiscal settings of an asset and the yearly fiscal list, from the menus.
class TestFiskalWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkFolder> work;
    // Rebuilt in each init. Tests check its requests, notices, files and texts, and set its
    // answers through inputText, yes, reply and fileAnswers before triggering a menu.
    std::unique_ptr<DialogRecorder> dialogs;
    // Each report the program prepared for preview, appended by the onShow hook set in init. It
    // stays empty when a command stops before previewing, which several tests assert.
    std::vector<PreparedReport> shown;

    // Rows 1, 2 and 4 have status "1" and are listed. Row 3 has status "0", so the grid, the
    // fiscal lists and apply-to-all all pass it over. The purchase date is a number for rows 1 and
    // 3 and an ISO string for rows 2 and 4; the dialog shows 07/2019 and 01/2020 for the first
    // two, so it reads both forms.
    static void fillTable()
    {
        auto raw = openRaw();
        createAsetTable(raw);
        addRow(raw, 1, "Budi", "LAP-1", 2458666.5, "Laptop", 100000000, "S1", "",
               "1"); // 2019-07-02
        // The truck, 80,000,000 from January 2020. It has no fiscal settings unless a test saves
        // some, which makes it the "1 aset" without data in the yearly list tests.
        addRow(raw, 2, "Ani", "TRK-2", QStringLiteral("2020-01-15"), "Truk", 80000000, "S2", "",
               "1");
        addRow(raw, 3, "Citra", "M-3", 2458484.5, "Meja", 700000, "S3", "", "0"); // deleted
        // The building, 2,000,000,000 from March 2021. This row gives the 100,000,000 a year in
        // the 2022 list and the 40-year schedule in buildingLife.
        addRow(raw, 4, "Dodi", "GD-4", QStringLiteral("2021-03-01"), "Gedung", 2000000000, "S4", "",
               "1");
    }

    // Opens "Data Fiskal Aset..." on grid row `row` and runs `body` on the
    // dialog while it is shown; the dialog is closed afterwards if still open.
    static void withDialog(ProgramUnderTest &app, int row, std::function<void(QDialog *)> body)
    {
        // Row 1 is the laptop, 2 the truck and 3 the building, because the deleted row 3 is not
        // listed.
        FormMain->setRow(row);
        bool ran = false;
        // The handler must be registered before the trigger, because the menu runs the dialog
        // modally and trigger returns only after it closes. Rejecting a dialog that body left open
        // is what lets trigger return at all.
        whenModal<QDialog>([&](QDialog *dialog) {
            ran = true;
            body(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        app.action("MenuDataFiskal")->trigger();
        // Fails when no modal dialog appeared, for instance when the menu gave a warning instead.
        QVERIFY(ran);
    }

    // Turns the schedule grid into "year:value" strings, with the year taken from column 0. An
    // empty grid gives an empty list, which is how tests assert that no schedule is shown.
    static QStringList column(QDialog *d, int c)
    {
        auto *grid = d->findChild<QTableWidget *>("sgridJadwal");
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, 0)->text() + u':' + grid->item(r, c)->text();
        return out;
    }

    // Walks every page in order and gathers the text of each item whose name matches without
    // regard to case. A band printed once per row therefore yields one entry per row, in print
    // order.
    static QStringList texts(const PreparedReport &report, const QString &name)
    {
        QStringList out;
        for (int p = 0; p < report.pageCount(); ++p)
            for (const ReportItem &item : report.page(p).items)
                if (item.name.compare(name, Qt::CaseInsensitive) == 0)
                    out << item.text;
        return out;
    }

private slots:
    void init()
    {
        work = std::make_unique<WorkFolder>();
        dialogs = std::make_unique<DialogRecorder>();
        shown.clear();
        // Captures the prepared report rather than showing it, so tests can read item texts and no
        // preview window blocks the run.
        dialogs->onShow = [this](const QString &, const PreparedReport &prepared) {
            shown.push_back(prepared);
        };
        // The fiscal list needs this template in the work folder.
        // missingTemplateIsReportedBeforeAnything deletes the copy to test that failure.
        QVERIFY(QFile::copy(QStringLiteral(KORVAT_TEMPLATE_DIR "/rptfiskal.lrf"),
                            work->path(QStringLiteral("rptfiskal.lrf"))));
        fillTable();
    }
    void cleanup()
    {
        // Resetting the recorder here means the next init starts with no recorded requests and
        // default answers.
        dialogs.reset();
        work.reset();
    }

    void dialogOffersTheGroupsAndStartsAtPurchase()
    {
        ProgramUnderTest app;
        // Row 1 is the laptop: 100,000,000, bought July 2019.
        withDialog(app, 1, [](QDialog *d) {
            auto *kelompok = d->findChild<QComboBox *>("cbxKelompok");
            QStringList items;
            for (int i = 0; i < kelompok->count(); ++i)
                items << kelompok->itemText(i);
            QCOMPARE(items, (QStringList{"Kelompok 1", "Kelompok 2", "Kelompok 3", "Kelompok 4",
                                         "Bangunan Permanen", "Bangunan Tidak Permanen",
                                         "Tidak Disusutkan"}));
            auto *metode = d->findChild<QComboBox *>("cbxMetode");
            QCOMPARE(metode->itemText(0), QStringLiteral("Garis Lurus"));
            QCOMPARE(metode->itemText(1), QStringLiteral("Saldo Menurun"));
            auto *mulai = d->findChild<QDateEdit *>("edMulai");
            // The start month defaults to the purchase month.
            QCOMPARE(mulai->text(), QStringLiteral("07/2019"));
            QVERIFY(d->findChild<QCheckBox *>("cbxSemua"));
            QVERIFY(d->findChild<QPushButton *>("bbtnSimpan"));
            // No group is chosen for the clerk: no schedule until one is.
            QCOMPARE(kelompok->currentIndex(), -1);
            QCOMPARE(column(d, 2), QStringList());
            kelompok->setCurrentIndex(0);
            // Kelompok 1 straight line writes off 25,000,000 a year. July to December 2019 is 6
            // months, so 25,000,000 × 6 / 12 = 12,500,000. The remaining 12,500,000 falls in 2023,
            // and the five rows add up to 100,000,000.
            QCOMPARE(column(d, 2),
                     (QStringList{"2019:12.500.000", "2020:25.000.000", "2021:25.000.000",
                                  "2022:25.000.000", "2023:12.500.000"}));
        });
    }

    void scheduleFollowsEveryChange_data()
    {
        // Indexes into cbxKelompok and cbxMetode, in the item order checked in
        // dialogOffersTheGroupsAndStartsAtPurchase.
        QTest::addColumn<int>("kelompok");
        QTest::addColumn<int>("metode");
        QTest::addColumn<QDate>("mulai");
        QTest::addColumn<QStringList>("penyusutan");
        QTest::addColumn<bool>("saldoMenurunBoleh");
        // Declining balance at 50% a year, with 6 months in 2019: 100,000,000 × 50% × 6/12 =
        // 25,000,000. Then 75,000,000 × 50% = 37,500,000, then 18,750,000 and 9,375,000. In 2023
        // the whole remaining 9,375,000 is written off rather than half of it.
        QTest::newRow("declining balance")
            << 0 << 1 << QDate(2019, 7, 1)
            << QStringList{"2019:25.000.000", "2020:37.500.000", "2021:18.750.000",
                           "2022:9.375.000", "2023:9.375.000"}
            << true;
        // One month of 2019: 25,000,000 / 12 ≈ 2,083,333. The 11 months left over move into 2023:
        // 25,000,000 × 11/12 ≈ 22,916,667.
        QTest::newRow("start month moved to December")
            << 0 << 0 << QDate(2019, 12, 1)
            << QStringList{"2019:2.083.333", "2020:25.000.000", "2021:25.000.000",
                           "2022:25.000.000", "2023:22.916.667"}
            << true;
        // Index 5 is "Bangunan Tidak Permanen". Declining balance is disabled for it, and the
        // schedule is straight line at 10,000,000 a year. Half-years at both ends make 2019
        // through 2029.
        QTest::newRow("building falls back to straight line")
            << 5 << 1 << QDate(2019, 7, 1)
            << QStringList{"2019:5.000.000",  "2020:10.000.000", "2021:10.000.000",
                           "2022:10.000.000", "2023:10.000.000", "2024:10.000.000",
                           "2025:10.000.000", "2026:10.000.000", "2027:10.000.000",
                           "2028:10.000.000", "2029:5.000.000"}
            << false;
        // Index 6, "Tidak Disusutkan", has no schedule at all, and declining balance is disabled.
        QTest::newRow("land has no schedule")
            << 6 << 1 << QDate(2019, 7, 1) << QStringList{} << false;
    }
    void scheduleFollowsEveryChange()
    {
        QFETCH(int, kelompok);
        QFETCH(int, metode);
        QFETCH(QDate, mulai);
        QFETCH(QStringList, penyusutan);
        QFETCH(bool, saldoMenurunBoleh);
        ProgramUnderTest app;
        withDialog(app, 1, [&](QDialog *d) {
            auto *cbxMetode = d->findChild<QComboBox *>("cbxMetode");
            // The method is set before the group, so choosing a group that forbids declining
            // balance must also reset the method that is already chosen.
            cbxMetode->setCurrentIndex(metode);
            d->findChild<QDateEdit *>("edMulai")->setDate(mulai);
            d->findChild<QComboBox *>("cbxKelompok")->setCurrentIndex(kelompok);
            QCOMPARE(column(d, 2), penyusutan);
            const auto *model = qobject_cast<QStandardItemModel *>(cbxMetode->model());
            // The forbidden method stays in the list but as a disabled model item, so indexes keep
            // their meaning.
            QCOMPARE(model->item(1)->isEnabled(), saldoMenurunBoleh);
            // The method falls back to 0, straight line, only when declining balance is not
            // allowed.
            QCOMPARE(cbxMetode->currentIndex(), saldoMenurunBoleh ? metode : 0);
        });
    }

    void savedSettingsSurviveARestartAndLeaveAsetAlone()
    {
        // Snapshot of the asset table. Saving fiscal settings must not touch it.
        const QStringList before = asetDump();
        {
            ProgramUnderTest app;
            // Row 2 is the truck, bought January 2020.
            withDialog(app, 2, [](QDialog *d) {
                QCOMPARE(d->findChild<QDateEdit *>("edMulai")->text(), QStringLiteral("01/2020"));
                d->findChild<QComboBox *>("cbxKelompok")->setCurrentIndex(1);
                d->findChild<QComboBox *>("cbxMetode")->setCurrentIndex(1);
                // At 25% a year, declining balance leaves 80,000,000 × 0.75^7 ≈ 10,678,711 after
                // seven years. The last year, 2027, writes off all of that remainder.
                QCOMPARE(column(d, 2).last(), QStringLiteral("2027:10.678.711"));
                d->findChild<QPushButton *>("bbtnSimpan")->click();
                QVERIFY(!d->isVisible());
            });
        }
        // A successful save shows no message box at all. On failure, the recorded text is printed.
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QCOMPARE(asetDump(), before);

        // A new ProgramUnderTest rereads the settings from the database, standing in for a
        // restart.
        ProgramUnderTest app;
        withDialog(app, 2, [](QDialog *d) {
            QCOMPARE(d->findChild<QComboBox *>("cbxKelompok")->currentText(),
                     QStringLiteral("Kelompok 2"));
            QCOMPARE(d->findChild<QComboBox *>("cbxMetode")->currentText(),
                     QStringLiteral("Saldo Menurun"));
            QCOMPARE(d->findChild<QDateEdit *>("edMulai")->text(), QStringLiteral("01/2020"));
        });
        withDialog(app, 1, [](QDialog *d) { // the other asset is still without settings
            QCOMPARE(d->findChild<QComboBox *>("cbxKelompok")->currentIndex(), -1);
        });
    }

    // Settings another clerk saved while the window was open are not
    // overwritten: the clerk is told who, the window stays with their
    // choice, and a second save writes it.
    void settingsChangedElsewhereAreNotOverwritten()
    {
        ProgramUnderTest app;
        // The other TdmAset opens the same database file while this dialog is open, acting as a
        // second clerk.
        withDialog(app, 2, [this](QDialog *d) {
            TdmAset other;
            other.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            other.DBCon.Open();
            const Pengaturan theirs{Kelompok::Kelompok1, Metode::GarisLurus, 1, 2020};
            FiskalStore(other).Simpan(2, theirs);
            auto *kelompok = d->findChild<QComboBox *>("cbxKelompok");
            kelompok->setCurrentIndex(1);
            d->findChild<QComboBox *>("cbxMetode")->setCurrentIndex(1);
            d->findChild<QPushButton *>("bbtnSimpan")->click();
            // The first save is refused because the stored row changed after the dialog read it.
            // The dialog stays open.
            QVERIFY(d->isVisible());
            QVERIFY2(dialogs->lastText().contains(
                         QLatin1String("Pengaturan fiskal aset TRK-2 telah diubah")),
                     qPrintable(dialogs->lastText()));
            QVERIFY2(dialogs->lastText().contains(QLatin1String("oleh ")),
                     qPrintable(dialogs->lastText()));
            // The other clerk's settings are still stored unchanged.
            QCOMPARE(*FiskalStore(other).Baca(2), theirs);
            QCOMPARE(kelompok->currentText(), QStringLiteral("Kelompok 2"));
            // The second save is accepted, so the conflict check compares against what the dialog
            // last saw. It does not refuse every save after a conflict.
            d->findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY(!d->isVisible());
            QCOMPARE(FiskalStore(other).Baca(2)->kelompok, Kelompok::Kelompok2);
        });
    }

    // Stored settings the dialog cannot show as they are: it says what is
    // wrong, chooses nothing itself, and saves only what the clerk then chose.
    void unusableStoredSettingsAreNamedNotReplaced_data()
    {
        // Pasted as raw SQL values, so the row can hold what the dialog would never write.
        QTest::addColumn<QString>("values"); // kelompok, metode, bulanmulai, tahunmulai
        QTest::addColumn<QString>("reason");
        QTest::newRow("month -5") << "'K1', 'GL', -5, 2020"
                                  << "Bulan mulai tersimpan -5";
        QTest::newRow("month 13") << "'K1', 'GL', 13, 2020"
                                  << "Bulan mulai tersimpan 13";
        // 4294967297 − 2^32 (4294967296) = 1. The note must still show the full stored value, so
        // the value is not truncated to 32 bits before it is checked.
        QTest::newRow("month that wraps to 1 in 32 bits") << "'K1', 'GL', 4294967297, 2020"
                                                          << "Bulan mulai tersimpan 4294967297";
        QTest::newRow("year 10000") << "'K1', 'GL', 1, 10000"
                                    << "Tahun mulai tersimpan 10000";
        // 4294969316 − 4294967296 = 2020, a year that would look valid if truncated.
        QTest::newRow("year that wraps to 2020 in 32 bits") << "'K1', 'GL', 1, 4294969316"
                                                            << "Tahun mulai tersimpan 4294969316";
        // 'BP' with 'SM' is a permanent building with declining balance, which the group forbids.
        QTest::newRow("method the group does not allow") << "'BP', 'SM', 1, 2020"
                                                         << "Metode Saldo Menurun tidak boleh";
        QTest::newRow("unknown group") << "'K9', 'GL', 1, 2020"
                                       << "Kode kelompok fiskal \"K9\"";
    }
    void unusableStoredSettingsAreNamedNotReplaced()
    {
        QFETCH(QString, values);
        QFETCH(QString, reason);
        {
            // The table is created here because fillTable creates only the asset table. The row is
            // written before the program starts, so the dialog reads it on open.
            auto raw = openRaw();
            raw.exec(Schema::createStatement(Schema::AsetFiskal));
            raw.exec(("insert into asetfiskal (noidx, kelompok, metode, bulanmulai, tahunmulai) "
                      "values (1, " +
                      values + ")")
                         .toStdString());
        }
        const auto stored = [] {
            auto raw = openRaw();
            // Reads the stored row back as one string, for example "K2GL7/2019". That lets the
            // test see whether any column changed.
            SQLite::Statement st(raw, "select kelompok || metode || bulanmulai || '/' || "
                                      "tahunmulai from asetfiskal where noidx = 1");
            return st.executeStep() ? QString::fromStdString(st.getColumn(0).getString())
                                    : QString();
        };
        const QString before = stored();
        ProgramUnderTest app;
        withDialog(app, 1, [&](QDialog *d) {
            auto *kelompok = d->findChild<QComboBox *>("cbxKelompok");
            auto *metode = d->findChild<QComboBox *>("cbxMetode");
            auto *mulai = d->findChild<QDateEdit *>("edMulai");
            auto *simpan = d->findChild<QPushButton *>("bbtnSimpan");
            const QString note = d->findChild<QLabel *>("lbCatatan")->text();
            QVERIFY2(note.contains(reason), qPrintable(note));
            QCOMPARE(kelompok->currentIndex(), -1);
            QCOMPARE(metode->currentIndex(), -1);
            QCOMPARE(mulai->text(), QStringLiteral("--/----"));
            QCOMPARE(d->findChild<QTableWidget *>("sgridJadwal")->rowCount(), 0);
            // Save stays disabled while the group, method or month is unset. The click below
            // checks that it also writes nothing.
            QVERIFY(!simpan->isEnabled());
            simpan->click();
            QVERIFY(d->isVisible());
            QCOMPARE(stored(), before);

            kelompok->setCurrentIndex(1);
            metode->setCurrentIndex(0);
            // The group and method are chosen, but the start month is still shown as "--/----".
            QVERIFY(!simpan->isEnabled()); // the month is still unchosen
            mulai->setDate(QDate(2019, 7, 1));
            QVERIFY(simpan->isEnabled());
            // Kelompok 2 straight line is 12,500,000 a year on the laptop's 100,000,000; 6 months
            // of 2019 gives 6,250,000.
            QCOMPARE(column(d, 2).first(), QStringLiteral("2019:6.250.000"));
            simpan->click();
            QVERIFY(!d->isVisible());
        });
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QCOMPARE(stored(), QStringLiteral("K2GL7/2019"));
    }

    void applyToEveryListedAssetWithoutSettings()
    {
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            // The building already has settings, so the apply-to-all below must leave them as they
            // are.
            FiskalStore(dm).Simpan(4, {Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021});
        }
        ProgramUnderTest app;
        withDialog(app, 1, [](QDialog *d) {
            d->findChild<QComboBox *>("cbxKelompok")->setCurrentIndex(0);
            d->findChild<QComboBox *>("cbxMetode")->setCurrentIndex(1);
            // Applies the laptop's group and method to every listed asset that has no settings.
            // Each asset gets its own start month.
            d->findChild<QCheckBox *>("cbxSemua")->setChecked(true);
            d->findChild<QPushButton *>("bbtnSimpan")->click();
        });
        FiskalStore store(*dmAset);
        // The truck gets Kelompok 1 declining balance, started at its own purchase month, January
        // 2020.
        QVERIFY((store.Baca(2) ==
                 Pengaturan{Kelompok::Kelompok1, Metode::SaldoMenurun, 1, 2020})); // own month
        QVERIFY((store.Baca(4) ==
                 Pengaturan{Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021})); // kept
        // Asset 3 has status "0", so it gets nothing.
        QVERIFY(!store.Baca(3).has_value()); // deleted, not listed
        // Said without stopping the clerk: how many others got settings.
        QCOMPARE(dialogs->notices.size(), size_t(1));
        QCOMPARE(dialogs->notices[0].first,
                 QStringLiteral("Data fiskal disimpan, juga untuk 1 aset lain"));
    }

    void emptyGridWarns()
    {
        ProgramUnderTest app;
        // Searching for "nothing" leaves the grid empty before the fiscal menu is used.
        FormMain->findChild<QLineEdit *>("edCari")->setText(QStringLiteral("nothing"));
        app.action("MenuCari")->trigger();
        app.action("MenuDataFiskal")->trigger();
        // With no row to act on, the menu gives a warning and opens no dialog.
        QCOMPARE(dialogs->texts(), QStringList{"Silahkan buka atau cari aset untuk memuat data"});
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Warning);
    }

    void yearlyList()
    {
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            dm.SaveOrganisasi({QStringLiteral("PT Maju"), QStringLiteral("Jl. Merdeka 1"),
                               QStringLiteral("NPWP 01.234")});
            FiskalStore(dm).Simpan(1, {Kelompok::Kelompok1, Metode::SaldoMenurun, 7, 2019});
            FiskalStore(dm).Simpan(4, {Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021});
        }
        ProgramUnderTest app;
        // The answer given to the "Tahun Pajak" input request.
        dialogs->inputText = QStringLiteral("2022");
        app.action("MenuCetakFiskal")->trigger();

        // Exactly two requests: the year question, then the information about the asset without
        // settings. Only then comes the preview.
        QCOMPARE(dialogs->requests.size(), size_t(2));
        const Dialogs::Request &ask = dialogs->requests[0];
        QCOMPARE(ask.kind, Dialogs::Kind::Input);
        QCOMPARE(ask.caption, QStringLiteral("Tahun Pajak"));
        // The proposed year is the one before the current year.
        QCOMPARE(ask.defaultText, QString::number(QDate::currentDate().year() - 1));
        // Said before the preview: the truck has no settings yet.
        QCOMPARE(dialogs->requests[1].kind, Dialogs::Kind::Information);
        QVERIFY2(dialogs->requests[1].text.startsWith(
                     QStringLiteral("1 aset belum memiliki data fiskal")),
                 qPrintable(dialogs->requests[1].text));

        QCOMPARE(shown.size(), size_t(1));
        const PreparedReport &report = shown[0];
        QCOMPARE(texts(report, QStringLiteral("memo1")),
                 QStringList{"DAFTAR PENYUSUTAN DAN AMORTISASI FISKAL TAHUN 2022"});
        QCOMPARE(texts(report, QStringLiteral("memo16")), QStringList{"PT Maju"});
        QCOMPARE(texts(report, QStringLiteral("memo18")), QStringList{"NPWP 01.234"});
        QCOMPARE(texts(report, QStringLiteral("isiNama")),
                 (QStringList{"Kelompok 1", "Laptop", "Jumlah Kelompok 1", "Bangunan Permanen",
                              "Gedung", "Jumlah Bangunan Permanen", "Jumlah Seluruhnya",
                              "Belum memiliki data fiskal: 1 aset", "Truk"}));
        // The laptop's 2022 declining balance is 9,375,000. The building is 2,000,000,000 / 20 =
        // 100,000,000. The grand total is 109,375,000. Group header rows and the truck, which has
        // no settings, carry empty amounts.
        QCOMPARE(texts(report, QStringLiteral("isiSusut")),
                 (QStringList{"", "9.375.000", "9.375.000", "", "100.000.000", "100.000.000",
                              "109.375.000", "", ""}));
        // The grand total's opening value is the laptop's 18,750,000 plus the building's
        // 2,000,000,000 less 10 months of 2021 (83,333,333). That gives 1,916,666,667 for the
        // building and 1,935,416,667 in all.
        QCOMPARE(texts(report, QStringLiteral("isiAwal")).at(6), QStringLiteral("1.935.416.667"));
    }

    // The 2021 list printed again after the truck's sale and the
    // building's deletion reads as the one filed.
    void reprintedListIsTheFiledOne()
    {
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            FiskalStore(dm).Simpan(1, {Kelompok::Kelompok1, Metode::SaldoMenurun, 7, 2019});
            FiskalStore(dm).Simpan(2, {Kelompok::Kelompok2, Metode::GarisLurus, 1, 2020});
            FiskalStore(dm).Simpan(4, {Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021});
        }
        // Each print starts a new ProgramUnderTest and clears shown. The list is flattened to
        // "name=text" entries, so two prints can be compared whole. An empty list means nothing
        // was previewed.
        const auto print = [&](const char *tahun) {
            ProgramUnderTest app;
            dialogs->inputText = QString::fromLatin1(tahun);
            shown.clear();
            app.action("MenuCetakFiskal")->trigger();
            QStringList all;
            if (shown.size() == 1)
                for (int p = 0; p < shown[0].pageCount(); ++p)
                    for (const ReportItem &item : shown[0].page(p).items)
                        all << item.name + u'=' + item.text;
            return all;
        };
        const QStringList filed = print("2021");
        QVERIFY(filed.contains(QStringLiteral("isiNama=Truk")));
        QVERIFY(filed.contains(QStringLiteral("isiNama=Gedung")));
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            // The asset's current version is read first, because Lepas takes it along with the
            // disposal.
            AsetVersi versi;
            dm.ReadAset(2, UnreadableDate::Throw, &versi);
            FiskalStore(dm).Lepas(2, {JenisPelepasan::Dijual, QDate(2023, 5, 5), 30000000, {}},
                                  versi, QDate::currentDate());
            dm.DeleteAset(4);
        }
        // The 2021 list must match the first print exactly, even though the truck was sold and the
        // building deleted after it.
        QCOMPARE(print("2021"), filed);
        // The sale is in 2023's list, with its gain: 80,000,000 straight line
        // from January 2020 at 12.5 % leaves 50,000,000 at the start of 2023,
        // less January-April (4 x 833,333.3 = 3,333,333): 46,666,667; sold
        // for 30,000,000, a loss of 16,666,667.
        const QStringList y2023 = print("2023");
        QVERIFY(y2023.contains(QStringLiteral("isiNama=Pelepasan Harta Tahun 2023")));
        QVERIFY(y2023.contains(QStringLiteral("isiAkhir=-16.666.667")));
        QVERIFY(y2023.contains(QStringLiteral("isiAwal=46.666.667")));
    }

    void yearlyListAnswers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("messages");
        // Both commands ask the same year question and reject the same answers before any preview
        // or file chooser.
        for (const char *command : {"MenuCetakFiskal", "MenuEksporFiskal"}) {
            // With ok false the year question is cancelled, so nothing follows.
            QTest::addRow("%s: cancelled", command) << command << false << "2022" << QStringList{};
            QTest::addRow("%s: not a year", command)
                << command << true << "dua ribu"
                << QStringList{"Tahun pajak \"dua ribu\" tidak sah"};
            // 2018 is before the laptop's July 2019, the earliest purchase listed.
            QTest::addRow("%s: before every asset", command)
                << command << true << "2018"
                << QStringList{"Tidak ada aset untuk tahun pajak 2018"};
        }
    }
    void yearlyListAnswers()
    {
        QFETCH(QString, command);
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        ProgramUnderTest app;
        // A file answer is offered, so the test can show that no file chooser was opened and no
        // file was written.
        dialogs->fileAnswers << work->path(QStringLiteral("fiskal.csv"));
        dialogs->yes = ok;
        dialogs->inputText = answer;
        app.action(command.toUtf8().constData())->trigger();
        QCOMPARE(dialogs->requests.at(0).caption, QStringLiteral("Tahun Pajak"));
        // The first request is the year question itself. mid(1) leaves only what followed it.
        QCOMPARE(dialogs->texts().mid(1), messages);
        QVERIFY(shown.empty());
        QVERIFY(dialogs->files.empty());
        QVERIFY(!QFile::exists(work->path(QStringLiteral("fiskal.csv"))));
    }

    void exportFollowsPrintInTheCetakMenu()
    {
        ProgramUnderTest app;
        QAction *print = app.action("MenuCetakFiskal");
        QAction *ekspor = app.action("MenuEksporFiskal");
        QVERIFY(print && ekspor);
        QCOMPARE(ekspor->text().remove(u'&'), QStringLiteral("Ekspor Penyusutan Fiskal..."));
        const QList<QObject *> menus = print->associatedObjects();
        auto *menu = menus.isEmpty() ? nullptr : qobject_cast<QMenu *>(menus.constFirst());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        // value() returns null past the end, so the check also fails when print is the last entry
        // in the menu.
        QCOMPARE(actions.value(actions.indexOf(print) + 1), ekspor);
    }

    // The list of the asked year goes to the chosen file, by its extension.
    void exportWritesTheChosenFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("csv") << "fiskal.csv"
                             << QByteArray("\xEF\xBB\xBF"
                                           "DAFTAR PENYUSUTAN DAN AMORTISASI FISKAL TAHUN 2022\r\n"
                                           "No.;Nama Barang;No. Aset;Bln/Thn Perolehan;");
        QTest::newRow("xlsx") << "fiskal.xlsx" << QByteArray("PK\x03\x04");
        QTest::newRow("chooser cancelled") << "" << QByteArray();
    }
    void exportWritesTheChosenFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            FiskalStore(dm).Simpan(1, {Kelompok::Kelompok1, Metode::SaldoMenurun, 7, 2019});
        }
        ProgramUnderTest app;
        // An empty name leaves fileAnswers empty, which the recorder treats as a cancelled
        // chooser.
        const QString path = name.isEmpty() ? QString() : work->path(name);
        if (!path.isEmpty())
            dialogs->fileAnswers << path;
        dialogs->inputText = QStringLiteral("2022");
        app.action("MenuEksporFiskal")->trigger();

        const std::vector<Dialogs::Request> &asked = dialogs->files;
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0].kind, Dialogs::Kind::SaveFile);
        QCOMPARE(asked[0].caption, QStringLiteral("Ekspor Penyusutan Fiskal"));
        // The proposed file name carries the year and the xlsx extension. The csv case below shows
        // that the extension of the chosen path decides the format.
        QCOMPARE(asked[0].defaultText, QStringLiteral("penyusutan-fiskal-2022.xlsx"));
        QVERIFY(shown.empty());
        if (name.isEmpty()) {
            // When the chooser is cancelled, only the year question was asked: no file is written
            // and no information message follows.
            QCOMPARE(dialogs->requests.size(), size_t(1));
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.startsWith(start), bytes.left(200).constData());
        if (name.endsWith(QLatin1String(".csv"))) {
            // The laptop's 2022 line: opening 18,750,000, depreciation 9,375,000, closing
            // 9,375,000. Amounts are written without thousand separators.
            QVERIFY(bytes.contains("\r\n1;Laptop;LAP-1;07/2019;100000000;Saldo Menurun;18750000;"
                                   "9375000;9375000;\r\n"));
            // Assets without settings close the file, numbered again from 1, with empty fiscal
            // columns. The deleted row 3 is absent.
            QVERIFY(bytes.endsWith("\r\n1;Truk;TRK-2;01/2020;80000000;;;;;\r\n"
                                   "2;Gedung;GD-4;03/2021;2000000000;;;;;\r\n"));
        }
        // The assets without settings are said after the file is written.
        QCOMPARE(dialogs->requests.size(), size_t(2));
        // The information about assets without settings comes after the file is written, and the
        // export never previews.
        QCOMPARE(dialogs->requests[1].kind, Dialogs::Kind::Information);
    }

    // The feed writes amounts itself; they must read as the register's own.
    void feedAmountsReadAsTheRegister_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("three digits") << qint64(999);
        QTest::newRow("four digits") << qint64(1000);
        QTest::newRow("millions") << qint64(1234567);
        QTest::newRow("negative") << qint64(-1234567);
        QTest::newRow("near the limit") << qint64(999999999999999);
    }
    void feedAmountsReadAsTheRegister()
    {
        QFETCH(qint64, value);
        // Runs the feed alone, with no program window, to compare its formatting with
        // Formats::nilai for each value.
        ReportFeed feed(fiskalFeedFields());
        feed.Open();
        BarisDaftar row;
        row.harga = value;
        // A default BarisDaftar as the second row stands for a blank line. Its amount and running
        // number must come out empty, not "0".
        fillFiskalFeed(feed, {row, BarisDaftar{}});
        QCOMPARE(feed.value(0, feed.FieldIndex(QStringLiteral("harga"))),
                 Formats::nilai(double(value)));
        QCOMPARE(feed.value(1, feed.FieldIndex(QStringLiteral("harga"))), QString());
        QCOMPARE(feed.value(1, feed.FieldIndex(QStringLiteral("nourut"))), QString());
    }

    // Saving without a group is refused; the hint names Kelompok 3.
    void noGroupIsChosenForTheClerk()
    {
        ProgramUnderTest app;
        withDialog(app, 1, [&](QDialog *d) {
            // No group is preselected. The hint names Kelompok 3 for this asset, and the clerk
            // still has to choose it.
            QVERIFY(d->findChild<QLabel *>("lbPetunjuk")->text().contains(
                QStringLiteral("termasuk Kelompok 3")));
            // Saving with no group gives a warning and keeps the dialog open, and nothing is
            // stored.
            d->findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY(d->isVisible());
        });
        QCOMPARE(dialogs->texts(), QStringList{"Pilih kelompok harta"});
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Warning);
        QVERIFY(!FiskalStore(*dmAset).Baca(1).has_value());
    }

    // The laptop was bought in July 2019.
    void startBeforePurchaseIsRefused()
    {
        ProgramUnderTest app;
        withDialog(app, 1, [&](QDialog *d) {
            d->findChild<QComboBox *>("cbxKelompok")->setCurrentIndex(0);
            // June 2019 is one month before the laptop's July 2019 purchase.
            d->findChild<QDateEdit *>("edMulai")->setDate(QDate(2019, 6, 1));
            QCOMPARE(d->findChild<QLabel *>("lbCatatan")->text(),
                     QStringLiteral("Bulan mulai penyusutan tidak boleh sebelum bulan pembelian"));
            // The schedule is cleared while the start month is refused.
            QCOMPARE(column(d, 2), QStringList());
            d->findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY(d->isVisible());
        });
        QCOMPARE(dialogs->texts(),
                 QStringList{"Bulan mulai penyusutan tidak boleh sebelum bulan pembelian"});
        QVERIFY(!FiskalStore(*dmAset).Baca(1).has_value());
    }

    // The own life only for permanent buildings; the rate follows it.
    void buildingLife()
    {
        ProgramUnderTest app;
        // Row 3 is the building, because the deleted asset is not listed.
        withDialog(app, 3, [&](QDialog *d) { // Gedung, 2,000,000,000 from March 2021
            auto *masa = d->findChild<QSpinBox *>("edMasaManfaat");
            auto *kelompok = d->findChild<QComboBox *>("cbxKelompok");
            kelompok->setCurrentIndex(0);
            // The useful life can be edited only under Bangunan Permanen, index 4.
            QVERIFY(!masa->isEnabled());
            kelompok->setCurrentIndex(4);
            QVERIFY(masa->isEnabled());
            // It starts at 20 years, and 20 is also the lowest allowed.
            QCOMPARE(masa->value(), 20);
            QCOMPARE(masa->minimum(), 20);
            masa->setValue(40);
            // 2,000,000,000 / 40 = 50,000,000 a year; 10 months of 2021.
            QCOMPARE(column(d, 2).first(), QStringLiteral("2021:41.666.667"));
            QCOMPARE(column(d, 2).at(1), QStringLiteral("2022:50.000.000"));
            // Forty years from March 2021 end in February 2061: 2 months, ≈ 8,333,333. Adding
            // 41,666,667, 39 × 50,000,000 and 8,333,333 gives 2,000,000,000.
            QCOMPARE(column(d, 2).last(), QStringLiteral("2061:8.333.333"));
            d->findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY(!d->isVisible());
        });
        // The chosen life is stored as the fifth field of Pengaturan.
        QVERIFY((FiskalStore(*dmAset).Baca(4) ==
                 Pengaturan{Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021, 40}));
    }

    // Settings of past years change only after the clerk agrees.
    void pastYearsChangeAsksFirst_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("agreed") << true;
        QTest::newRow("declined") << false;
    }
    void pastYearsChangeAsksFirst()
    {
        QFETCH(bool, agree);
        const Pengaturan lama{Kelompok::Kelompok1, Metode::SaldoMenurun, 7, 2019};
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            FiskalStore(dm).Simpan(1, lama);
        }
        ProgramUnderTest app;
        dialogs->yes = agree;
        withDialog(app, 1, [&](QDialog *d) {
            // Only the method changes, from declining balance to straight line, while the 2019
            // start is kept.
            d->findChild<QComboBox *>("cbxMetode")->setCurrentIndex(0);
            d->findChild<QPushButton *>("bbtnSimpan")->click();
            // Agreeing closes the dialog. Declining keeps it open.
            QCOMPARE(d->isVisible(), !agree);
        });
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::Question);
        // The question names the range of tax years from the stored start year.
        QVERIFY2(dialogs->lastText().contains(QStringLiteral("tahun pajak 2019 sampai 2023")),
                 qPrintable(dialogs->lastText()));
        const Pengaturan baru{Kelompok::Kelompok1, Metode::GarisLurus, 7, 2019};
        // The settings change only when the clerk agrees.
        QVERIFY(FiskalStore(*dmAset).Baca(1) == (agree ? baru : lama));
    }

    // Delete of an asset with settings: disposed of, through the form.
    void deleteAsksForTheDisposal()
    {
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            FiskalStore(dm).Simpan(1, {Kelompok::Kelompok1, Metode::GarisLurus, 7, 2019});
        }
        ProgramUnderTest app;
        // Row 1 is the laptop, which has settings, so deleting it leads to the disposal form.
        FormMain->setRow(1);
        bool shown = false;
        whenModal<QDialog>([&](QDialog *d) {
            shown = true;
            QCOMPARE(d->objectName(), QStringLiteral("TFormPelepasan"));
            auto *jenis = d->findChild<QComboBox *>("cbxJenis");
            QStringList items;
            for (int i = 0; i < jenis->count(); ++i)
                items << jenis->itemText(i);
            QCOMPARE(items, (QStringList{"Dijual", "Dibuang/Dimusnahkan", "Hilang", "Dihibahkan",
                                         "Diganti Asuransi"}));
            jenis->setCurrentIndex(0);
            d->findChild<QLineEdit *>("edTanggalLepas")->setText(QStringLiteral("15/06/2022"));
            d->findChild<QLineEdit *>("edHasil")->setText(QStringLiteral("40000000"));
            d->findChild<QLineEdit *>("edCatatan")->setText(QStringLiteral("ke Toko Jaya"));
            // 100,000,000 straight line from July 2019: 2022 starts at
            // 37,500,000; January-May 5 x 2,083,333.3 = 10,416,667; left
            // 27,083,333; sold for 40,000,000: gain 12,916,667.
            QVERIFY2(d->findChild<QLabel *>("lbFiskal")->text().contains(
                         QStringLiteral("nilai sisa buku 27.083.333, hasil 40.000.000, laba "
                                        "12.916.667")),
                     qPrintable(d->findChild<QLabel *>("lbFiskal")->text()));
            d->findChild<QPushButton *>("bbtnSimpan")->click();
        });
        // Deleting asks first, then asks whether the asset was disposed of. The recorder's default
        // yes answers both, which opens TFormPelepasan.
        app.action("MenuHapusData")->trigger();
        QVERIFY(shown);
        QCOMPARE(dialogs->requests.size(), size_t(2)); // the delete, then disposed or not
        QVERIFY(dialogs->requests[1].text.startsWith(QStringLiteral("Aset ini memiliki data fiskal")));
        FiskalStore store(*dmAset);
        const std::optional<Pelepasan> l = store.BacaPelepasan(1);
        QVERIFY(l.has_value());
        QCOMPARE(l->tanggal, QDate(2022, 6, 15));
        QCOMPARE(l->hasil, qint64(40000000));
        QCOMPARE(l->catatan, QStringLiteral("ke Toko Jaya"));
        // The disposal also marks the asset deleted, status "0".
        QCOMPARE(dmAset->ReadAset(1).status, QStringLiteral("0"));

        // Restoring it asks once more and cancels the disposal.
        app.action("MenuTampilAsetTerhapus")->trigger();
        // The deleted-assets view lists the laptop in the first grid row.
        QCOMPARE(FormMain->Cells(0, 1), QStringLiteral("1"));
        // Its schedule ends at the disposal, with the disposal's line.
        withDialog(app, 1, [](QDialog *d) {
            // The schedule stops at 2022. Its last year holds only January to May.
            QCOMPARE(column(d, 2), (QStringList{"2019:12.500.000", "2020:25.000.000",
                                                "2021:25.000.000", "2022:10.416.667"}));
            // Column 3 of the last row holds the book value left at the disposal.
            QCOMPARE(column(d, 3).last(), QStringLiteral("2022:27.083.333"));
            QVERIFY2(d->findChild<QLabel *>("lbCatatan")
                         ->text()
                         .startsWith(QStringLiteral("Dijual 15/06/2022: nilai sisa buku "
                                                    "27.083.333, hasil 40.000.000, laba "
                                                    "12.916.667.")),
                     qPrintable(d->findChild<QLabel *>("lbCatatan")->text()));
        });
        FormMain->setRow(1);
        dialogs->requests.clear();
        // The first restore is declined: the disposal must stay.
        dialogs->yes = false;
        app.action("MenuPulihkanAset")->trigger();
        // Restoring an asset with a disposal asks exactly one question, naming the disposal date.
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QCOMPARE(dialogs->lastText(),
                 QStringLiteral("Aset nomor LAP-1 (Laptop) tercatat dijual pada 15/06/2022. "
                                "Memulihkannya ke daftar aset membatalkan pelepasan itu, juga di "
                                "daftar penyusutan fiskal. Lanjutkan?"));
        QVERIFY(store.BacaPelepasan(1).has_value());
        dialogs->yes = true;
        app.action("MenuPulihkanAset")->trigger();
        // Agreeing removes the disposal and puts the asset back with status "1".
        QVERIFY(!store.BacaPelepasan(1).has_value());
        QCOMPARE(dmAset->ReadAset(1).status, QStringLiteral("1"));
    }

    // Answered "not disposed of": deleted as entered by mistake.
    void deleteAsEnteredByMistake()
    {
        {
            TdmAset dm;
            dm.DBCon.DatabaseName = QStringLiteral("dataast.sdb");
            dm.DBCon.Open();
            FiskalStore(dm).Simpan(1, {Kelompok::Kelompok1, Metode::GarisLurus, 7, 2019});
        }
        ProgramUnderTest app;
        FormMain->setRow(1);
        // Says yes to the delete question and no to "has fiscal data, disposed of?". The asset is
        // then deleted without a disposal.
        dialogs->reply = [](const Dialogs::Request &r) {
            Dialogs::Reply answer;
            answer.yes = !r.text.startsWith(QStringLiteral("Aset ini memiliki data fiskal"));
            return answer;
        };
        app.action("MenuHapusData")->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(2));
        QVERIFY(dialogs->requests[0].text.startsWith(QStringLiteral("Akan menghapus aset nomor")));
        QCOMPARE(dmAset->ReadAset(1).status, QStringLiteral("0"));
        // The asset's first history entry records it as deleted by mistake, not as a plain delete.
        QCOMPARE(Riwayat::forAsset(*dmAset, 1).value(0).aksi,
                 QString::fromLatin1(Riwayat::HapusSalah));
        QVERIFY(!FiskalStore(*dmAset).BacaPelepasan(1).has_value());
    }

    // Without settings the delete stays as it always was: one question.
    void deleteWithoutSettingsAsksOnce()
    {
        ProgramUnderTest app;
        FormMain->setRow(1);
        app.action("MenuHapusData")->trigger();
        // Only the delete question is asked. With no settings there is no disposal question.
        QCOMPARE(dialogs->requests.size(), size_t(1));
        // A plain delete in the asset's history.
        QCOMPARE(Riwayat::forAsset(*dmAset, 1).value(0).aksi, QString::fromLatin1(Riwayat::Hapus));
    }

    void disposalMenu()
    {
        ProgramUnderTest app;
        QAction *menu = app.action("MenuPelepasanAset");
        QVERIFY(menu);
        QCOMPARE(menu->text().remove(u'&'), QStringLiteral("Pelepasan Aset..."));
        // The action carries the "menulis" property set to true.
        QCOMPARE(menu->property("menulis").toBool(), true);
        // A refused date keeps the form open and writes nothing.
        FormMain->setRow(2);
        bool ran = false;
        whenModal<QDialog>([&](QDialog *d) {
            ran = true;
            // Index 1, "Dibuang/Dimusnahkan", disables the proceeds field.
            d->findChild<QComboBox *>("cbxJenis")->setCurrentIndex(1);
            QVERIFY(!d->findChild<QLineEdit *>("edHasil")->isEnabled());
            // 31 February does not exist. The save is refused with one message and the form stays
            // open.
            d->findChild<QLineEdit *>("edTanggalLepas")->setText(QStringLiteral("31/02/2022"));
            d->findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY(d->isVisible());
            d->findChild<QLineEdit *>("edTanggalLepas")->setText(QStringLiteral("01/02/2022"));
            d->findChild<QPushButton *>("bbtnSimpan")->click();
            QVERIFY(!d->isVisible());
        });
        menu->trigger();
        QVERIFY(ran);
        // The one recorded request is the refusal of the bad date. The valid save adds no message.
        QCOMPARE(dialogs->requests.size(), size_t(1));
        QVERIFY(dialogs->requests[0].text.startsWith(
            QStringLiteral("Tanggal pelepasan \"31/02/2022\" tidak sah")));
        const std::optional<Pelepasan> l = FiskalStore(*dmAset).BacaPelepasan(2);
        QVERIFY(l.has_value());
        // The kind chosen by index 1 is stored, and the truck is marked deleted.
        QCOMPARE(l->jenis, JenisPelepasan::Dibuang);
        QCOMPARE(dmAset->ReadAset(2).status, QStringLiteral("0"));
    }

    void missingTemplateIsReportedBeforeAnything()
    {
        ProgramUnderTest app;
        // The template is removed after the program started, so the check happens when the list is
        // requested, not at startup.
        QVERIFY(QFile::remove(work->path(QStringLiteral("rptfiskal.lrf"))));
        dialogs->inputText = QStringLiteral("2022");
        app.action("MenuCetakFiskal")->trigger();
        // The year is asked first, then an error names the missing template, and nothing is
        // previewed.
        QCOMPARE(dialogs->requests.size(), size_t(2));
        QCOMPARE(dialogs->requests[1].kind, Dialogs::Kind::Error);
        QVERIFY(dialogs->lastText().contains(QStringLiteral("rptfiskal.lrf")));
        QVERIFY(shown.empty());
    }
};

// Generates main() so that this class's private slots run as test functions, with init and cleanup
// around each one.
QTEST_MAIN(TestFiskalWindows)
#include "tst_fiskalwindows.moc"
