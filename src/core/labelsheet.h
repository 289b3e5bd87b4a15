#pragma once

#include <QRectF>

// Where labels go on A4 sheets of 3 × 8 labels of 70 × 37 mm, no gaps, with
// a 4.5 mm top margin. Millimetres from the paper's top-left corner. A run
// may start on any position of its first sheet (0 top left, reading order),
// to use up a partly used sheet.
namespace LabelSheet {

constexpr double kPageWidth = 210;
constexpr double kPageHeight = 297;
constexpr double kLabelWidth = 70;
constexpr double kLabelHeight = 37;
constexpr double kTopMargin = 4.5;
constexpr int kColumns = 3;
constexpr int kRows = 8;
constexpr int kPerSheet = kColumns * kRows;

// Sheets needed for count labels from position start (0..23); start is
// clamped into that range.
int pageCount(int count, int start);

struct Slot
{
    int page = 0;
    int position = 0; // on its page, 0..23
    QRectF rect;
};
// The slot of the index-th label (0-based) of a run starting at start.
Slot slot(int index, int start);

// The index of the first label on that page and how many the page holds.
int firstOnPage(int page, int start);
int countOnPage(int page, int count, int start);

// The parts of one label. The printable content keeps clear of the label's
// edges and of the sheet's bottom edge: 8 rows of 37 mm below the top margin
// reach 300.5 mm, past the paper's 297.
struct Parts
{
    QRectF organisation;
    QRectF name;
    QRectF symbol; // Code 128: the bar area incl. quiet zones; QR: a square
    QRectF number;
};
Parts parts(const QRectF &label, bool qr);

} // namespace LabelSheet
