// The register folder a start without arguments prepares: the rules of the
// Linux launcher, which korvat.exe follows itself on Windows.

#include "app/registerfolder.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A file that cannot be opened reads as "<missing>", so a failed comparison shows in the test
// output which side was absent.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The QVERIFY2 and QCOMPARE macros return from this helper on failure, not from the calling test,
// which keeps running.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Kept in name order, because the folder listing below is sorted with QDir::Name and compared to
// this list as it stands.
const QStringList kTemplates = {QStringLiteral("rptaset.lrf"), QStringLiteral("rptdep.lrf"),
                                QStringLiteral("rptfiskal.lrf"), QStringLiteral("rptkir.lrf"),
                                QStringLiteral("rptopname.lrf")};
} // namespace

class TestRegisterFolder : public QObject
{
    Q_OBJECT

private slots:
    void firstStartMakesFolderWithTemplates();
    void changedTemplateKept();
    void folderThatCannotBeMade();
    void defaultIsDocumentsKorvat();
};

void TestRegisterFolder::firstStartMakesFolderWithTemplates()
{
    QTemporaryDir tmp;
    // The folder sits two levels below a directory that does not exist yet, so prepare must create
    // the missing parent as well.
    const QString folder = tmp.filePath(QStringLiteral("Documents/KORVAT"));
    RegisterFolder::prepare(folder, QStringLiteral(KORVAT_TEMPLATE_DIR));
    for (const QString &name : kTemplates)
        QCOMPARE(readAll(QDir(folder).filePath(name)),
                 readAll(QDir(QStringLiteral(KORVAT_TEMPLATE_DIR)).filePath(name)));
    // Only templates: nothing else of the program's folder is copied.
    QDir(folder).setNameFilters({});
    // Comparing the whole file list proves that nothing but the five templates landed in the
    // folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name), kTemplates);
}

void TestRegisterFolder::changedTemplateKept()
{
    QTemporaryDir tmp;
    const QString folder = tmp.path();
    // A template already changed by the user and an unrelated register file exist before prepare
    // runs; neither may be overwritten.
    write(QDir(folder).filePath(QStringLiteral("rptaset.lrf")), "diubah pengguna");
    write(QDir(folder).filePath(QStringLiteral("dataast.sdb")), "register");
    RegisterFolder::prepare(folder, QStringLiteral(KORVAT_TEMPLATE_DIR));
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("rptaset.lrf"))),
             QByteArray("diubah pengguna"));
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("dataast.sdb"))), QByteArray("register"));
    // A template the user deleted comes back; one that is there stays.
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("rptdep.lrf"))));
    RegisterFolder::prepare(folder, QStringLiteral(KORVAT_TEMPLATE_DIR));
    QCOMPARE(
        readAll(QDir(folder).filePath(QStringLiteral("rptdep.lrf"))),
        readAll(QDir(QStringLiteral(KORVAT_TEMPLATE_DIR)).filePath(QStringLiteral("rptdep.lrf"))));
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("rptaset.lrf"))),
             QByteArray("diubah pengguna"));
    // The copies may be changed by the user.
    QVERIFY(QFile(QDir(folder).filePath(QStringLiteral("rptdep.lrf"))).permissions() &
            QFileDevice::WriteOwner);
}

void TestRegisterFolder::folderThatCannotBeMade()
{
    QTemporaryDir tmp;
    const QString blocker = tmp.filePath(QStringLiteral("KORVAT"));
    // A plain file in place of the folder makes creating the folder impossible.
    write(blocker, "a file, not a folder");
    try {
        RegisterFolder::prepare(blocker, QStringLiteral(KORVAT_TEMPLATE_DIR));
        // Reached only if prepare returns instead of throwing.
        QFAIL("a file in place of the folder was taken");
    } catch (const korvat::Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("tidak dapat dibuat")),
                 qPrintable(e.message()));
        // The message must name the path in the platform's own separators.
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(blocker)), qPrintable(e.message()));
    }
    // The blocking file must be neither removed nor overwritten by the failed attempt.
    QCOMPARE(readAll(blocker), QByteArray("a file, not a folder"));
}

void TestRegisterFolder::defaultIsDocumentsKorvat()
{
    // The expected default is always joined with a forward slash, whatever the platform.
    QCOMPARE(RegisterFolder::defaultFolder(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                 QStringLiteral("/KORVAT"));
}

QTEST_GUILESS_MAIN(TestRegisterFolder)
#include "tst_registerfolder.moc"
