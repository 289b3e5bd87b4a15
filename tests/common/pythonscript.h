#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Runs a python3 script (openpyxl reading back a written workbook). The
// distribution's interpreter first: that is where python3-openpyxl goes.
struct PythonScript
{
    enum class Hasil { Selesai, TanpaPython, TanpaOpenpyxl, Gagal };
    Hasil hasil = Hasil::Gagal;
    QString out;
    QString err;

    static PythonScript run(const char *script, const QStringList &args)
    {
        PythonScript r;
        QString python =
            QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) {
            r.hasil = Hasil::TanpaPython;
            return r;
        }
        QProcess p;
        p.start(python, QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
        const bool finished = p.waitForFinished(60000);
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        if (r.err.contains(QLatin1String("No module named 'openpyxl'")))
            r.hasil = Hasil::TanpaOpenpyxl;
        else if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            r.hasil = Hasil::Selesai;
        return r;
    }
};

// Inside a test function: skips when the tools are missing, fails when the
// script failed, and leaves the result in `name`.
#define RUN_PYTHON_SCRIPT(name, script, args)                                                      \
    const PythonScript name = PythonScript::run(script, args);                                     \
    if (name.hasil == PythonScript::Hasil::TanpaPython)                                            \
        QSKIP("python3 is not installed");                                                         \
    if (name.hasil == PythonScript::Hasil::TanpaOpenpyxl)                                          \
        QSKIP("python3-openpyxl is not installed");                                                \
    QVERIFY2(name.hasil == PythonScript::Hasil::Selesai, qPrintable(name.err))
