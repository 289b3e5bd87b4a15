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

// The fiscal settings of one asset (group, method, a permanent building's own
// life, start month) with its whole tax schedule below them, recomputed at
// every change; for a disposed asset the schedule ends with the disposal.
class TFormFiskal : public QDialog
{
    Q_OBJECT

public:
    // daftar: the keys of the listed assets, for the apply-to-all choice;
    // the save goes into dmAset's database. salah: why the stored settings
    // cannot be shown; the dialog then says so and starts with nothing chosen.
    TFormFiskal(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset, qint64 harga,
                const std::optional<Fiskal::Pengaturan> &tersimpan, std::vector<qint64> daftar,
                const QString &salah = {},
                const std::optional<Fiskal::Pelepasan> &pelepasan = std::nullopt);
    ~TFormFiskal() override;

    // What the fields hold now.
    Fiskal::Pengaturan pengaturan() const;

public slots:
    // Saves into the database and closes; an error keeps the dialog open.
    void bbtnSimpanClick();

private:
    void isianBerubah();
    // Every field chosen.
    bool lengkap() const;
    void tampilJadwal();
    // Asks before settings change figures of tax years already past; true
    // to go on.
    bool bolehUbahTahunLalu(const Fiskal::Pengaturan &baru);

    std::unique_ptr<Ui::TFormFiskal> ui;
    TdmAset &m_dmAset;
    qint64 m_noidx;
    qint64 m_harga;
    QDate m_tglbeli;
    std::vector<qint64> m_daftar;
    QString m_salah;
    std::optional<Fiskal::Pengaturan> m_tersimpan;
    std::optional<Fiskal::Pelepasan> m_pelepasan;
};
