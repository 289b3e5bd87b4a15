#pragma once

#include <QDialog>

#include <memory>

class GridCells;

namespace Ui {
class TFormCetBar;
}

// The label dialog "Cetak Barcode".
class TFormCetBar : public QDialog
{
    Q_OBJECT

public:
    explicit TFormCetBar(QWidget *parent = nullptr);
    ~TFormCetBar() override;

    // The grid whose rows the label runs print.
    void setGrid(const GridCells *grid);

    // Fill the dialog for the selected asset; false when there is nothing to print.
    bool prepareSingle();
    // Ask for the label count and fill the dialog for the run; false when it stops.
    bool prepareRun();

private:
    std::unique_ptr<Ui::TFormCetBar> ui;
    const GridCells *m_grid = nullptr;
};

extern TFormCetBar *FormCetBar;
