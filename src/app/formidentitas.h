#pragma once

#include "core/datamodule.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFormIdentitas;
}

// Entry of the organisation details shown in the caption and the reports.
class TFormIdentitas : public QDialog
{
    Q_OBJECT

public:
    explicit TFormIdentitas(QWidget *parent = nullptr);
    ~TFormIdentitas() override;

    // Shows the dialog on details; true and details changed when the user saved.
    static bool edit(QWidget *parent, OrgDetails *details);

private:
    std::unique_ptr<Ui::TFormIdentitas> ui;
};
