#pragma once

#include "core/datamodule.h"
#include "core/fiskal.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class TFormPelepasan;
}

// Records how an asset left the register (sold, scrapped, lost, donated or
// replaced by insurance): the disposal is kept, the asset marked deleted and
// the history written in one transaction. Shows what the disposal means for
// tax when the asset has fiscal settings.
class TFormPelepasan : public QDialog
{
    Q_OBJECT

public:
    // The result when the asset changed elsewhere since the list was
    // loaded: nothing was written and the list is to be reloaded.
    static constexpr int Berubah = 2;

    // dibaca: the asset as the list showed it, which the save must still
    // find; pengaturan: its fiscal settings, if any; harga its cost in rupiah.
    TFormPelepasan(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset,
                   const AsetVersi &dibaca, qint64 harga,
                   const std::optional<Fiskal::Pengaturan> &pengaturan);
    ~TFormPelepasan() override;

    // The disposal as the fields hold it; throws korvat::Error naming a
    // field that cannot be read.
    Fiskal::Pelepasan pelepasan() const;

public slots:
    // Saves and closes; a refusal is said and keeps the dialog open.
    void bbtnSimpanClick();

private:
    void isianBerubah();

    std::unique_ptr<Ui::TFormPelepasan> ui;
    TdmAset &m_dmAset;
    AsetRecord m_aset;
    AsetVersi m_dibaca;
    qint64 m_harga;
    std::optional<Fiskal::Pengaturan> m_pengaturan;
};
