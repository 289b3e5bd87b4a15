#pragma once

#include "core/datamodule.h"
#include "core/ruang.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The room, condition and inventory card details of one asset. A check box
// gives the same room and condition to every listed asset that has none yet.
class TFormLokasi : public QDialog
{
    Q_OBJECT

public:
    // daftar: the keys of the listed assets, for the check box.
    TFormLokasi(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset,
                std::vector<qint64> daftar);
    ~TFormLokasi() override;

    // What the fields hold now.
    Ruang::Lokasi lokasi() const;

public slots:
    // Saves and closes; an error keeps the dialog open.
    void bbtnSimpanClick();

private:
    TdmAset &m_dm;
    qint64 m_noidx;
    // What was stored when the window opened: a save compares it.
    Ruang::Lokasi m_dibaca;
    std::vector<qint64> m_daftar;
    QComboBox *cbxRuang = nullptr;
    QComboBox *cbxKondisi = nullptr;
    QLineEdit *edMerk = nullptr;
    QLineEdit *edUkuran = nullptr;
    QLineEdit *edBahan = nullptr;
    QLineEdit *edKodeBarang = nullptr;
    QLineEdit *edAsalUsul = nullptr;
    QCheckBox *cbxSemua = nullptr;
};
