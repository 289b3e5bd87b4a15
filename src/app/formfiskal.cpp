#include "formfiskal.h"
#include "ui_formfiskal.h"

#include "core/fiskalstore.h"
#include "core/formats.h"
#include "ui/dialogs.h"
#include "ui/layar.h"

#include <QHeaderView>
#include <QStandardItemModel>

using namespace Fiskal;

TFormFiskal::TFormFiskal(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset, qint64 harga,
                         const std::optional<Pengaturan> &tersimpan, std::vector<qint64> daftar,
                         const QString &salah)
    : QDialog(parent), ui(std::make_unique<Ui::TFormFiskal>()), m_dmAset(dmAset),
      m_noidx(aset.noidx), m_harga(harga), m_daftar(std::move(daftar)), m_salah(salah)
{
    ui->setupUi(this);
    // Taller than a small screen at 150 %: the fields scroll, Simpan and
    // Batal stay in view.
    Layar::scrollAboveButtons(this, ui->layoutTombol);
    ui->lbAset->setText(QStringLiteral("%1 - %2, harga %3, dibeli %4")
                            .arg(aset.noaset, aset.namaaset, Formats::nilai(double(harga)),
                                 Formats::tanggal(aset.tglbeli)));
    for (const Aturan &a : daftarAturan())
        ui->cbxKelompok->addItem(QString::fromUtf8(a.nama));
    ui->cbxMetode->addItem(namaMetode(Metode::GarisLurus));
    ui->cbxMetode->addItem(namaMetode(Metode::SaldoMenurun));
    QHeaderView *header = ui->sgridJadwal->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    ui->sgridJadwal->verticalHeader()->hide();

    Pengaturan p;
    if (tersimpan) {
        p = *tersimpan;
    } else {
        p.bulanMulai = aset.tglbeli.month();
        p.tahunMulai = aset.tglbeli.year();
    }
    const auto &semua = daftarAturan();
    for (size_t i = 0; i < semua.size(); ++i)
        if (semua[i].kelompok == p.kelompok)
            ui->cbxKelompok->setCurrentIndex(int(i));
    ui->cbxMetode->setCurrentIndex(p.metode == Metode::SaldoMenurun ? 1 : 0);
    ui->edMulai->setDate(QDate(p.tahunMulai, p.bulanMulai, 1));
    if (!m_salah.isEmpty()) {
        // Nothing stands in for settings that cannot be shown: the fields
        // start unchosen and Simpan waits for the clerk's own choice.
        ui->cbxKelompok->setCurrentIndex(-1);
        ui->cbxMetode->setCurrentIndex(-1);
        ui->edMulai->setMinimumDate(QDate(1899, 12, 1));
        ui->edMulai->setSpecialValueText(QStringLiteral("--/----"));
        ui->edMulai->setDate(ui->edMulai->minimumDate());
    }

    connect(ui->cbxKelompok, &QComboBox::currentIndexChanged, this, &TFormFiskal::isianBerubah);
    connect(ui->cbxMetode, &QComboBox::currentIndexChanged, this, &TFormFiskal::isianBerubah);
    connect(ui->edMulai, &QDateEdit::dateChanged, this, &TFormFiskal::isianBerubah);
    connect(ui->bbtnSimpan, &QPushButton::clicked, this, &TFormFiskal::bbtnSimpanClick);
    isianBerubah();
}

TFormFiskal::~TFormFiskal() = default;

Pengaturan TFormFiskal::pengaturan() const
{
    Pengaturan p;
    const int k = ui->cbxKelompok->currentIndex();
    p.kelompok = daftarAturan()[size_t(k < 0 ? 0 : k)].kelompok;
    p.metode = ui->cbxMetode->currentIndex() == 1 ? Metode::SaldoMenurun : Metode::GarisLurus;
    p.bulanMulai = ui->edMulai->date().month();
    p.tahunMulai = ui->edMulai->date().year();
    return p;
}

bool TFormFiskal::lengkap() const
{
    if (m_salah.isEmpty())
        return true;
    const int k = ui->cbxKelompok->currentIndex();
    return k >= 0 && ui->edMulai->date() != ui->edMulai->minimumDate() &&
           (ui->cbxMetode->currentIndex() >= 0 || !disusutkan(daftarAturan()[size_t(k)].kelompok));
}

void TFormFiskal::isianBerubah()
{
    // Declining balance is not allowed for buildings and land: the choice is
    // greyed out and left for straight line.
    const Kelompok k = pengaturan().kelompok;
    const bool boleh = metodeBoleh(k, Metode::SaldoMenurun);
    if (auto *model = qobject_cast<QStandardItemModel *>(ui->cbxMetode->model()))
        model->item(1)->setEnabled(boleh);
    if (!boleh && ui->cbxMetode->currentIndex() == 1) {
        ui->cbxMetode->setCurrentIndex(0); // comes back here
        return;
    }
    ui->cbxMetode->setEnabled(disusutkan(k));
    ui->bbtnSimpan->setEnabled(lengkap());
    if (!lengkap()) {
        ui->sgridJadwal->setRowCount(0);
        ui->lbCatatan->setText(
            QStringLiteral("Pengaturan fiskal tersimpan tidak dapat dipakai (%1). Pilih kelompok, "
                           "metode dan bulan mulai, lalu Simpan.")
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
    try {
        rows = jadwal(m_harga, p);
    } catch (const std::exception &e) {
        catatan = QString::fromUtf8(e.what());
    }
    if (catatan.isEmpty()) {
        if (!disusutkan(p.kelompok))
            catatan = QStringLiteral("Tidak disusutkan: nilai buku tetap sebesar harga perolehan.");
        else
            catatan = QStringLiteral("Masa manfaat %1 tahun, berakhir pada tahun pajak %2.")
                          .arg(aturan(p.kelompok).masaManfaat)
                          .arg(tahunAkhir(p));
    }
    ui->lbCatatan->setText(catatan);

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

void TFormFiskal::bbtnSimpanClick()
{
    if (!lengkap())
        return;
    int lainnya = 0;
    const bool saved = Dialogs::guarded(this, [&] {
        lainnya = FiskalStore(m_dmAset).Simpan(
            m_noidx, pengaturan(), ui->cbxSemua->isChecked() ? m_daftar : std::vector<qint64>{});
    });
    if (!saved)
        return;
    if (ui->cbxSemua->isChecked())
        Dialogs::Selesai(
            parentWidget(),
            QStringLiteral("Data fiskal disimpan, juga untuk %1 aset lain").arg(lainnya));
    accept();
}
