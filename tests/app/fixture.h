#pragma once

// The program under test, as start-up builds it, with its message boxes recorded.

#include "dbfixture.h"
#include "dialogrecorder.h"

#include "app/formaset.h"
#include "app/formmain.h"
#include "app/formcetbar.h"
#include "core/datamodule.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QVariantList>

#include <vector>

// The program's windows on the database in the current folder, as start-up
// creates them; the main window is shown and loaded.
class ProgramUnderTest
{
public:
    ProgramUnderTest()
    {
        FormMain = new TFormMain;
        dmAset = new TdmAset;
        dmAset->DBCon.BusyTimeoutMs = 200;
        FormAset = new TFormAset(FormMain);
        FormAset->setGrid(FormMain);
        FormAset->setReload([](const QString &key) { FormMain->Baca_Aset(key); });
        FormCetBar = new TFormCetBar(FormMain);
        FormCetBar->setGrid(FormMain);
        FormMain->FormShow();
    }
    ~ProgramUnderTest()
    {
        delete FormMain;
        FormMain = nullptr;
        FormAset = nullptr;
        FormCetBar = nullptr;
        delete dmAset;
        dmAset = nullptr;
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
