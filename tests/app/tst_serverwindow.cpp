#include "fixture.h"
#include "modaldialog.h"
#include "registerfixture.h"

#include "app/formkoneksi.h"
#include "core/datamodule.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The main window on a server register: opened from the connection dialog,
// kept up to date with other clerks' changes.
class TestServerWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    static QString panel() { return FormMain->findChild<QLabel *>(QStringLiteral("StatusPanel4"))->text(); }

private slots:
    void initTestCase()
    {
        // The user's settings go to a folder of the test's own.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QSettings().clear();
        SKIP_WITHOUT_SERVER();
    }

    // The dialog opens the register; the caption says which one; the
    // settings keep where it is, and never the password.
    void openFromDialogKeepsNoPassword()
    {
        TestRegister reg(QStringLiteral("server"));
        WorkFolder work;
        ProgramUnderTest program;
        const QString uri = testpg::uriOf(reg.database());
        const QString port = uri.section(u':', 2).section(u'/', 0, 0);
        const QString secret = QStringLiteral("Sandi-4242");
        whenModal<TFormKoneksi>([&](TFormKoneksi *dialog) {
            dialog->edHost->setText(QStringLiteral("127.0.0.1"));
            dialog->edPort->setText(port);
            dialog->edDatabase->setText(reg.database());
            dialog->edUser->setText(QStringLiteral("postgres"));
            dialog->edPassword->setText(secret);
            dialog->cbxSSL->setCurrentIndex(dialog->cbxSSL->findData(QStringLiteral("disable")));
            dialog->bbtnHubungkan->click();
        });
        program.action("MenuBukaServer")->trigger();
        QVERIFY(dmAset->DBCon.Server());
        QVERIFY2(FormMain->windowTitle().endsWith(QStringLiteral(" - 127.0.0.1/") + reg.database()),
                 qPrintable(FormMain->windowTitle()));
        QSettings settings;
        settings.sync();
        QCOMPARE(settings.value(QStringLiteral("server/database")).toString(), reg.database());
        QFile file(settings.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        QVERIFY(kept.contains(reg.database().toUtf8()));
        QVERIFY(!kept.contains(secret.toUtf8()));
        QVERIFY(!FormMain->windowTitle().contains(secret));

        // A refused connection leaves the register that was open.
        whenModal<TFormKoneksi>([&](TFormKoneksi *dialog) {
            dialog->edDatabase->setText(QStringLiteral("tidak_ada"));
            dialog->edPassword->setText(secret);
            dialog->bbtnHubungkan->click();
        });
        DialogRecorder recorder;
        program.action("MenuBukaServer")->trigger();
        QVERIFY(dmAset->DBCon.Lokasi().endsWith(reg.database()));
        QVERIFY(!recorder.texts().isEmpty());
        QVERIFY(!recorder.texts().join(u'\n').contains(secret));
    }

    // Another clerk's save reloads the list within two seconds, on the same
    // asset, and the status bar names the clerk; an open dialog is never
    // interrupted: the list reloads when it closes.
    void othersChangesReload()
    {
        TestRegister reg(QStringLiteral("server"));
        TdmAset other;
        reg.open(other);
        for (int i = 1; i <= 30; ++i)
            other.InsertAset({i, "Ani", QStringLiteral("A-%1").arg(i, 2, 10, QLatin1Char('0')),
                              QDate(2020, 1, 1), "Meja", 10, "", "", "1"});
        WorkFolder work;
        ProgramUnderTest program(ProgramUnderTest::Built);
        FormMain->setRegister(reg.name());
        FormMain->FormShow();
        QCOMPARE(FormMain->RowCount(), 31);
        FormMain->setRow(20);
        const QString key = FormMain->Cells(0, 20);

        other.InsertAset({other.NextNoIdx(), "Budi", "A-00", QDate(2020, 1, 1), "Kursi", 5, "", "", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(FormMain->RowCount(), 32, 2000);
        QCOMPARE(FormMain->Cells(0, FormMain->Row()), key);
        QVERIFY2(panel().startsWith(QStringLiteral("Diperbarui oleh postgres ")), qPrintable(panel()));

        bool stayed = false;
        whenModal<QDialog>([&](QDialog *dialog) {
            other.DeleteAset(1);
            QTest::qWait(1500);
            stayed = FormMain->RowCount() == 32;
            dialog->reject();
        });
        QDialog modal(FormMain);
        modal.exec();
        QVERIFY(stayed);
        QTRY_COMPARE_WITH_TIMEOUT(FormMain->RowCount(), 31, 2000);
        QCOMPARE(FormMain->Cells(0, FormMain->Row()), key);
    }

    // After a server restart the window reconnects by itself and again
    // follows the other clerks.
    void followsAgainAfterRestart()
    {
        const QString dir = qEnvironmentVariable("KORVAT_TEST_PG_DIR");
        if (dir.isEmpty())
            QSKIP("KORVAT_TEST_PG_DIR is not set: the test cannot restart the server");
        TestRegister reg(QStringLiteral("server"));
        WorkFolder work;
        ProgramUnderTest program(ProgramUnderTest::Built);
        FormMain->setRegister(reg.name());
        FormMain->FormShow();
        QCOMPARE(FormMain->RowCount(), 1);
        QCOMPARE(QProcess::execute(QStringLiteral(KORVAT_CLUSTER_SCRIPT),
                                   {QStringLiteral("restart"), dir}),
                 0);
        QTest::qWait(2500);
        TdmAset other;
        reg.open(other);
        other.InsertAset({1, "Ani", "A-1", QDate(2020, 1, 1), "Meja", 10, "", "", "1"});
        QTRY_COMPARE_WITH_TIMEOUT(FormMain->RowCount(), 2, 3000);
    }
};

QTEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
