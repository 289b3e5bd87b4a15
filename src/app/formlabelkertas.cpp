/*
 * Lays out pages of labels for A4 sheets as report items, one page on request, and provides the
 * small dialog that picks the starting slot and the symbol kind. LabelSheetPages keeps the label
 * list, a clamped start slot and the QR flag. page() asks LabelSheet which labels fall on a page
 * and where each label's parts go, then emits text items and, through addSymbol, one filled box
 * per bar or QR module. Item styles are indices into the list that sheetStyles builds, so the
 * Style enum and that list must stay in the same order.
 */
#include "formlabelkertas.h"
#include "ui_formlabelkertas.h"

#include "core/barcodesymbol.h"
#include "core/labelsheet.h"

namespace {
// Values index the list from sheetStyles: StyleOrg is 0, StyleBar is 2 and StyleOrgQr is 6.
enum Style { StyleOrg, StyleName, StyleBar, StyleNumber, StyleNameQr, StyleNumberQr, StyleOrgQr };

QList<ReportStyle> sheetStyles()
{
    QList<ReportStyle> styles;
    const auto text = [](double size, bool bold, Qt::Alignment align, bool wrap) {
        ReportStyle s;
        s.fontFamily = QStringLiteral("DejaVu Sans");
        s.fontSize = size;
        s.bold = bold;
        s.align = align;
        s.wrap = wrap;
        return s;
    };
    // The order matches the enum. StyleBar gets a default-constructed style for the bar boxes, the
    // QR styles align left, and the QR name wraps from the top.
    styles << text(6, false, Qt::AlignHCenter | Qt::AlignVCenter, false)
           << text(8, true, Qt::AlignHCenter | Qt::AlignVCenter, false) << ReportStyle()
           << text(9, false, Qt::AlignHCenter | Qt::AlignVCenter, false)
           << text(8, true, Qt::AlignLeft | Qt::AlignTop, true)
           << text(9, false, Qt::AlignLeft | Qt::AlignVCenter, false)
           << text(6, false, Qt::AlignLeft | Qt::AlignVCenter, false);
    return styles;
}

// Quiet zones that scanners need beside the symbol, in modules.
constexpr int kQuiet128 = 10;
constexpr int kQuietQr = 2;
// Wider modules gain nothing on paper and shorten the codes that fit.
constexpr double kMaxModule128 = 0.5;

void addSymbol(QList<ReportItem> &items, const SheetLabel &label, const QRectF &area, bool qr)
{
    const QByteArray data = label.kode.toUtf8();
    const BarcodeSymbol symbol = BarcodeSymbol::encode(qr ? "qr" : "code128", data);
    // When encoding fails, the symbol's area shows a short text in the number style instead of
    // bars.
    if (!symbol.ok()) {
        ReportItem why;
        why.style = StyleNumber;
        why.rect = area;
        why.name = QStringLiteral("simbol");
        why.text = QStringLiteral("(kode tidak dapat dibuat)");
        items.append(why);
        return;
    }
    QRectF target;
    if (qr) {
        // QR uses a square of the shorter side at the area's top-left, with a quiet zone of 2
        // modules on each side. Example: side 15 and 21 modules give module 15/25 = 0.6, drawn
        // size 12.6 and an inset of 1.2.
        const double side = qMin(area.width(), area.height());
        const double module = side / (symbol.modulesWide + 2 * kQuietQr);
        const double drawn = module * symbol.modulesWide;
        target = QRectF(area.x() + (side - drawn) / 2, area.y() + (side - drawn) / 2, drawn, drawn);
    } else {
        // Code 128 takes its module from the width less 10 quiet modules on each side, capped at
        // 0.5. Example: width 40 and 90 modules give 0.36, drawn 32.7 and centred; 40 modules
        // would give 0.67, capped to 0.5, drawn 20 with 10 free on each side. The bars always take
        // the area's full height.
        const double module =
            qMin(kMaxModule128, area.width() / (symbol.modulesWide + 2 * kQuiet128));
        const double drawn = module * symbol.modulesWide;
        target = QRectF(area.x() + (area.width() - drawn) / 2, area.y(), drawn, area.height());
    }
    // Each scaled rectangle becomes its own filled box item.
    for (const QRectF &r : symbol.scaled(target)) {
        ReportItem bar;
        bar.kind = ObjectKind::Box;
        bar.style = StyleBar;
        bar.rect = r;
        bar.name = QStringLiteral("simbol");
        items.append(bar);
    }
}
} // namespace

LabelSheetPages::LabelSheetPages(QList<SheetLabel> labels, int start, bool qr)
    : m_labels(std::move(labels)), m_start(qBound(0, start, LabelSheet::kPerSheet - 1)), m_qr(qr)
{}

int LabelSheetPages::pageCount() const
{
    return LabelSheet::pageCount(int(m_labels.size()), m_start);
}

PreparedPage LabelSheetPages::page(int index) const
{
    PreparedPage page;
    page.size = QSizeF(LabelSheet::kPageWidth, LabelSheet::kPageHeight);
    page.styles = sheetStyles();
    // Labels are numbered across the whole run; LabelSheet turns the page index and start slot
    // into this page's first run index and its label count.
    const int first = LabelSheet::firstOnPage(index, m_start);
    const int count = LabelSheet::countOnPage(index, int(m_labels.size()), m_start);
    for (int i = first; i < first + count; ++i) {
        const SheetLabel &label = m_labels[i];
        const LabelSheet::Slot slot = LabelSheet::slot(i, m_start);
        const LabelSheet::Parts parts = LabelSheet::parts(slot.rect, m_qr);
        const auto text = [&page](int style, const QRectF &rect, const char *name,
                                  const QString &value) {
            // An empty field adds no item at all rather than an empty one.
            if (value.isEmpty())
                return;
            ReportItem item;
            item.style = style;
            item.rect = rect;
            item.name = QLatin1String(name);
            item.text = value;
            page.items.append(item);
        };
        // For each label, items go in the order organisation, name, symbol, number.
        text(m_qr ? StyleOrgQr : StyleOrg, parts.organisation, "organisasi", label.organisasi);
        text(m_qr ? StyleNameQr : StyleName, parts.name, "nama", label.nama);
        addSymbol(page.items, label, parts.symbol, m_qr);
        text(m_qr ? StyleNumberQr : StyleNumber, parts.number, "kode", label.kode);
    }
    return page;
}

TFormLabelKertas::TFormLabelKertas(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormLabelKertas>())
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TFormLabelKertas::~TFormLabelKertas() = default;

int TFormLabelKertas::startPosition() const
{
    // The spin box counts from 1.
    return ui->spnPosisi->value() - 1;
}

bool TFormLabelKertas::qr() const
{
    // Index 1 selects QR; any other index means Code 128.
    return ui->cbxSimbol->currentIndex() == 1;
}
