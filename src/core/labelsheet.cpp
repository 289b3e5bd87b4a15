/*
 * Maps the index of a label in a run to its sheet, its position on the sheet and its rectangle in
 * millimetres, and gives the per-sheet counts a print loop needs. Each function clamps start the
 * same way, so their results agree. parts splits one label rectangle into areas for the barcode or
 * QR layout.
 */
#include "labelsheet.h"

#include <QtGlobal>

namespace LabelSheet {

namespace {
int clampedStart(int start)
{
    return qBound(0, start, kPerSheet - 1);
}
} // namespace

int pageCount(int count, int start)
{
    if (count <= 0)
        return 0;
    // Page count rounds up. Example: start 20 with count 10 gives (20+10+23)/24 = 2 sheets.
    return (clampedStart(start) + count + kPerSheet - 1) / kPerSheet;
}

Slot slot(int index, int start)
{
    const int absolute = clampedStart(start) + index;
    Slot s;
    // With start 20, index 5 is absolute slot 25: page 1, position 1, row 0, column 1, so its rect
    // is (70, 4.5, 70, 37).
    s.page = absolute / kPerSheet;
    s.position = absolute % kPerSheet;
    const int row = s.position / kColumns;
    const int col = s.position % kColumns;
    s.rect = QRectF(col * kLabelWidth, kTopMargin + row * kLabelHeight, kLabelWidth, kLabelHeight);
    return s;
}

int firstOnPage(int page, int start)
{
    // Page 0 begins at label 0 whatever the start. With start 20, page 1 begins at label 24-20 =
    // 4.
    return page == 0 ? 0 : page * kPerSheet - clampedStart(start);
}

int countOnPage(int page, int count, int start)
{
    const int first = firstOnPage(page, start);
    // With start 20 and count 10, page 0 holds min(10, 4) = 4 labels and page 1 holds 10-4 = 6.
    const int end = qMin(count, (page + 1) * kPerSheet - clampedStart(start));
    return qMax(0, end - first);
}

Parts parts(const QRectF &label, bool qr)
{
    const double x = label.x();
    const double y = label.y();
    Parts p;
    // The barcode layout stacks four full-width rows 3 mm in from the left. The lowest row ends
    // 30.5 mm down, so on the bottom row, at 263.5 mm, it ends at 294 mm.
    if (!qr) {
        p.organisation = QRectF(x + 3, y + 2, 64, 3.5);
        p.name = QRectF(x + 3, y + 5.5, 64, 4.5);
        p.symbol = QRectF(x + 3, y + 10.5, 64, 14.5);
        p.number = QRectF(x + 3, y + 25.5, 64, 5);
    } else {
        // The QR layout puts a 26 mm square on the left and a 36 mm text column beside it. Both
        // end 3 mm short of the label's right edge.
        p.symbol = QRectF(x + 3, y + 4, 26, 26);
        p.organisation = QRectF(x + 31, y + 4, 36, 4);
        p.name = QRectF(x + 31, y + 8.5, 36, 13);
        p.number = QRectF(x + 31, y + 22.5, 36, 6);
    }
    return p;
}

} // namespace LabelSheet
