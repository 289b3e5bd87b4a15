/*
 * Fills and prepares the fiscal depreciation report. fiskalFeedFields fixes ten text fields, and
 * fillFiskalFeed turns list rows into feed records by position in that order. LaporanFiskal wires
 * feed to data source to report once, so siapkan only has to refill the feed, load the template
 * and set its memos. TanyaDaftarFiskal asks the year and builds the list that siapkan takes, and
 * BeritahuTanpaData reports the assets that lack fiscal data.
 */
#include "laporanfiskal.h"

#include "core/eksporfiskal.h"
#include "core/formats.h"
#include "core/fiskalstore.h"
#include "ui/dialogs.h"


const QList<ReportFeed::FieldDef> &fiskalFeedFields()
{
    // Wide enough that a cell never needs the byte count of a cut.
    static const QList<ReportFeed::FieldDef> fields = {
        {QStringLiteral("nourut"), 18},    {QStringLiteral("namabarang"), 120},
        {QStringLiteral("noaset"), 75},    {QStringLiteral("perolehan"), 21},
        {QStringLiteral("harga"), 75},     {QStringLiteral("metode"), 60},
        {QStringLiteral("nilaiawal"), 75}, {QStringLiteral("penyusutan"), 75},
        {QStringLiteral("nilaiakhir"), 75}, {QStringLiteral("catatan"), 150}};
    return fields;
}

QString fiskalTemplateFile()
{
    return QStringLiteral("rptfiskal.lrf");
}

QString fiskalReportTitle(int tahun)
{
    return Fiskal::judulDaftar(tahun);
}

namespace {

// "#,##0"; a missing amount stays an empty cell.
QString uang(const std::optional<qint64> &v)
{
    return v ? Formats::nilai(double(*v)) : QString();
}

} // namespace

void fillFiskalFeed(ReportFeed &feed, const std::vector<Fiskal::BarisDaftar> &rows)
{
    QList<ReportFeed::Field> f;
    // Fields are looked up once by name in fiskalFeedFields order, so f[0] to f[9] below are
    // nourut to catatan; reordering that list moves every column.
    for (const ReportFeed::FieldDef &def : fiskalFeedFields())
        f.append(feed.FieldByName(def.name));
    for (const Fiskal::BarisDaftar &r : rows) {
        feed.Append();
        // A title row fills only as many fields as both it and the feed have; five titles fill
        // f[0] to f[4] and leave the rest empty.
        if (!r.kolom.isEmpty()) {
            // The column titles of the disposals, in the cells they head.
            for (int c = 0; c < int(f.size()) && c < int(r.kolom.size()); ++c)
                f[c].SetAsString(r.kolom[c]);
            continue;
        }
        // A number of 0 or less leaves nourut empty for that record.
        if (r.nomor > 0)
            f[0].SetAsString(QString::number(r.nomor));
        f[1].SetAsString(r.uraian);
        f[2].SetAsString(r.noaset);
        f[3].SetAsString(r.perolehan);
        f[4].SetAsString(uang(r.harga));
        f[5].SetAsString(r.metode);
        f[6].SetAsString(uang(r.nilaiAwal));
        f[7].SetAsString(uang(r.penyusutan));
        f[8].SetAsString(uang(r.nilaiAkhir));
        f[9].SetAsString(r.catatan);
    }
}

LaporanFiskal::LaporanFiskal() : feed(fiskalFeedFields())
{
    source.setDataSet(&feed);
    report.setDataSet(&source);
}

void LaporanFiskal::siapkan(const Fiskal::DaftarFiskal &daftar, const OrgDetails &org)
{
    // Opening only when inactive and clearing every time lets siapkan run again on the same object
    // without keeping the previous rows.
    if (!feed.Active())
        feed.Open();
    feed.Clear();
    fillFiskalFeed(feed, Fiskal::barisDaftar(daftar));
    report.LoadFromFile(fiskalTemplateFile());
    report.SetMemoText(QStringLiteral("memo16"), org.nama);
    report.SetMemoText(QStringLiteral("memo17"), org.alamat);
    report.SetMemoText(QStringLiteral("memo18"), org.keterangan);
    report.SetMemoText(QStringLiteral("memo1"), fiskalReportTitle(daftar.tahun));
}

std::optional<Fiskal::DaftarFiskal> TanyaDaftarFiskal(QWidget *parent, TdmAset &dmAset,
                                                      const QDate &today)
{
    // The proposed year is the one before today's, e.g. "2024" when today falls in 2025.
    QString teks = QString::number(today.year() - 1);
    if (!Dialogs::InputQuery(parent, QStringLiteral("Tahun Pajak"), QStringLiteral("Tahun pajak :"),
                             &teks))
        return std::nullopt;
    bool ok = false;
    // Surrounding spaces are ignored; text such as "2024x" or an empty answer fails toInt and,
    // like a year outside 1900 to 9999, is warned about with the text as typed.
    const int tahun = teks.trimmed().toInt(&ok);
    if (!ok || tahun < 1900 || tahun > 9999) {
        Dialogs::Peringatan(parent, QStringLiteral("Tahun pajak \"%1\" tidak sah").arg(teks));
        return std::nullopt;
    }
    Fiskal::DaftarFiskal daftar =
        Fiskal::susunDaftar(FiskalStore(dmAset).BacaUntukDaftar(), tahun);
    // Only a list empty in all three parts (groups, assets without data and disposals) counts as
    // having no assets.
    if (daftar.kelompok.empty() && daftar.tanpaData.empty() && daftar.pelepasan.empty()) {
        Dialogs::Peringatan(parent,
                            QStringLiteral("Tidak ada aset untuk tahun pajak %1").arg(tahun));
        return std::nullopt;
    }
    return daftar;
}

void BeritahuTanpaData(QWidget *parent, const Fiskal::DaftarFiskal &daftar)
{
    // Nothing is shown when every asset in the list has fiscal data.
    if (!daftar.tanpaData.empty())
        Dialogs::Informasi(parent, QStringLiteral("Informasi"),
                           QStringLiteral("%1 aset belum memiliki data fiskal. Aset tersebut "
                                          "dicantumkan di akhir daftar di bawah \"%2\".")
                               .arg(daftar.tanpaData.size())
                               .arg(Fiskal::judulTanpaData()));
}
