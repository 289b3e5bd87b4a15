// A4 label sheets, run by hand:  bench_labelsheet [labels] [folder to keep the PDFs]
// Time until the preview shows sheet 1, PDF export of all sheets, and a bare
// QPdfWriter loop drawing the same zint symbols and texts at the same places.
#include "app/formlabelkertas.h"
#include "core/barcodesymbol.h"
#include "core/labelsheet.h"
#include "report/preview/reportpreview.h"
#include "report/reportoutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds count labels of three strings each: a fixed organisation, a name that repeats every 31
// labels, and a number zero-padded to six digits; for i = 42 that gives "Laptop kantor model 11"
// and "AST-000042".
QList<SheetLabel> labels(int count)
{
    QList<SheetLabel> out;
    for (int i = 0; i < count; ++i)
        out.append({QStringLiteral("PT Sorane Software"),
                    QStringLiteral("Laptop kantor model %1").arg(i % 31),
                    QStringLiteral("AST-%1").arg(i, 6, 10, QLatin1Char('0'))});
    return out;
}

// The same drawing without the report engine: symbols from zint, bars as
// filled rectangles, three texts per label.
void bareLoop(const QList<SheetLabel> &all, bool qr, const QString &file)
{
    QPdfWriter writer(file);
    writer.setPageLayout(ReportOutput::pageLayout(QSizeF(210, 297)));
    writer.setResolution(600);
    QPainter p(&writer);
    // Pixels per millimetre at the 600 dpi just set: 600 / 25.4 ≈ 23.62, so a 10 mm wide part
    // becomes about 236 pixels.
    const double s = writer.resolution() / 25.4;
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(6);
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setPointSizeF(8);
    name.setBold(true);
    QFont number(QStringLiteral("DejaVu Sans"));
    number.setPointSizeF(9);
    // The sheet's slots and parts are in millimetres; every rectangle passes through this before
    // it is drawn.
    const auto mm = [s](const QRectF &r) {
        return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
    };
    for (int i = 0; i < all.size(); ++i) {
        // The 0 is the same value main passes to LabelSheetPages, so both runs place each label in
        // the same slot.
        const LabelSheet::Slot slot = LabelSheet::slot(i, 0);
        // A slot position of 0 starts a new sheet; the first label is skipped because the writer
        // already holds an open first page.
        if (i > 0 && slot.position == 0)
            writer.newPage();
        const LabelSheet::Parts parts = LabelSheet::parts(slot.rect, qr);
        p.setFont(small);
        p.drawText(mm(parts.organisation), Qt::AlignCenter, all[i].organisasi);
        p.setFont(name);
        p.drawText(mm(parts.name), Qt::AlignCenter, all[i].nama);
        const BarcodeSymbol symbol =
            BarcodeSymbol::encode(qr ? "qr" : "code128", all[i].kode.toUtf8());
        QRectF target = parts.symbol;
        // A QR symbol is drawn square and left-aligned, its width cut to the part's height.
        if (qr) {
            target.setWidth(target.height());
        } else {
            // Code 128 modules are at most 0.5 mm wide, and the width is shared over 20 more
            // modules than the symbol has; a 50 mm part and 80 modules give 50 / 100 = 0.5, so 40
            // mm drawn and centred 5 mm in from each side.
            const double drawn =
                qMin(0.5, target.width() / (symbol.modulesWide + 20)) * symbol.modulesWide;
            target = QRectF(target.x() + (target.width() - drawn) / 2, target.y(), drawn,
                            target.height());
        }
        // Each dark module comes back as a rectangle in device pixels and is filled.
        for (const QRectF &r : symbol.scaled(mm(target)))
            p.fillRect(r, Qt::black);
        p.setFont(number);
        p.drawText(mm(parts.number), Qt::AlignCenter, all[i].kode);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The first argument sets the label count, 1000 when absent; text that is not a number gives
    // 0.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir dir;
    // With a second argument the engine PDFs stay in that folder; otherwise they go to the
    // temporary folder, as the bare PDF always does.
    const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    std::printf("%6s %7s %14s %12s %12s %7s\n", "kind", "labels", "first page ms", "pdf ms",
                "bare ms", "ratio");
    for (const bool qr : {false, true}) {
        const QList<SheetLabel> all = labels(count);
        QElapsedTimer t;
        t.start();
        // The timer runs across building the pages, the report, the preview and one event pass, so
        // the first-page time includes all of them.
        const PreparedReport report(std::make_shared<LabelSheetPages>(all, 0, qr));
        ReportPreview preview(report);
        preview.show();
        QCoreApplication::processEvents();
        const double firstMs = t.nsecsElapsed() / 1e6;
        // A missing first page is reported, but the round still goes on to the export.
        if (preview.pageImage().isNull())
            std::printf("no first page\n");
        preview.hide();

        const QString pdf = (keep.isEmpty() ? dir.path() : keep) +
                            (qr ? QStringLiteral("/engine-qr.pdf") : QStringLiteral("/engine.pdf"));
        t.restart();
        ReportOutput::exportPdf(report, pdf);
        const double pdfMs = t.nsecsElapsed() / 1e6;

        const QString bare = dir.filePath(QStringLiteral("bare.pdf"));
        t.restart();
        bareLoop(all, qr, bare);
        const double bareMs = t.nsecsElapsed() / 1e6;

        // The ratio divides engine export time by bare time; file sizes are whole kilobytes,
        // truncated by the integer division.
        std::printf("%6s %7d %14.1f %12.1f %12.1f %7.2f   (%d pages, %lld / %lld KB)\n",
                    qr ? "qr" : "c128", count, firstMs, pdfMs, bareMs, pdfMs / bareMs,
                    report.pageCount(), QFileInfo(pdf).size() / 1024,
                    QFileInfo(bare).size() / 1024);
    }
    return 0;
}
