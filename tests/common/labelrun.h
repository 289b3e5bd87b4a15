#pragma once

// One label run as a clerk prints it from the label dialog: the whole grid
// from row 1, every question answered yes. Shared by the Linux label tests
// and the Windows label program run under Wine, so both print the same.

#include "app/formcetbar.h"
#include "dialogrecorder.h"
#include "labelgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

struct LabelRunSettings
{
    int tipe = 0; // cbxtipe: 0 Code 39, 1 EAN-13, 2 Code 128, 3 QR
    QString height = QStringLiteral("80");
    QString width = QStringLiteral("80");
    QString spacing = QStringLiteral("1");
    bool automatic = true; // titles from the item names
};

// Assets whose labels hold ASCII, a Latin-1 letter and a digit-only code.
inline QList<Asset> labelRunAssets()
{
    return {{QStringLiteral("100010"), QStringLiteral("Kursi Kantor")},
            {QStringLiteral("100011"), QStringLiteral("Méja Rapat*")},
            {QStringLiteral("4006381333931"), QStringLiteral("Lemari")}};
}

// Prints the run; the texts of the error boxes it showed.
inline QStringList printLabelRun(TFormCetBar &form, LabelGrid &grid, const LabelRunSettings &s)
{
    DialogRecorder seam;
    seam.reply = [&grid](const Dialogs::Request &) {
        return Dialogs::Reply{true, QString::number(grid.assets.size())};
    };
    form.findChild<QComboBox *>(QStringLiteral("cbxtipe"))->setCurrentIndex(s.tipe);
    form.findChild<QLineEdit *>(QStringLiteral("edtinggi"))->setText(s.height);
    form.findChild<QLineEdit *>(QStringLiteral("edLebar"))->setText(s.width);
    form.findChild<QLineEdit *>(QStringLiteral("edSpasi"))->setText(s.spacing);
    form.findChild<QCheckBox *>(QStringLiteral("cbxJudulOtomatis"))->setChecked(s.automatic);
    form.findChild<QLineEdit *>(QStringLiteral("edJudul1"))->clear();
    grid.current = 1;
    if (form.prepareRun())
        form.bbtnCetakUrutClick();
    QStringList errors;
    for (const Dialogs::Request &r : seam.requests)
        if (r.kind == Dialogs::Kind::Error || r.kind == Dialogs::Kind::Warning)
            errors << r.text;
    return errors;
}
