/*
 * Builds two reports over feeds of text fields, the room inventory card (KIR) and the stock-opname
 * minutes, plus the dialog that lists opname sessions. Each report class links its feed to a data
 * source and the report in its constructor. Its siapkan clears the feed, appends records through
 * fields taken by position from the field list, then loads the template and writes the memo and
 * signature objects. CetakBeritaAcara reads a session and its rows through OpnameStore and
 * previews the minutes; DaftarSesiOpname offers printing and export for the selected session.
 */
#include "laporanopname.h"

#include "core/eksporopname.h"
#include "core/formats.h"
#include "report/preview/previewviewer.h"
#include "ui/dialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Opname;
using Ruang::Kondisi;

const QList<ReportFeed::FieldDef> &kirFeedFields()
{
    // LaporanKIR::siapkan indexes these by position, so nourut is f[0] and keterangan f[13]; the
    // order must match the writes there.
    static const QList<ReportFeed::FieldDef> fields = {
        {QStringLiteral("nourut"), 18},     {QStringLiteral("namabarang"), 120},
        {QStringLiteral("merk"), 80},       {QStringLiteral("noseri"), 80},
        {QStringLiteral("ukuran"), 60},     {QStringLiteral("bahan"), 60},
        {QStringLiteral("tahun"), 8},       {QStringLiteral("kodebarang"), 60},
        {QStringLiteral("jumlah"), 18},     {QStringLiteral("harga"), 75},
        {QStringLiteral("baik"), 8},        {QStringLiteral("kurangbaik"), 8},
        {QStringLiteral("rusakberat"), 8},  {QStringLiteral("keterangan"), 160}};
    return fields;
}

const QList<ReportFeed::FieldDef> &opnameFeedFields()
{
    // Positions 0 to 4 are what LaporanOpname::siapkan writes: number, code, asset name, room and
    // remarks.
    static const QList<ReportFeed::FieldDef> fields = {
        {QStringLiteral("nourut"), 18},
        {QStringLiteral("kode"), 80},
        {QStringLiteral("nama"), 120},
        {QStringLiteral("ruang"), 80},
        {QStringLiteral("keterangan"), 120}};
    return fields;
}

QString kirTemplateFile()
{
    return QStringLiteral("rptkir.lrf");
}

QString opnameTemplateFile()
{
    return QStringLiteral("rptopname.lrf");
}

namespace {

// Looks each field up by name in list order, so element i of the result is the field for defs[i].
QList<ReportFeed::Field> fieldsOf(ReportFeed &feed, const QList<ReportFeed::FieldDef> &defs)
{
    QList<ReportFeed::Field> f;
    for (const ReportFeed::FieldDef &def : defs)
        f.append(feed.FieldByName(def.name));
    return f;
}

// Clearing on every call makes a repeated siapkan on one object start from no records; the feed is
// opened first only when it is not already open.
void mulaiFeed(ReportFeed &feed)
{
    if (!feed.Active())
        feed.Open();
    feed.Clear();
}

void organisasi(Report &report, const OrgDetails &org)
{
    report.SetMemoText(QStringLiteral("memo16"), org.nama);
    report.SetMemoText(QStringLiteral("memo17"), org.alamat);
    report.SetMemoText(QStringLiteral("memo18"), org.keterangan);
}

QString tanggal(const QDateTime &t)
{
    // An invalid time gives an empty string, which also makes two invalid times compare equal in
    // memo3.
    return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

LaporanKIR::LaporanKIR() : feed(kirFeedFields())
{
    source.setDataSet(&feed);
    report.setDataSet(&source);
}

void LaporanKIR::siapkan(const OrgDetails &org, const Ruang::DataRuang &ruang,
                         const std::vector<Ruang::AsetRuang> &aset)
{
    mulaiFeed(feed);
    QList<ReportFeed::Field> f = fieldsOf(feed, kirFeedFields());
    // Each asset's condition puts a check mark in one of three columns; any other condition leaves
    // all three empty.
    const QString centang = QStringLiteral("\u2713");
    int nomor = 0;
    double total = 0;
    for (const Ruang::AsetRuang &a : aset) {
        feed.Append();
        f[0].SetAsString(QString::number(++nomor));
        f[1].SetAsString(a.namaaset);
        f[2].SetAsString(a.lokasi.merk);
        f[3].SetAsString(a.noserial);
        f[4].SetAsString(a.lokasi.ukuran);
        f[5].SetAsString(a.lokasi.bahan);
        // A year of 0 or less leaves tahun empty.
        if (a.tahun > 0)
            f[6].SetAsString(QString::number(a.tahun));
        f[7].SetAsString(a.lokasi.kodebarang);
        // Each record is one asset, so jumlah is always 1 and the closing row's jumlah equals the
        // number of assets.
        f[8].SetAsString(QStringLiteral("1"));
        f[9].SetAsString(Formats::nilai(a.harga));
        if (a.lokasi.kondisi == Kondisi::Baik)
            f[10].SetAsString(centang);
        if (a.lokasi.kondisi == Kondisi::KurangBaik)
            f[11].SetAsString(centang);
        if (a.lokasi.kondisi == Kondisi::RusakBerat)
            f[12].SetAsString(centang);
        // Remarks join only the non-empty parts with "; ", e.g. asset number A-1 with origin Hibah
        // and no note gives "No. Aset A-1; Hibah".
        QStringList ket;
        if (!a.noaset.isEmpty())
            ket << QStringLiteral("No. Aset %1").arg(a.noaset);
        if (!a.lokasi.asalusul.isEmpty())
            ket << a.lokasi.asalusul;
        if (!a.keterangan.isEmpty())
            ket << a.keterangan;
        f[13].SetAsString(ket.join(QStringLiteral("; ")));
        total += a.harga;
    }
    // The JUMLAH row is appended even when there are no assets, then with a count of 0.
    feed.Append();
    f[1].SetAsString(QStringLiteral("JUMLAH"));
    f[8].SetAsString(QString::number(nomor));
    f[9].SetAsString(Formats::nilai(total));

    report.LoadFromFile(kirTemplateFile());
    organisasi(report, org);
    report.SetMemoText(QStringLiteral("memo1"), QStringLiteral("KARTU INVENTARIS RUANGAN"));
    report.SetMemoText(QStringLiteral("memo2"),
                       QStringLiteral("Ruangan : %1 - %2").arg(ruang.kode, ruang.nama));
    report.SetMemoText(QStringLiteral("memo3"),
                       QStringLiteral("Penanggung jawab : %1").arg(ruang.penanggungJawab));
    // ttdNama3 is written only when a person in charge is known; otherwise it stays as loaded.
    if (!ruang.penanggungJawab.isEmpty())
        report.SetMemoText(QStringLiteral("ttdNama3"), ruang.penanggungJawab);
}

LaporanOpname::LaporanOpname() : feed(opnameFeedFields())
{
    source.setDataSet(&feed);
    report.setDataSet(&source);
}

void LaporanOpname::siapkan(const OrgDetails &org, const Sesi &sesi,
                            const std::vector<Baris> &baris)
{
    mulaiFeed(feed);
    QList<ReportFeed::Field> f = fieldsOf(feed, opnameFeedFields());
    // Rooms come in first-seen order from Hasil::Ruang rows, each "code name" once, for memo4.
    QStringList ruang;
    for (const Baris &b : baris)
        if (b.hasil == Hasil::Ruang) {
            const QString r = b.koderuang + QStringLiteral(" ") + b.namaruang;
            if (!ruang.contains(r))
                ruang << r;
        }

    // daftar writes one section: a heading record in the nama column with the count, e.g. "A. Aset
    // tidak ditemukan (3)", then either "(tidak ada)" or one numbered record per matching row,
    // numbered from 1 in each section.
    auto daftar = [&](const QString &judul, Hasil hasil) {
        std::vector<const Baris *> rows;
        for (const Baris &b : baris)
            if (b.hasil == hasil)
                rows.push_back(&b);
        feed.Append();
        f[2].SetAsString(QStringLiteral("%1 (%2)").arg(judul).arg(rows.size()));
        if (rows.empty()) {
            feed.Append();
            f[2].SetAsString(QStringLiteral("(tidak ada)"));
        }
        int nomor = 0;
        for (const Baris *b : rows) {
            feed.Append();
            f[0].SetAsString(QString::number(++nomor));
            f[1].SetAsString(b->kode);
            f[2].SetAsString(b->namaaset);
            f[3].SetAsString(b->koderuang + QStringLiteral(" ") + b->namaruang);
            QString ket;
            // For moved assets the remark names the room of origin, or "(tanpa ruang)" when that
            // is empty, and adds ", sudah dipindahkan" once the asset was moved; e.g. origin "R01
            // Gudang", not yet moved, gives "dari R01 Gudang". Other sections show the condition's
            // name.
            if (hasil == Hasil::PindahRuang)
                ket = QStringLiteral("dari %1%2")
                          .arg(b->ruangasal.isEmpty() ? QStringLiteral("(tanpa ruang)")
                                                      : b->ruangasal,
                               b->dipindah ? QStringLiteral(", sudah dipindahkan")
                                           : QString());
            else
                ket = Ruang::namaKondisi(b->kondisi);
            f[4].SetAsString(ket);
        }
    };
    // Only these four results become sections, in this order; rows with any other result appear in
    // no section, and Hasil::Ruang rows feed only the room list.
    daftar(QStringLiteral("A. Aset tidak ditemukan"), Hasil::TidakDitemukan);
    daftar(QStringLiteral("B. Aset pindah ruang"), Hasil::PindahRuang);
    daftar(QStringLiteral("C. Kode tidak terdaftar"), Hasil::TidakTerdaftar);
    daftar(QStringLiteral("D. Aset terhapus"), Hasil::Terhapus);

    const Jumlah j = hitung(baris);
    report.LoadFromFile(opnameTemplateFile());
    organisasi(report, org);
    report.SetMemoText(QStringLiteral("memo1"), QStringLiteral("BERITA ACARA HASIL INVENTARISASI"));
    // An unfinished session gets " (belum selesai)" after its id.
    report.SetMemoText(QStringLiteral("memo2"),
                       QStringLiteral("Sesi stok opname %1%2")
                           .arg(sesi.idopname)
                           .arg(sesi.tutup ? QString() : QStringLiteral(" (belum selesai)")));
    // An end date appears only for a closed session whose end day differs from its start day, e.g.
    // start 01/03/2024 and end 02/03/2024 give "Tanggal : 01/03/2024 s.d. 02/03/2024"; a same-day
    // session shows one date.
    report.SetMemoText(QStringLiteral("memo3"),
                       QStringLiteral("Tanggal : %1%2")
                           .arg(tanggal(sesi.mulai),
                                sesi.tutup && tanggal(sesi.selesai) != tanggal(sesi.mulai)
                                    ? QStringLiteral(" s.d. ") + tanggal(sesi.selesai)
                                    : QString()));
    report.SetMemoText(QStringLiteral("memo4"),
                       QStringLiteral("Ruang : %1").arg(ruang.join(QStringLiteral(", "))));
    report.SetMemoText(QStringLiteral("memo5"), QStringLiteral("Petugas : %1").arg(sesi.petugas));
    report.SetMemoText(
        QStringLiteral("memo6"),
        QStringLiteral("Hasil : Ditemukan %1, Pindah ruang %2, Tidak ditemukan %3, Tidak "
                       "terdaftar %4, Terhapus %5, Ganda %6")
            .arg(j.ditemukan)
            .arg(j.pindah)
            .arg(j.tidakDitemukan)
            .arg(j.tidakTerdaftar)
            .arg(j.terhapus)
            .arg(j.ganda));
    report.SetMemoText(QStringLiteral("memo7"),
                       QStringLiteral("Kondisi aset yang ditemukan : Baik %1, Kurang Baik %2, "
                                      "Rusak Berat %3, belum dinilai %4")
                           .arg(j.baik)
                           .arg(j.kurangBaik)
                           .arg(j.rusakBerat)
                           .arg(j.tanpaKondisi));
    // ttdNama1 is written only when the session names its officer; otherwise it stays as loaded.
    if (!sesi.petugas.isEmpty())
        report.SetMemoText(QStringLiteral("ttdNama1"), sesi.petugas);
}

void CetakBeritaAcara(QWidget *parent, TdmAset &dmAset, const OrgDetails &org, qint64 idopname)
{
    // Nothing here catches reading or report errors; DaftarSesiOpname wraps the call in
    // Dialogs::guarded with its own message.
    OpnameStore store(dmAset);
    LaporanOpname laporan;
    laporan.siapkan(org, store.BacaSesi(idopname), store.BacaBaris(idopname));
    PreviewViewer viewer(parent);
    laporan.report.ShowReport(viewer);
}

void EksporSesiOpname(QWidget *parent, TdmAset &dmAset, qint64 idopname)
{
    // The session is read before the save dialog appears, so an unreadable session fails before a
    // file is chosen; the proposed name carries the id, e.g. stok-opname-7.xlsx.
    Dialogs::guarded(parent, QStringLiteral("Sesi stok opname tidak dapat diekspor"), [&] {
        OpnameStore store(dmAset);
        const Sesi sesi = store.BacaSesi(idopname);
        const QString path = Dialogs::SaveFileName(
            parent, QStringLiteral("Ekspor Stok Opname"),
            QStringLiteral("stok-opname-%1.xlsx").arg(idopname),
            QStringLiteral("Buku kerja Excel (*.xlsx);;Berkas CSV (*.csv)"));
        // A cancelled save dialog gives an empty path, and nothing is written.
        if (path.isEmpty())
            return;
        eksporKeBerkas(sesi, store.BacaBaris(idopname), path);
    });
}

void DaftarSesiOpname(QWidget *parent, TdmAset &dmAset, const OrgDetails &org)
{
    std::vector<Sesi> semua;
    // When reading fails, guarded shows its message and returns false, and the dialog does not
    // open.
    if (!Dialogs::guarded(parent, QStringLiteral("Daftar sesi tidak dapat dibaca"),
                          [&] { semua = OpnameStore(dmAset).DaftarSesi(); }))
        return;
    // With no sessions only this message appears, so the list below always has a first row to
    // select.
    if (semua.empty()) {
        Dialogs::Informasi(parent, QStringLiteral("Informasi"),
                           QStringLiteral("Belum ada sesi stok opname."));
        return;
    }
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FormSesiOpname"));
    dialog.setWindowTitle(QStringLiteral("Sesi Stok Opname"));
    auto *list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("tvSesi"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Sesi"), QStringLiteral("Mulai"),
                           QStringLiteral("Selesai"), QStringLiteral("Petugas"),
                           QStringLiteral("Keadaan")});
    for (const Sesi &s : semua) {
        auto *item = new QTreeWidgetItem(
            {QString::number(s.idopname), s.mulai.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
             s.selesai.toString(QStringLiteral("dd/MM/yyyy HH:mm")), s.petugas,
             s.tutup ? QStringLiteral("Selesai") : QStringLiteral("Berjalan")});
        // The id is kept under Qt::UserRole so current() reads it from the selected row instead of
        // parsing the shown text.
        item->setData(0, Qt::UserRole, s.idopname);
        list->addTopLevelItem(item);
    }
    // Selecting the first row up front gives current() an item to read before the user clicks one.
    list->setCurrentItem(list->topLevelItem(0));
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto *cetak = new QPushButton(QStringLiteral("Cetak Berita Acara..."), &dialog);
    cetak->setObjectName(QStringLiteral("bbtnCetakBA"));
    auto *ekspor = new QPushButton(QStringLiteral("Ekspor..."), &dialog);
    ekspor->setObjectName(QStringLiteral("bbtnEkspor"));
    auto *tutup = new QPushButton(QStringLiteral("Tutup"), &dialog);
    auto current = [list] { return list->currentItem()->data(0, Qt::UserRole).toLongLong(); };
    // Print errors are caught here under their own message; export errors are caught inside
    // EksporSesiOpname.
    QObject::connect(cetak, &QPushButton::clicked, &dialog, [&] {
        Dialogs::guarded(&dialog, QStringLiteral("Berita acara tidak dapat dicetak"),
                         [&] { CetakBeritaAcara(&dialog, dmAset, org, current()); });
    });
    QObject::connect(ekspor, &QPushButton::clicked, &dialog,
                     [&] { EksporSesiOpname(&dialog, dmAset, current()); });
    // Only Tutup closes the dialog; the print and export buttons leave it open for another
    // session.
    QObject::connect(tutup, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cetak);
    buttons->addWidget(ekspor);
    buttons->addWidget(tutup);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addLayout(buttons);
    dialog.resize(620, 360);
    // The button lambdas capture dialog, dmAset and org by reference, and they can fire only while
    // exec runs within this frame.
    dialog.exec();
}
