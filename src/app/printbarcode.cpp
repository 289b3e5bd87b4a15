#include "printbarcode.h"
#include "ui_printbarcode.h"

TFormCetBar *FormCetBar = nullptr;

TFormCetBar::TFormCetBar(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormCetBar>())
{
    ui->setupUi(this);
}

TFormCetBar::~TFormCetBar() = default;

void TFormCetBar::setGrid(const GridCells *grid) { m_grid = grid; }

bool TFormCetBar::prepareSingle() { return false; }
bool TFormCetBar::prepareRun() { return false; }
