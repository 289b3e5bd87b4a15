/*
 * Shows and edits the fiscal depreciation settings of one asset together with the tax schedule
 * they produce. The constructor fills the fields from the stored settings, or from the purchase
 * month when there are none, and then connects the four setting fields to isianBerubah.
 * isianBerubah greys out what the chosen group does not allow, checks whether every field is
 * chosen and redraws the schedule through tampilJadwal. pengaturan reads the fields back into one
 * Pengaturan, which every other step works from. bbtnSimpanClick checks the start month, asks
 * before figures of past tax years change, then saves through FiskalStore, for the listed assets
 * too when asked, and closes.
 */
#include "formfiskal.h"
#include "ui_formfiskal.h"

#include "core/fiskalstore.h"
#include "core/formats.h"
#include "ui/dialogs.h"
#include "ui/layar.h"

#include <QHeaderView>
#include <QSpinBox>

#include <algorithm>
#include <QStandardItemModel>

using namespace Fiskal;

TFormFiskal::TFormFiskal(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset, qint64 harga,
                         const std::optional<Pengaturan> &tersimpan, std::vector<qint64> daftar,
                         const QString &salah, const std::optional<Pelepasan> &pelepasan)
    : QDialog(parent), ui(std::make_unique<Ui::TFormFiskal>()), m_dmAset(dmAset),
      m_noidx(aset.noidx), m_harga(harga), m_tglbeli(aset.tglbeli), m_daftar(std::move(daftar)),
      m_salah(salah), m_tersimpan(tersimpan), m_pelepasan(pelepasan)
{
    ui->setupUi(this);
    // Taller than a small screen at 150 %: the fields scroll, Simpan and
    // Batal stay in view.
    Layar::scrollAboveButtons(this, ui->layoutTombol);
    ui->lbAset->setText(QStringLiteral("%1 - %2, harga %3, dibeli %4")
                            .arg(aset.noaset, aset.namaaset, Formats::nilai(double(harga)),
                                 Formats::tanggal(aset.tglbeli)));
    // Groups are added in daftarAturan order, so combo index i stands for daftarAturan()[i];
    // pengaturan, lengkap and the selection below all rely on this.
    for (const Aturan &a : daftarAturan())
        ui->cbxKelompok->addItem(QString::fromUtf8(a.nama));
    ui->cbxKelompok->setPlaceholderText(QStringLiteral("(pilih kelompok harta)"));
    // Index 0 is straight line and index 1 is declining balance; pengaturan and isianBerubah read
    // the method from the index alone.
    ui->cbxMetode->addItem(namaMetode(Metode::GarisLurus));
    ui->cbxMetode->addItem(namaMetode(Metode::SaldoMenurun));
    QHeaderView *header = ui->sgridJadwal->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    ui->sgridJadwal->verticalHeader()->hide();

    Pengaturan p;
    if (tersimpan) {
        p = *tersimpan;
    } else {
        // Without stored settings the schedule starts in the month of purchase; for example, a
        // purchase on 15 March 2021 starts in March 2021.
        p.bulanMulai = aset.tglbeli.month();
        p.tahunMulai = aset.tglbeli.year();
    }
    const auto &semua = daftarAturan();
    // No group stands in for the clerk's choice: an asset without settings
    // starts with none.
    ui->cbxKelompok->setCurrentIndex(-1);
    // Only stored settings pick a group: the index of the rule whose kelompok matches becomes the
    // combo index.
    if (tersimpan)
        for (size_t i = 0; i < semua.size(); ++i)
            if (semua[i].kelompok == p.kelompok)
                ui->cbxKelompok->setCurrentIndex(int(i));
    ui->cbxMetode->setCurrentIndex(p.metode == Metode::SaldoMenurun ? 1 : 0);
    // When masaManfaat(p) is not positive, the field shows 20.
    ui->edMasaManfaat->setValue(masaManfaat(p) > 0 ? masaManfaat(p) : 20);
    // The day is always the first, because only the month and year of the start count.
    ui->edMulai->setDate(QDate(p.tahunMulai, p.bulanMulai, 1));
    if (!m_salah.isEmpty()) {
        // Nothing stands in for settings that cannot be shown: the fields
        // start unchosen and Simpan waits for the clerk's own choice.
        ui->cbxKelompok->setCurrentIndex(-1);
        ui->cbxMetode->setCurrentIndex(-1);
        // The minimum date serves as the "not chosen" value, which the special value text shows as
        // "--/----"; lengkap treats a date equal to the minimum as unchosen.
        ui->edMulai->setMinimumDate(QDate(1899, 12, 1));
        ui->edMulai->setSpecialValueText(QStringLiteral("--/----"));
        ui->edMulai->setDate(ui->edMulai->minimumDate());
    }

    // The connections come after the fields are filled, so the setup above triggers no redraws;
    // the single call at the end draws the first state.
    connect(ui->cbxKelompok, &QComboBox::currentIndexChanged, this, &TFormFiskal::isianBerubah);
    connect(ui->cbxMetode, &QComboBox::currentIndexChanged, this, &TFormFiskal::isianBerubah);
    connect(ui->edMulai, &QDateEdit::dateChanged, this, &TFormFiskal::isianBerubah);
    connect(ui->edMasaManfaat, &QSpinBox::valueChanged, this, &TFormFiskal::isianBerubah);
    connect(ui->bbtnSimpan, &QPushButton::clicked, this, &TFormFiskal::bbtnSimpanClick);
    isianBerubah();
}

TFormFiskal::~TFormFiskal() = default;

Pengaturan TFormFiskal::pengaturan() const
{
    Pengaturan p;
    const int k = ui->cbxKelompok->currentIndex();
    // With no group chosen (index -1) the first rule's group stands in, so a Pengaturan can always
    // be built; lengkap and the constructor's checks still see the -1.
    p.kelompok = daftarAturan()[size_t(k < 0 ? 0 : k)].kelompok;
    p.metode = ui->cbxMetode->currentIndex() == 1 ? Metode::SaldoMenurun : Metode::GarisLurus;
    p.bulanMulai = ui->edMulai->date().month();
    p.tahunMulai = ui->edMulai->date().year();
    // An own life is kept only for a permanent building, and only when it is longer than the
    // group's rule; a shorter or equal value leaves masaManfaat at its default.
    if (p.kelompok == Kelompok::BangunanPermanen &&
        ui->edMasaManfaat->value() > aturan(p.kelompok).masaManfaat)
        p.masaManfaat = ui->edMasaManfaat->value();
    return p;
}

bool TFormFiskal::lengkap() const
{
    const int k = ui->cbxKelompok->currentIndex();
    // A method is needed only for a group that is depreciated; for a group that is not, the start
    // date and the group are enough.
    return k >= 0 && ui->edMulai->date() != ui->edMulai->minimumDate() &&
           (ui->cbxMetode->currentIndex() >= 0 || !disusutkan(daftarAturan()[size_t(k)].kelompok));
}

void TFormFiskal::isianBerubah()
{
    // Declining balance is not allowed for buildings and land: the choice is
    // greyed out and left for straight line.
    const Kelompok k = pengaturan().kelompok;
    const bool boleh = metodeBoleh(k, Metode::SaldoMenurun);
    // The declining-balance entry can be greyed only when the combo's model is a
    // QStandardItemModel; otherwise the check below still moves the choice back.
    if (auto *model = qobject_cast<QStandardItemModel *>(ui->cbxMetode->model()))
        model->item(1)->setEnabled(boleh);
    // Setting index 0 emits currentIndexChanged, which runs isianBerubah again with the allowed
    // method; the return keeps this call from doing the same work twice.
    if (!boleh && ui->cbxMetode->currentIndex() == 1) {
        ui->cbxMetode->setCurrentIndex(0); // comes back here
        return;
    }
    ui->cbxMetode->setEnabled(disusutkan(k));
    // The check for a real choice is needed because pengaturan falls back to the first group when
    // none is chosen.
    const bool bangunan = ui->cbxKelompok->currentIndex() >= 0 && k == Kelompok::BangunanPermanen;
    ui->edMasaManfaat->setEnabled(bangunan);
    ui->layoutIsian->setRowVisible(ui->edMasaManfaat, bangunan);
    // Unusable stored settings wait for every field; otherwise Simpan says
    // what is missing.
    ui->bbtnSimpan->setEnabled(m_salah.isEmpty() || lengkap());
    // An incomplete state clears the schedule. The note asks for a group, or, with unusable stored
    // settings, repeats the reason and asks for every field.
    if (!lengkap()) {
        ui->sgridJadwal->setRowCount(0);
        ui->lbCatatan->setText(
            m_salah.isEmpty()
                ? QStringLiteral("Pilih kelompok harta untuk melihat jadwal penyusutan fiskal.")
                : QStringLiteral("Pengaturan fiskal tersimpan tidak dapat dipakai (%1). Pilih "
                                 "kelompok, metode dan bulan mulai, lalu Simpan.")
                      .arg(m_salah));
        return;
    }
    tampilJadwal();
}

void TFormFiskal::tampilJadwal()
{
    QTableWidget *grid = ui->sgridJadwal;
    const Pengaturan p = pengaturan();
    std::vector<TahunFiskal> rows;
    QString catatan;
    bool galat = false;
    // periksa and the schedule functions report bad settings by throwing; the message then
    // replaces every note and the grid is left empty.
    try {
        periksa(p, m_tglbeli);
        rows = jadwal(m_harga, p);
        if (m_pelepasan) {
            // The schedule ends in the year of disposal, at the disposal.
            const TahunPelepasan l = pelepasan(m_harga, p, *m_pelepasan);
            // Every year from the disposal year on is dropped. For example, with a start in 2020
            // and a disposal in 2023, the rows for 2020 to 2022 stay and the 2023 row comes from
            // the disposal.
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                                      [&](const TahunFiskal &t) { return t.tahun >= l.tahun; }),
                       rows.end());
            // The disposal-year row is added only for a depreciated group, only when that year is
            // not before the start, and only when its opening value is not zero.
            if (disusutkan(p.kelompok) && l.tahun >= p.tahunMulai && l.nilaiAwal != 0)
                rows.push_back({l.tahun, l.nilaiAwal, l.penyusutan, l.nilaiBuku});
            // A loss is shown as "rugi" with a positive amount; for example, -500 reads "rugi 500"
            // in Formats::nilai style.
            const QString labaRugi = l.labaRugi < 0
                                         ? QStringLiteral("rugi %1").arg(Formats::nilai(
                                               double(-l.labaRugi)))
                                         : QStringLiteral("laba %1").arg(Formats::nilai(
                                               double(l.labaRugi)));
            catatan = QStringLiteral("%1 %2: nilai sisa buku %3, hasil %4, %5.")
                          .arg(namaJenisPelepasan(m_pelepasan->jenis),
                               teksTanggal(m_pelepasan->tanggal),
                               Formats::nilai(double(l.nilaiBuku)), Formats::nilai(double(l.hasil)),
                               labaRugi);
            if (!l.rugiDibebankan)
                catatan += QStringLiteral(" Nilai sisa buku tidak dapat dibebankan sebagai "
                                          "kerugian (Pasal 11 ayat 10 UU PPh).");
            // The line break separates the disposal note from the useful-life note added below.
            catatan += u'\n';
        }
    } catch (const std::exception &e) {
        catatan = QString::fromUtf8(e.what()); // said alone, with no schedule
        rows.clear();
        galat = true;
    }
    // The useful-life note is added only when no exception was thrown, so an error message stands
    // alone.
    if (!galat)
        catatan += disusutkan(p.kelompok)
                       ? QStringLiteral("Masa manfaat %1 tahun, berakhir pada tahun pajak %2.")
                             .arg(masaManfaat(p))
                             .arg(tahunAkhir(p))
                       : QStringLiteral("Tidak disusutkan: nilai buku tetap sebesar harga "
                                        "perolehan.");
    ui->lbCatatan->setText(catatan);

    // The four columns are year, opening value, depreciation and closing value; the grid takes
    // ownership of each QTableWidgetItem.
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TahunFiskal &t = rows[size_t(r)];
        const QString cells[4] = {QString::number(t.tahun), Formats::nilai(double(t.nilaiAwal)),
                                  Formats::nilai(double(t.penyusutan)),
                                  Formats::nilai(double(t.nilaiAkhir))};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignCenter)
                                          : Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
}

bool TFormFiskal::bolehUbahTahunLalu(const Pengaturan &baru)
{
    // No stored settings, or settings that have not changed, cannot alter a past year, so no
    // question is asked.
    if (!m_tersimpan || *m_tersimpan == baru)
        return true;
    // Tax years before the current one whose row would read otherwise.
    const int tahunIni = QDate::currentDate().year();
    int pertama = 0, terakhir = 0;
    // The comparison runs from the earlier of the two start years up to last year. For example,
    // stored 2019, new 2021 and a current year of 2024 compare 2019 to 2023. Only the first and
    // last differing years are kept, so the message may name a span that includes unchanged years.
    for (int y = std::min(m_tersimpan->tahunMulai, baru.tahunMulai); y < tahunIni; ++y) {
        if (tahunPajak(m_harga, *m_tersimpan, y) == tahunPajak(m_harga, baru, y))
            continue;
        if (pertama == 0)
            pertama = y;
        terakhir = y;
    }
    // pertama still 0 means no past year reads differently.
    if (pertama == 0)
        return true;
    const QString tahun = pertama == terakhir
                              ? QString::number(pertama)
                              : QStringLiteral("%1 sampai %2").arg(pertama).arg(terakhir);
    return Dialogs::Konfirmasi(
        this, QStringLiteral("Perubahan ini mengubah angka penyusutan fiskal tahun pajak %1 yang "
                             "sudah lewat. Metode penyusutan harus dipakai secara taat asas; "
                             "perubahan dicatat di riwayat aset dengan pengaturan lama dan baru. "
                             "Tetap simpan?")
                  .arg(tahun));
}

void TFormFiskal::bbtnSimpanClick()
{
    // A missing group gets a warning here; other missing fields return without a message, because
    // the note already names them.
    if (ui->cbxKelompok->currentIndex() < 0) {
        Dialogs::Peringatan(this, QStringLiteral("Pilih kelompok harta"));
        return;
    }
    if (!lengkap())
        return;
    const Pengaturan p = pengaturan();
    const QDate mulai(p.tahunMulai, p.bulanMulai, 1);
    // The comparison works on months only: a purchase on 15 March 2021 allows a start of March
    // 2021 but not February 2021.
    if (m_tglbeli.isValid() && mulai < QDate(m_tglbeli.year(), m_tglbeli.month(), 1)) {
        Dialogs::Peringatan(this, teksMulaiSebelumBeli());
        return;
    }
    bool lanjut = false;
    int lainnya = 0;
    // The question about past years runs inside guarded too. When the clerk declines, lanjut stays
    // false and the dialog stays open without a message.
    const bool saved = Dialogs::guarded(this, [&] {
        lanjut = bolehUbahTahunLalu(p);
        if (!lanjut)
            return;
        FiskalStore store(m_dmAset);
        try {
            // Another clerk's settings saved since this window opened are not
            // overwritten unseen.
            lainnya = store.Simpan(m_noidx, p,
                                   ui->cbxSemua->isChecked() ? m_daftar : std::vector<qint64>{},
                                   &m_tersimpan);
        } catch (const AsetBerubah &) {
            // The clerk is told and keeps their choice; a second save then
            // writes it over the settings as they are now.
            QString salah;
            // Reloading m_tersimpan makes the next save compare against the settings as they are
            // now; the reason in salah is not used, and the rethrow lets guarded report the error
            // and keep the dialog open.
            m_tersimpan = store.Baca(m_noidx, &salah);
            throw;
        }
    });
    if (!saved || !lanjut)
        return;
    // The message goes to the parent because this dialog closes right after.
    if (ui->cbxSemua->isChecked())
        Dialogs::Selesai(
            parentWidget(),
            QStringLiteral("Data fiskal disimpan, juga untuk %1 aset lain").arg(lainnya));
    accept();
}
