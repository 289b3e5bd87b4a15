#include "fixture.h"
#include "modaldialog.h"

#include "app/laporanfiskal.h"
#include "core/fiskalstore.h"
#include "core/formats.h"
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
    std::unique_ptr<DialogRecorder> dialogs;
    std::vector<PreparedReport> shown;

    static void fillTable()
    {
        auto raw = openRaw();
        createAsetTable(raw);
        addRow(raw, 1, "Budi", "LAP-1", 2458666.5, "Laptop", 100000000, "S1", "",
               "1"); // 2019-07-02
        addRow(raw, 2, "Ani", "TRK-2", QStringLiteral("2020-01-15"), "Truk", 80000000, "S2", "",
               "1");
        addRow(raw, 3, "Citra", "M-3", 2458484.5, "Meja", 700000, "S3", "", "0"); // deleted
        addRow(raw, 4, "Dodi", "GD-4", QStringLiteral("2021-03-01"), "Gedung", 2000000000, "S4", "",
               "1");
    }

    // Opens "Data Fiskal Aset..." on grid row `row` and runs `body` on the
    // dialog while it is shown; the dialog is closed afterwards if still open.
    static void withDialog(ProgramUnderTest &app, int row, std::function<void(QDialog *)> body)
    {
        FormMain->setRow(row);
        bool ran = false;
        whenModal<QDialog>([&](QDialog *dialog) {
            ran = true;
            body(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        app.action("MenuDataFiskal")->trigger();
        QVERIFY(ran);
    }

    static QStringList column(QDialog *d, int c)
    {
        auto *grid = d->findChild<QTableWidget *>("sgridJadwal");
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, 0)->text() + u':' + grid->item(r, c)->text();
        return out;
    }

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
        dialogs->onShow = [this](const QString &, const PreparedReport &prepared) {
            shown.push_back(prepared);
        };
        QVERIFY(QFile::copy(QStringLiteral(KORVAT_TEMPLATE_DIR "/rptfiskal.lrf"),
                            work->path(QStringLiteral("rptfiskal.lrf"))));
        fillTable();
    }
    void cleanup()
    {
        dialogs.reset();
        work.reset();
    }

    void dialogOffersTheGroupsAndStartsAtPurchase()
    {
        ProgramUnderTest app;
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
            QCOMPARE(mulai->text(), QStringLiteral("07/2019"));
            QVERIFY(d->findChild<QCheckBox *>("cbxSemua"));
            QVERIFY(d->findChild<QPushButton *>("bbtnSimpan"));
            QCOMPARE(column(d, 2),
                     (QStringList{"2019:12.500.000", "2020:25.000.000", "2021:25.000.000",
                                  "2022:25.000.000", "2023:12.500.000"}));
        });
    }

    void scheduleFollowsEveryChange_data()
    {
        QTest::addColumn<int>("kelompok");
        QTest::addColumn<int>("metode");
        QTest::addColumn<QDate>("mulai");
        QTest::addColumn<QStringList>("penyusutan");
        QTest::addColumn<bool>("saldoMenurunBoleh");
        QTest::newRow("declining balance")
            << 0 << 1 << QDate(2019, 7, 1)
            << QStringList{"2019:25.000.000", "2020:37.500.000", "2021:18.750.000",
                           "2022:9.375.000", "2023:9.375.000"}
            << true;
        QTest::newRow("start month moved to December")
            << 0 << 0 << QDate(2019, 12, 1)
            << QStringList{"2019:2.083.333", "2020:25.000.000", "2021:25.000.000",
                           "2022:25.000.000", "2023:22.916.667"}
            << true;
        QTest::newRow("building falls back to straight line")
            << 5 << 1 << QDate(2019, 7, 1)
            << QStringList{"2019:5.000.000",  "2020:10.000.000", "2021:10.000.000",
                           "2022:10.000.000", "2023:10.000.000", "2024:10.000.000",
                           "2025:10.000.000", "2026:10.000.000", "2027:10.000.000",
                           "2028:10.000.000", "2029:5.000.000"}
            << false;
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
            cbxMetode->setCurrentIndex(metode);
            d->findChild<QDateEdit *>("edMulai")->setDate(mulai);
            d->findChild<QComboBox *>("cbxKelompok")->setCurrentIndex(kelompok);
            QCOMPARE(column(d, 2), penyusutan);
            const auto *model = qobject_cast<QStandardItemModel *>(cbxMetode->model());
            QCOMPARE(model->item(1)->isEnabled(), saldoMenurunBoleh);
            QCOMPARE(cbxMetode->currentIndex(), saldoMenurunBoleh ? metode : 0);
        });
    }

    void savedSettingsSurviveARestartAndLeaveAsetAlone()
    {
        const QStringList before = asetDump();
        {
            ProgramUnderTest app;
            withDialog(app, 2, [](QDialog *d) {
                QCOMPARE(d->findChild<QDateEdit *>("edMulai")->text(), QStringLiteral("01/2020"));
                d->findChild<QComboBox *>("cbxKelompok")->setCurrentIndex(1);
                d->findChild<QComboBox *>("cbxMetode")->setCurrentIndex(1);
                QCOMPARE(column(d, 2).last(), QStringLiteral("2027:10.678.711"));
                d->findChild<QPushButton *>("bbtnSimpan")->click();
                QVERIFY(!d->isVisible());
            });
        }
        QVERIFY2(dialogs->requests.empty(), qPrintable(dialogs->lastText()));
        QCOMPARE(asetDump(), before);

        ProgramUnderTest app;
        withDialog(app, 2, [](QDialog *d) {
            QCOMPARE(d->findChild<QComboBox *>("cbxKelompok")->currentText(),
                     QStringLiteral("Kelompok 2"));
            QCOMPARE(d->findChild<QComboBox *>("cbxMetode")->currentText(),
                     QStringLiteral("Saldo Menurun"));
            QCOMPARE(d->findChild<QDateEdit *>("edMulai")->text(), QStringLiteral("01/2020"));
        });
        withDialog(app, 1, [](QDialog *d) { // the other asset is still without settings
            QCOMPARE(d->findChild<QComboBox *>("cbxKelompok")->currentIndex(), 0);
        });
    }

    // Stored settings the dialog cannot show as they are: it says what is
    // wrong, chooses nothing itself, and saves only what the clerk then chose.
    void unusableStoredSettingsAreNamedNotReplaced_data()
    {
        QTest::addColumn<QString>("values"); // kelompok, metode, bulanmulai, tahunmulai
        QTest::addColumn<QString>("reason");
        QTest::newRow("month -5") << "'K1', 'GL', -5, 2020"
                                  << "Bulan mulai tersimpan -5";
        QTest::newRow("month 13") << "'K1', 'GL', 13, 2020"
                                  << "Bulan mulai tersimpan 13";
        QTest::newRow("month that wraps to 1 in 32 bits") << "'K1', 'GL', 4294967297, 2020"
                                                          << "Bulan mulai tersimpan 4294967297";
        QTest::newRow("year 10000") << "'K1', 'GL', 1, 10000"
                                    << "Tahun mulai tersimpan 10000";
        QTest::newRow("year that wraps to 2020 in 32 bits") << "'K1', 'GL', 1, 4294969316"
                                                            << "Tahun mulai tersimpan 4294969316";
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
            auto raw = openRaw();
            raw.exec(Schema::createStatement(Schema::AsetFiskal));
            raw.exec(("insert into asetfiskal (noidx, kelompok, metode, bulanmulai, tahunmulai) "
                      "values (1, " +
                      values + ")")
                         .toStdString());
        }
        const auto stored = [] {
            auto raw = openRaw();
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
            QVERIFY(!simpan->isEnabled());
            simpan->click();
            QVERIFY(d->isVisible());
            QCOMPARE(stored(), before);

            kelompok->setCurrentIndex(1);
            metode->setCurrentIndex(0);
            QVERIFY(!simpan->isEnabled()); // the month is still unchosen
            mulai->setDate(QDate(2019, 7, 1));
            QVERIFY(simpan->isEnabled());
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
            FiskalStore(dm).Simpan(4, {Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021});
        }
        ProgramUnderTest app;
        withDialog(app, 1, [](QDialog *d) {
            d->findChild<QComboBox *>("cbxKelompok")->setCurrentIndex(0);
            d->findChild<QComboBox *>("cbxMetode")->setCurrentIndex(1);
            d->findChild<QCheckBox *>("cbxSemua")->setChecked(true);
            d->findChild<QPushButton *>("bbtnSimpan")->click();
        });
        FiskalStore store(*dmAset);
        QVERIFY((store.Baca(2) ==
                 Pengaturan{Kelompok::Kelompok1, Metode::SaldoMenurun, 1, 2020})); // own month
        QVERIFY((store.Baca(4) ==
                 Pengaturan{Kelompok::BangunanPermanen, Metode::GarisLurus, 3, 2021})); // kept
        QVERIFY(!store.Baca(3).has_value()); // deleted, not listed
        // Said without stopping the clerk: how many others got settings.
        QCOMPARE(dialogs->notices.size(), size_t(1));
        QCOMPARE(dialogs->notices[0].first,
                 QStringLiteral("Data fiskal disimpan, juga untuk 1 aset lain"));
    }

    void emptyGridWarns()
    {
        ProgramUnderTest app;
        FormMain->findChild<QLineEdit *>("edCari")->setText(QStringLiteral("nothing"));
        app.action("MenuCari")->trigger();
        app.action("MenuDataFiskal")->trigger();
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
        dialogs->inputText = QStringLiteral("2022");
        app.action("MenuCetakFiskal")->trigger();

        QCOMPARE(dialogs->requests.size(), size_t(2));
        const Dialogs::Request &ask = dialogs->requests[0];
        QCOMPARE(ask.kind, Dialogs::Kind::Input);
        QCOMPARE(ask.caption, QStringLiteral("Tahun Pajak"));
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
        QCOMPARE(texts(report, QStringLiteral("isiSusut")),
                 (QStringList{"", "9.375.000", "9.375.000", "", "100.000.000", "100.000.000",
                              "109.375.000", "", ""}));
        QCOMPARE(texts(report, QStringLiteral("isiAwal")).at(6), QStringLiteral("1.935.416.667"));
    }

    void yearlyListAnswers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("messages");
        for (const char *command : {"MenuCetakFiskal", "MenuEksporFiskal"}) {
            QTest::addRow("%s: cancelled", command) << command << false << "2022" << QStringList{};
            QTest::addRow("%s: not a year", command)
                << command << true << "dua ribu"
                << QStringList{"Tahun pajak \"dua ribu\" tidak sah"};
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
        dialogs->fileAnswers << work->path(QStringLiteral("fiskal.csv"));
        dialogs->yes = ok;
        dialogs->inputText = answer;
        app.action(command.toUtf8().constData())->trigger();
        QCOMPARE(dialogs->requests.at(0).caption, QStringLiteral("Tahun Pajak"));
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
        QCOMPARE(ekspor->text(), QStringLiteral("Ekspor Penyusutan Fiskal..."));
        const QList<QObject *> menus = print->associatedObjects();
        auto *menu = menus.isEmpty() ? nullptr : qobject_cast<QMenu *>(menus.constFirst());
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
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
        const QString path = name.isEmpty() ? QString() : work->path(name);
        if (!path.isEmpty())
            dialogs->fileAnswers << path;
        dialogs->inputText = QStringLiteral("2022");
        app.action("MenuEksporFiskal")->trigger();

        const std::vector<Dialogs::Request> &asked = dialogs->files;
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0].kind, Dialogs::Kind::SaveFile);
        QCOMPARE(asked[0].caption, QStringLiteral("Ekspor Penyusutan Fiskal"));
        QCOMPARE(asked[0].defaultText, QStringLiteral("penyusutan-fiskal-2022.xlsx"));
        QVERIFY(shown.empty());
        if (name.isEmpty()) {
            QCOMPARE(dialogs->requests.size(), size_t(1));
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.startsWith(start), bytes.left(200).constData());
        if (name.endsWith(QLatin1String(".csv"))) {
            QVERIFY(bytes.contains("\r\n1;Laptop;LAP-1;07/2019;100000000;Saldo Menurun;18750000;"
                                   "9375000;9375000\r\n"));
            QVERIFY(bytes.endsWith("\r\n1;Truk;TRK-2;01/2020;80000000;;;;\r\n"
                                   "2;Gedung;GD-4;03/2021;2000000000;;;;\r\n"));
        }
        // The assets without settings are said after the file is written.
        QCOMPARE(dialogs->requests.size(), size_t(2));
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
        ReportFeed feed(fiskalFeedFields());
        feed.Open();
        BarisDaftar row;
        row.harga = value;
        fillFiskalFeed(feed, {row, BarisDaftar{}});
        QCOMPARE(feed.value(0, feed.FieldIndex(QStringLiteral("harga"))),
                 Formats::nilai(double(value)));
        QCOMPARE(feed.value(1, feed.FieldIndex(QStringLiteral("harga"))), QString());
        QCOMPARE(feed.value(1, feed.FieldIndex(QStringLiteral("nourut"))), QString());
    }

    void missingTemplateIsReportedBeforeAnything()
    {
        ProgramUnderTest app;
        QVERIFY(QFile::remove(work->path(QStringLiteral("rptfiskal.lrf"))));
        dialogs->inputText = QStringLiteral("2022");
        app.action("MenuCetakFiskal")->trigger();
        QCOMPARE(dialogs->requests.size(), size_t(2));
        QCOMPARE(dialogs->requests[1].kind, Dialogs::Kind::Error);
        QVERIFY(dialogs->lastText().contains(QStringLiteral("rptfiskal.lrf")));
        QVERIFY(shown.empty());
    }
};

QTEST_MAIN(TestFiskalWindows)
#include "tst_fiskalwindows.moc"
