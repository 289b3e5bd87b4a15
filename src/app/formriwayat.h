#pragma once

#include "core/riwayat.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFormRiwayat;
}

// One asset's change history, newest first.
class TFormRiwayat : public QDialog
{
    Q_OBJECT

public:
    TFormRiwayat(const QString &title, const QVector<Riwayat::Entry> &entries,
                 QWidget *parent = nullptr);
    ~TFormRiwayat() override;

    // The detail column's text of an entry.
    static QString rincian(const Riwayat::Entry &entry);

private:
    std::unique_ptr<Ui::TFormRiwayat> ui;
};
