/*
 * Builds and previews the asset list and depreciation reports. The grid's data rows are copied
 * into a feed, a template file is loaded, and organisation texts, a title and totals are written
 * into named memos before the modal preview. reportTexts gathers those texts from the command's
 * context, so CetakLaporan needs only them, the grid, the feed and the report.
 */
#include "reportcommand.h"

#include "commands/commandcontext.h"
#include "core/asetgridmodel.h"
#include "core/formats.h"
#include "core/gridcells.h"
#include "report/preview/previewviewer.h"
#include "report/preview/progressdisplay.h"
#include "report/report.h"
#include "ui/dialogs.h"

const QList<ReportFeed::FieldDef> &reportFeedFields()
{
    // Amounts and the running number are printed whole, whatever their size.
    constexpr auto Number = ReportFeed::FieldKind::Number;
    // Order and count match grid columns 1 to 13 (No. through Depresisi V), as fillFeed copies
    // them in field order.
    static const QList<ReportFeed::FieldDef> fields = {{QStringLiteral("nourut"), 5, Number},
                                                       {QStringLiteral("user"), 40},
                                                       {QStringLiteral("noaset"), 25},
                                                       {QStringLiteral("tglbeli"), 15},
                                                       {QStringLiteral("namabarang"), 40},
                                                       {QStringLiteral("harga"), 15, Number},
                                                       {QStringLiteral("noserial"), 25},
                                                       {QStringLiteral("keterangan"), 100},
                                                       {QStringLiteral("depresiasi1"), 15, Number},
                                                       {QStringLiteral("depresiasi2"), 15, Number},
                                                       {QStringLiteral("depresiasi3"), 15, Number},
                                                       {QStringLiteral("depresiasi4"), 15, Number},
                                                       {QStringLiteral("depresiasi5"), 15, Number}};
    return fields;
}

QString reportTemplateFile(ReportKind kind)
{
    return kind == ReportKind::DaftarAset ? QStringLiteral("rptaset.lrf")
                                          : QStringLiteral("rptdep.lrf");
}

QString reportTitle(ReportKind kind, const QString &search, const QDate &today)
{
    const QString head = kind == ReportKind::DaftarAset ? QStringLiteral("DAFTAR ASET")
                                                        : QStringLiteral("DEPRESIASI ASET");
    const QString date = Formats::tanggal(today);
    if (search.isEmpty())
        return head + QStringLiteral(", TANGGAL ") + date;
    // Example: the search kursi gives DAFTAR ASET (FILTER CARI: "kursi"), TANGGAL followed by the
    // formatted date.
    return head + QStringLiteral(" (FILTER CARI: \"") + search + QStringLiteral("\"), TANGGAL ") +
           date;
}

ReportTexts reportTexts(const CommandContext &ctx, const QDate &today)
{
    ReportTexts texts;
    texts.orgNama = ctx.org.nama;
    texts.orgAlamat = ctx.org.alamat;
    texts.orgInfo = ctx.org.keterangan;
    texts.search = ctx.search;
    texts.totalNilai = ctx.loaded.nilai;
    texts.totalDepresiasi = ctx.loaded.depresiasi;
    texts.today = today;
    return texts;
}

bool fillFeed(ReportFeed &feed, const GridCells &grid,
              const std::function<bool(int, int)> &progress)
{
    // Starting at ColNo makes the running number the first field, so column 0, NoIdx, is not
    // copied.
    return feed.FillFromGrid(grid, AsetGridModel::ColNo, progress);
}

void CetakLaporan(QWidget *parent, ReportKind kind, const GridCells &grid, ReportFeed &feed,
                  Report &report, const ReportTexts &texts)
{
    // A grid with fewer than two rows has no data row to print.
    if (grid.RowCount() < 2) {
        Dialogs::Peringatan(parent,
                            QStringLiteral("Silahkan buka atau cari aset untuk memuat data"));
        return;
    }
    if (!feed.Active())
        feed.Open();
    // Cleared every time, since the feed is shared by both reports and would otherwise keep the
    // records of the previous command.
    feed.Clear();
    {
        // The progress display lives only for the fill, so it closes before the template is
        // loaded.
        ProgressDisplay progress(parent, QStringLiteral("Menyiapkan laporan..."));
        if (!fillFeed(feed, grid, progress.callback()))
            return; // Batal
    }

    // From here on, a throw leaves the filled feed as it is.
    report.LoadFromFile(reportTemplateFile(kind));
    report.SetMemoText(QStringLiteral("memo16"), texts.orgNama);
    report.SetMemoText(QStringLiteral("memo17"), texts.orgAlamat);
    report.SetMemoText(QStringLiteral("memo18"), texts.orgInfo);
    report.SetMemoText(QStringLiteral("memo1"), reportTitle(kind, texts.search, texts.today));
    report.SetMemoText(QStringLiteral("memo21"), Formats::nilai(texts.totalNilai));
    if (kind == ReportKind::Depresiasi) {
        // Depreciation totals 0 to 4 go to memo27 to memo31.
        for (int i = 0; i < 5; ++i)
            report.SetMemoText(QStringLiteral("memo%1").arg(27 + i),
                    Formats::nilai(texts.totalDepresiasi.total[size_t(i)]));
    }
    PreviewViewer viewer(parent);
    report.ShowReport(viewer);
}
