#pragma once

#include "core/datamodule.h"
#include "core/fiskal.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TFormFiskal;
}

// The fiscal settings of one asset (group, method, start month) with its whole
// tax schedule below them, recomputed at every change.
class TFormFiskal : public QDialog
{
    Q_OBJECT

public:
    // daftar: the keys of the listed assets, for the apply-to-all choice;
    // the save goes into dmAset's database.
    TFormFiskal(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset, qint64 harga,
                const std::optional<Fiskal::Pengaturan> &tersimpan, std::vector<qint64> daftar);
    ~TFormFiskal() override;

    // What the fields hold now.
    Fiskal::Pengaturan pengaturan() const;

public slots:
    // Saves into the database and closes; an error keeps the dialog open.
    void bbtnSimpanClick();

private:
    void isianBerubah();
    void tampilJadwal();

    std::unique_ptr<Ui::TFormFiskal> ui;
    TdmAset &m_dmAset;
    qint64 m_noidx;
    qint64 m_harga;
    std::vector<qint64> m_daftar;
};
