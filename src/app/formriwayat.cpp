/*
 * Dialog that lists one asset's history entries in a four-column table: time, action, details and
 * the person who made the change. rincian builds the detail text by turning each changed column
 * into "Title: old → new". It uses columnTitle for the heading and shown for grid formatting, then
 * adds the entry's remark or file name.
 */
#include "formriwayat.h"
#include "ui_formriwayat.h"

#include "core/formats.h"

#include <QHeaderView>
#include <QLocale>

namespace {
// Maps stored column names to the grid's headings; a name not in the table is returned unchanged.
QString columnTitle(const QString &kolom)
{
    static const struct
    {
        const char *kolom;
        const char *title;
    } titles[] = {
        {"useraset", "User"},         {"noaset", "No. Aset"}, {"tglbeli", "Tgl. Pembelian"},
        {"namaaset", "Nama Barang"},  {"harga", "Harga"},     {"noserial", "No. Serial"},
        {"keterangan", "Keterangan"}, {"status", "Status"},
        // fiscal settings
        {"kelompok", "Kelompok Fiskal"}, {"metode", "Metode Fiskal"},
        {"mulai", "Mulai Disusutkan"},   {"masamanfaat", "Masa Manfaat (tahun)"}};
    for (const auto &t : titles)
        if (kolom == QLatin1String(t.kolom))
            return QString::fromUtf8(t.title);
    return kolom;
}

// Values as the grid shows them.
QString shown(const QString &kolom, const QString &value)
{
    if (kolom == QLatin1String("tglbeli")) {
        // Dates are stored in ISO form; text that does not parse is shown raw.
        const QDate date = QDate::fromString(value, Qt::ISODate);
        return date.isValid() ? Formats::tanggal(date) : value;
    }
    if (kolom == QLatin1String("harga"))
        return Formats::nilai(value.toDouble());
    if (kolom == QLatin1String("status"))
        return value == u'1' ? QStringLiteral("Aktif") : QStringLiteral("Dihapus");
    return value;
}
} // namespace

TFormRiwayat::TFormRiwayat(const QString &title, const QVector<Riwayat::Entry> &entries,
                           QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormRiwayat>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormRiwayat"));
    ui->lbAset->setText(title);
    QTableWidget *table = ui->tblRiwayat;
    // The row count is set first so setItem has rows to fill.
    table->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const Riwayat::Entry &e = entries[r];
        table->setItem(r, 0,
                       new QTableWidgetItem(QLocale::system().toString(
                           e.waktu, Formats::shortDateFormat() + QStringLiteral(" HH:mm:ss"))));
        table->setItem(r, 1, new QTableWidgetItem(Riwayat::aksiText(e.aksi)));
        table->setItem(r, 2, new QTableWidgetItem(rincian(e)));
        table->setItem(r, 3, new QTableWidgetItem(e.petugas));
    }
    table->verticalHeader()->hide();
    // The details take the room; who made the change stays narrow at the end.
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    table->setColumnWidth(0, 140);
    table->setColumnWidth(1, 150);
    table->setColumnWidth(3, 100);
    table->resizeRowsToContents();
    // With no entries the table stays empty and the title label carries the notice instead.
    if (entries.isEmpty())
        ui->lbAset->setText(title + QStringLiteral("\nBelum ada riwayat perubahan."));
}

TFormRiwayat::~TFormRiwayat() = default;

QString TFormRiwayat::rincian(const Riwayat::Entry &entry)
{
    QStringList lines;
    // One line per changed column, for example harga "1000" to "1500" is shown through
    // Formats::nilai on both sides.
    for (const Riwayat::Perubahan &p : entry.perubahan)
        lines << QStringLiteral("%1: %2 \u2192 %3")
                     .arg(columnTitle(p.kolom), shown(p.kolom, p.lama), shown(p.kolom, p.baru));
    // Imports and restores name their file; a disposal says what it was.
    const bool berkas = entry.aksi == QLatin1String(Riwayat::Impor) ||
                        entry.aksi == QLatin1String(Riwayat::PulihCadangan);
    if (!entry.keterangan.isEmpty())
        lines << (berkas ? QStringLiteral("Berkas: ") : QStringLiteral("Keterangan: ")) +
                     entry.keterangan;
    return lines.join(u'\n');
}
