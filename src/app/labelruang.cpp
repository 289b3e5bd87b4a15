/*
 * Prints a room's label through the asset label paths. RoomCells poses as a two-row grid for the
 * thermal label dialog: row 0 holds the column headers, and row 1 holds the room's code under the
 * asset-number column and its name under the item-name column. The sheet path builds one
 * SheetLabel for the preview instead.
 */
#include "labelruang.h"

#include "formcetbar.h"
#include "formlabelkertas.h"

#include "core/asetgridmodel.h"
#include "core/escpos.h"
#include "report/preview/previewviewer.h"

QString RoomCells::Cells(int col, int row) const
{
    if (row == 0)
        return AsetGridModel::headerText(col);
    if (row != 1)
        return {};
    if (col == AsetGridModel::ColNoAset)
        return m_ruang.kode;
    if (col == AsetGridModel::ColNamaBarang)
        return m_ruang.nama;
    return {};
}

void CetakLabelRuangPrinter(QWidget *parent, LabelPrinter &printer, const Ruang::DataRuang &ruang)
{
    const RoomCells cells(ruang);
    TFormCetBar dialog(cells, printer, parent);
    dialog.setWindowTitle(QStringLiteral("Cetak Label Ruang %1").arg(ruang.kode));
    if (dialog.prepareSingle())
        dialog.exec();
}

void CetakLabelRuangKertas(QWidget *parent, const OrgDetails &org, const Ruang::DataRuang &ruang)
{
    TFormLabelKertas options(parent);
    if (options.exec() != QDialog::Accepted)
        return;
    // Control characters are stripped from the organisation name, room name and room code; the
    // sheet label holds those three in that order.
    QList<SheetLabel> labels{{EscPos::withoutControls(org.nama),
                              EscPos::withoutControls(ruang.nama),
                              EscPos::withoutControls(ruang.kode)}};
    const PreparedReport report(
        std::make_shared<LabelSheetPages>(std::move(labels), options.startPosition(), options.qr()));
    PreviewViewer(parent).showPages(report, QStringLiteral("Label Ruang"));
}
