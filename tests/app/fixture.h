#pragma once

// The program under test, as start-up builds it, with its message boxes recorded.

#include "dbfixture.h"
#include "dialogrecorder.h"

#include "app/formaset.h"
#include "app/formcetbar.h"
#include "app/formmain.h"
#include "app/program.h"
#include "core/datamodule.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QVariantList>

#include <memory>
#include <vector>

// The objects of the running ProgramUnderTest under the names the program
// gives them, so that checks read as the program's own code; null while none
// runs. The program itself passes them around and has no such names.
inline TFormMain *FormMain = nullptr;
inline TdmAset *dmAset = nullptr;
inline TFormAset *FormAset = nullptr;
inline TFormCetBar *FormCetBar = nullptr;

// The program on the database in the current folder, as start-up builds it.
// Loaded: the main window has opened the file and loaded the list as its
// first showing does, without being shown. Built: nothing opened yet.
class ProgramUnderTest
{
public:
    enum Start { Loaded, Built };
    // Fresh: the per-user settings are cleared first, so every program
    // under test starts as on its first start; Kept: as the last one left them.
    enum Settings { Fresh, Kept };
    explicit ProgramUnderTest(Start start = Loaded, Settings settings = Fresh)
        : program(build(settings))
    {
        FormMain = &program->FormMain();
        dmAset = &program->dmAset();
        FormAset = &program->FormAset();
        FormCetBar = &program->FormCetBar();
        dmAset->DBCon.BusyTimeoutMs = 200;
        if (start == Loaded)
            FormMain->FormShow();
    }
    ~ProgramUnderTest()
    {
        program.reset();
        FormMain = nullptr;
        dmAset = nullptr;
        FormAset = nullptr;
        FormCetBar = nullptr;
    }
    std::unique_ptr<Program> program;

    static std::unique_ptr<Program> build(Settings settings)
    {
        if (settings == Fresh)
            QSettings().clear();
        return std::make_unique<Program>();
    }

    QAction *action(const char *name) const { return FormMain->findChild<QAction *>(name); }
    template <typename T = QLineEdit> T *asetField(const char *name) const
    {
        return FormAset->findChild<T *>(name);
    }
    // Key, name and status of every row, in key order.
    static QStringList rows()
    {
        auto raw = openRaw();
        SQLite::Statement st(raw, "select noidx, noaset, namaaset, harga, status from aset "
                                  "order by noidx");
        QStringList out;
        while (st.executeStep())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(st.getColumn(0).getInt64())
                       .arg(QString::fromStdString(st.getColumn(1).getString()),
                            QString::fromStdString(st.getColumn(2).getString()))
                       .arg(st.getColumn(3).getDouble(), 0, 'f', 0)
                       .arg(QString::fromStdString(st.getColumn(4).getString()));
        return out;
    }
};
