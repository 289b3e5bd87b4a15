#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFormAset;
}

// The asset entry dialog, in mode "new" or "edit".
class TFormAset : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAset(QWidget *parent = nullptr);
    ~TFormAset() override;

private:
    std::unique_ptr<Ui::TFormAset> ui;
};

extern TFormAset *FormAset;
