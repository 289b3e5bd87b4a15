// Report speed, run by hand:  bench_report [template folder [rows...]]
// For 1k, 10k and 100k rows: time until the preview shows page 1, PDF export,
// and a bare QPdfWriter loop drawing the same strings at the same places.
#include "app/reportcommand.h"
#include "benchtemplates.h"
#include "report/preview/reportpreview.h"
#include "report/report.h"
#include "report/reportdatasource.h"
#include "report/reportfeed.h"
#include "report/reportoutput.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Empties the feed and appends rows numbered from 1, each setting the first 13 fields of
// reportFeedFields() in order; for r = 34 the department is "Bagian Umum 0", the number
// "AST-000034", the model 3 and the serial SN269246, and the location is empty on every third row.
void fill(ReportFeed &feed, int rows)
{
    feed.Clear();
    const QList<ReportFeed::FieldDef> &defs = reportFeedFields();
    // The field handles are looked up once by name, not per row.
    QList<ReportFeed::Field> fields;
    for (const auto &d : defs)
        fields << feed.FieldByName(d.name);
    for (int r = 1; r <= rows; ++r) {
        feed.Append();
        const QString values[13] = {QString::number(r),
                                    QStringLiteral("Bagian Umum %1").arg(r % 17),
                                    QStringLiteral("AST-%1").arg(r, 6, 10, QLatin1Char('0')),
                                    QStringLiteral("12/05/2021"),
                                    QStringLiteral("Laptop kantor model %1").arg(r % 31),
                                    QStringLiteral("12.500.000"),
                                    QStringLiteral("SN%1").arg(r * 7919),
                                    r % 3 ? QStringLiteral("Ruang rapat lantai 2") : QString(),
                                    QStringLiteral("10.000.000"),
                                    QStringLiteral("7.500.000"),
                                    QStringLiteral("5.000.000"),
                                    QStringLiteral("2.500.000"),
                                    QStringLiteral("0")};
        for (int f = 0; f < 13; ++f)
            fields[f].SetAsString(values[f]);
    }
}

// The strings of every page with their places, gathered before timing.
struct Drawn
{
    // Top-left corner of the item's rectangle, in millimetres.
    QPointF at;
    QString text;
};

// Text items with non-empty text are gathered page by page before the timer starts, so only
// writing the PDF is timed.
double barePdf(const PreparedReport &report, const QString &file)
{
    QList<QList<Drawn>> pages;
    for (int p = 0; p < report.pageCount(); ++p) {
        QList<Drawn> page;
        for (const ReportItem &item : report.page(p).items)
            if (item.kind == ObjectKind::Text && !item.text.isEmpty())
                page.append({item.rect.topLeft(), item.text});
        pages.append(page);
    }
    QElapsedTimer t;
    t.start();
    QPdfWriter writer(file);
    writer.setResolution(600);
    // A4 landscape without margins, at the same 600 dpi as the scale below.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7);
    painter.setFont(font);
    const double s = 600 / 25.4;
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const Drawn &d : pages[p])
            painter.drawText(QPointF(d.at.x() * s, (d.at.y() + 4) * s), d.text);
    }
    // Ending the painter finishes the file, and this falls inside the timed span.
    painter.end();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The first argument is the template folder given to findTemplate; any further arguments are
    // row counts, defaulting to 1,000, 10,000 and 100,000.
    const QString given = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QList<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 100000};
    QTemporaryDir out;

    // Every row count is run on each of the two templates.
    for (const char *name : {"rptaset.lrf", "rptdep.lrf"}) {
        const QString file = findTemplate(QString::fromLatin1(name), given);
        std::printf("\n%s\n%8s %10s %12s %10s %12s %12s %7s %10s %10s\n", qPrintable(file), "rows",
                    "fill ms", "1st page ms", "pages", "PDF ms", "bare PDF ms", "ratio", "save ms",
                    "load ms");
        for (int rows : sizes) {
            // A fresh feed, data source and report for each row count, so nothing from a larger
            // run carries over.
            ReportFeed feed(reportFeedFields());
            feed.Open();
            ReportDataSource source;
            source.setDataSet(&feed);
            Report report;
            report.setDataSet(&source);

            QElapsedTimer t;
            t.start();
            fill(feed, rows);
            const double fillMs = t.nsecsElapsed() / 1e6;

            // What the print command does between the fill and a visible page.
            t.restart();
            // Loading the template counts toward the first-page time.
            report.LoadFromFile(file);
            // Each named memo gets the text "Teks " followed by its own name, such as "Teks
            // memo16".
            for (const char *memo : {"memo16", "memo17", "memo18", "memo1", "memo21"})
                report.Pages(0)
                    ->FindObject(QString::fromLatin1(memo))
                    ->setText(QStringLiteral("Teks ") + QLatin1String(memo));
            const PreparedReport prepared = report.PrepareReport();
            // Constructing the preview is inside the first-page time; it is never shown.
            ReportPreview preview(prepared);
            const double firstMs = t.nsecsElapsed() / 1e6;

            t.restart();
            ReportOutput::exportPdf(prepared, out.filePath(QStringLiteral("r.pdf")));
            const double pdfMs = t.nsecsElapsed() / 1e6;
            // barePdf returns its own time, which leaves out gathering the strings.
            const double bareMs = barePdf(prepared, out.filePath(QStringLiteral("bare.pdf")));
            // A saved report, written and opened again in the preview.
            const QString saved = out.filePath(QStringLiteral("r.krp"));
            // The saved file is then read back as a new prepared report, and only the time of each
            // step is kept.
            t.restart();
            prepared.saveToFile(saved);
            const double saveMs = t.nsecsElapsed() / 1e6;
            t.restart();
            const PreparedReport loaded = PreparedReport::loadFromFile(saved);
            const double loadMs = t.nsecsElapsed() / 1e6;
            std::printf("%8d %10.1f %12.1f %10d %12.1f %12.1f %7.2f %10.1f %10.1f\n", rows, fillMs,
                        firstMs, prepared.pageCount(), pdfMs, bareMs, pdfMs / bareMs, saveMs,
                        loadMs);
            std::fflush(stdout);
        }
    }
    return 0;
}
