/*
 * Edits the organisation's name, address and note in a modal dialog: edit copies the three fields
 * in and runs the dialog, and only on acceptance copies them back, so a cancel leaves details
 * untouched.
 */
#include "formidentitas.h"
#include "ui_formidentitas.h"

TFormIdentitas::TFormIdentitas(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormIdentitas>())
{
    ui->setupUi(this);
}

TFormIdentitas::~TFormIdentitas() = default;

bool TFormIdentitas::edit(QWidget *parent, OrgDetails *details)
{
    TFormIdentitas dialog(parent);
    dialog.ui->edNama->setText(details->nama);
    dialog.ui->edAlamat->setText(details->alamat);
    dialog.ui->edKeterangan->setText(details->keterangan);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    details->nama = dialog.ui->edNama->text();
    details->alamat = dialog.ui->edAlamat->text();
    details->keterangan = dialog.ui->edKeterangan->text();
    return true;
}
