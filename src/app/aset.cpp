#include "aset.h"
#include "ui_aset.h"

TFormAset *FormAset = nullptr;

TFormAset::TFormAset(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormAset>())
{
    ui->setupUi(this);
}

TFormAset::~TFormAset() = default;
