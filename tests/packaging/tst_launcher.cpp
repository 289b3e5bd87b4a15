// The launcher of the installed program, in an installed tree of its own
// whose program is a stand-in that records the folder it was started in.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Creates the parent folders first, then reports false if the file cannot be opened or fewer bytes
// are written than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An absent or unreadable file reads as "<missing>" rather than as empty bytes, so a comparison
// against expected contents fails visibly.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The shipped template contents; a register's copies are compared against these to tell a fresh
// copy from a file the user changed.
const QByteArray shippedAset = "<report>daftar aset</report>\n";
const QByteArray shippedDep = "<report>depresiasi</report>\n";
} // namespace

// Each test function and each data row gets a new installed tree, because init runs before every
// one of them.
class TestLauncher : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void startsInRegister_data();
    void startsInRegister();
    void refused_data();
    void refused();

private:
    // Resolves a path relative to the current temporary tree.
    QString path(const QString &relative) const { return tmp->filePath(relative); }
    // Runs the installed launcher with HOME at home/ and the given
    // XDG_DATA_HOME (none when null); its exit code and stderr.
    int launch(const QStringList &args, const QString &xdgDataHome, QString *errors);

    // Replacing the QTemporaryDir in init deletes the previous row's tree, so no register, log or
    // file from an earlier row survives.
    std::unique_ptr<QTemporaryDir> tmp;
};

void TestLauncher::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    // The launcher built as KORVAT_LAUNCHER is copied to where an installed tree keeps it, next to
    // the program folder it looks for.
    const QString launcher = path(QStringLiteral("usr/" KORVAT_INSTALL_BINDIR "/korvat"));
    QVERIFY(QDir().mkpath(QFileInfo(launcher).path()));
    QVERIFY(QFile::copy(QStringLiteral(KORVAT_LAUNCHER), launcher));

    // The program reads nothing from its command line; it starts in its folder.
    const QString program = path(QStringLiteral("usr/" KORVAT_INSTALL_PROGRAMDIR "/korvat"));
    // The script writes its working folder and then its argument count to the log named by
    // KORVAT_TEST_LOG, and exits with 7 so the launcher's own exit codes cannot be mistaken for
    // the program's.
    QVERIFY(writeFile(program, "#!/bin/sh\npwd > \"$KORVAT_TEST_LOG\"\necho \"$#\" >> "
                               "\"$KORVAT_TEST_LOG\"\nexit 7\n"));
    // Only the owner's execute bit is set, which is enough to run it.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // README sits among the templates so the test can check that only the .lrf files are copied
    // into a register.
    const QString templates = path(QStringLiteral("usr/" KORVAT_INSTALL_TEMPLATEDIR "/"));
    QVERIFY(writeFile(templates + "rptaset.lrf", shippedAset));
    QVERIFY(writeFile(templates + "rptdep.lrf", shippedDep));
    QVERIFY(writeFile(templates + "README", "not a template\n"));
    QVERIFY(QDir().mkpath(path("home")));
}

int TestLauncher::launch(const QStringList &args, const QString &xdgDataHome, QString *errors)
{
    // XDG_DATA_HOME is removed first so the host's value never leaks in; a null argument leaves it
    // unset, while an empty string sets it to empty.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), path("home"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    if (!xdgDataHome.isNull())
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
    // The log lies outside any register, so a missing log means the program never ran.
    env.insert(QStringLiteral("KORVAT_TEST_LOG"), path("started"));

    QProcess p;
    p.setProcessEnvironment(env);
    // Relative folder arguments are taken from where the launcher starts.
    p.setWorkingDirectory(tmp->path());
    p.start(path(QStringLiteral("usr/" KORVAT_INSTALL_BINDIR "/korvat")), args);
    // After 30 seconds, or after a crash, the result is -1, with the process error text in place
    // of stderr.
    if (!p.waitForFinished(30000)) {
        *errors = p.errorString();
        return -1;
    }
    *errors = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void TestLauncher::startsInRegister_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("xdgDataHome"); // "@" stands for the test's folder
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("existing");

    // folder is relative to the temporary tree; existing says whether the register already holds a
    // database and a changed template before launch.
    QTest::newRow("missing default register is made")
        << QStringList() << QString() << "home/.local/share/korvat" << false;
    QTest::newRow("empty XDG_DATA_HOME means the default")
        << QStringList() << "" << "home/.local/share/korvat" << false;
    // "@/data" becomes <tmp>/data, so the register is expected at data/korvat.
    QTest::newRow("XDG_DATA_HOME chooses the data folder")
        << QStringList() << "@/data" << "data/korvat" << false;
    QTest::newRow("relative XDG_DATA_HOME is ignored")
        << QStringList() << "data" << "home/.local/share/korvat" << false;
    QTest::newRow("missing folder given, nested, with a space")
        << QStringList{"@/kantor pusat/aset"} << QString() << "kantor pusat/aset" << false;
    // "cabang" is resolved against the working directory that launch sets, which is the temporary
    // tree.
    QTest::newRow("relative folder given")
        << QStringList{"cabang"} << QString() << "cabang" << false;
    QTest::newRow("existing default register")
        << QStringList() << QString() << "home/.local/share/korvat" << true;
    // A folder given on the command line wins over XDG_DATA_HOME.
    QTest::newRow("existing register given")
        << QStringList{"@/gudang"} << "@/data" << "gudang" << true;
    // clang-format on
}

void TestLauncher::startsInRegister()
{
    QFETCH(QStringList, args);
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, folder);
    QFETCH(bool, existing);

    // The '@' in the arguments and in XDG_DATA_HOME becomes the temporary tree's absolute path.
    for (QString &arg : args)
        arg.replace(QLatin1Char('@'), tmp->path());
    xdgDataHome.replace(QLatin1Char('@'), tmp->path());
    const QString register_ = path(folder);
    // A register in use: its database, a template the user changed, the
    // other template deleted.
    const QByteArray database = QByteArray("SQLite format 3\0data", 20);
    const QByteArray changed = "<report>diubah</report>\n";
    // Only rptaset.lrf is written, so rptdep.lrf plays the deleted template.
    if (existing) {
        QVERIFY(writeFile(register_ + "/dataast.sdb", database));
        QVERIFY(writeFile(register_ + "/rptaset.lrf", changed));
    }

    QString errors;
    // The program's own exit code comes back.
    QCOMPARE(launch(args, xdgDataHome, &errors), 7);
    QCOMPARE(errors, QString());

    const QList<QByteArray> started = readFile(path("started")).split('\n');
    // canonicalFilePath is empty for a folder that does not exist, so this also fails if the
    // launcher never made the register.
    QCOMPARE(QString::fromLocal8Bit(started.value(0)), QFileInfo(register_).canonicalFilePath());
    // Zero arguments: the folder argument is taken by the launcher and is not passed on.
    QCOMPARE(started.value(1), QByteArray("0"));

    // A changed template is kept, and a deleted or never-copied one is copied again from the
    // shipped tree.
    QCOMPARE(readFile(register_ + "/rptaset.lrf"), existing ? changed : shippedAset);
    QCOMPARE(readFile(register_ + "/rptdep.lrf"), shippedDep);
    // The launcher creates no database; one is only there if the row wrote it.
    QCOMPARE(QFile::exists(register_ + "/dataast.sdb"), existing);
    if (existing)
        QCOMPARE(readFile(register_ + "/dataast.sdb"), database);
    QVERIFY(!QFile::exists(register_ + "/README"));
}

void TestLauncher::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");

    // The usage text is expected in stderr.
    QTest::newRow("two folders") << QStringList{"satu", "dua"} << "Pemakaian: korvat [folder]";
    // berkas is made a plain file below, so berkas/aset cannot be created, and the error is
    // expected to name berkas.
    QTest::newRow("folder under a file") << QStringList{"berkas/aset"} << "berkas";
}

void TestLauncher::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);

    QVERIFY(writeFile(path("berkas"), "a file, not a folder\n"));
    QString errors;
    const int code = launch(args, QString(), &errors);
    // Neither success nor the program's 7, so the refusal came from the launcher itself.
    QVERIFY2(code != 0 && code != 7, qPrintable(QString::number(code)));
    QVERIFY2(errors.contains(error), qPrintable(errors));
    // The program never started.
    QVERIFY(!QFile::exists(path("started")));
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
