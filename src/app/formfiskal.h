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
    // the save goes into dmAset's database. salah: why the stored settings
    // cannot be shown; the dialog then says so and starts with nothing chosen.
    TFormFiskal(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset, qint64 harga,
                const std::optional<Fiskal::Pengaturan> &tersimpan, std::vector<qint64> daftar,
                const QString &salah = {});
    ~TFormFiskal() override;

    // What the fields hold now.
    Fiskal::Pengaturan pengaturan() const;

public slots:
    // Saves into the database and closes; an error keeps the dialog open.
    void bbtnSimpanClick();

private:
    void isianBerubah();
    // Every field chosen (always, unless stored settings were unusable).
    bool lengkap() const;
    void tampilJadwal();

    std::unique_ptr<Ui::TFormFiskal> ui;
    TdmAset &m_dmAset;
    qint64 m_noidx;
    qint64 m_harga;
    std::vector<qint64> m_daftar;
    QString m_salah;
};
