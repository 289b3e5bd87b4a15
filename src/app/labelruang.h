#pragma once

#include "core/datamodule.h"
#include "core/ruang.h"
#include "core/gridcells.h"

class LabelPrinter;
class QWidget;

// A room's door label, through the same label code as the assets': the
// room's code as the symbol and its name as the title, on the thermal label
// printer (the label dialog, filled for the room) or on A4 sheets.
class RoomCells : public GridCells
{
public:
    explicit RoomCells(const Ruang::DataRuang &ruang) : m_ruang(ruang) {}
    int RowCount() const override { return 2; }
    int Row() const override { return 1; }
    QString Cells(int col, int row) const override;

private:
    Ruang::DataRuang m_ruang;
};

// The label dialog for the room; prints when the user says so.
void CetakLabelRuangPrinter(QWidget *parent, LabelPrinter &printer, const Ruang::DataRuang &ruang);
// Sheet options, then the A4 sheet in the preview.
void CetakLabelRuangKertas(QWidget *parent, const OrgDetails &org, const Ruang::DataRuang &ruang);
