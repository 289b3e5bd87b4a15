/*
 * Records one asset disposal and shows its tax effect. The constructor fills the asset line and
 * the disposal kinds, then sends every field change to isianBerubah. isianBerubah reads the fields
 * through pelepasan() and, when fiscal settings exist, shows the result of Fiskal::pelepasan. On
 * save, the fields are read again and checked by periksa against the purchase date and today. The
 * disposal then goes to FiskalStore::Lepas together with m_dibaca, the asset as it was read. An
 * AsetBerubah failure closes the dialog with the Berubah result; other save failures leave it
 * open.
 */
#include "formpelepasan.h"
#include "ui_formpelepasan.h"

#include "core/fiskalstore.h"
#include "core/formats.h"
#include "core/keyfilter.h"
#include "ui/dialogs.h"

using namespace Fiskal;

TFormPelepasan::TFormPelepasan(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset,
                               const AsetVersi &dibaca, qint64 harga,
                               const std::optional<Pengaturan> &pengaturan)
    : QDialog(parent), ui(std::make_unique<Ui::TFormPelepasan>()), m_dmAset(dmAset), m_aset(aset),
      m_dibaca(dibaca), m_harga(harga), m_pengaturan(pengaturan)
{
    ui->setupUi(this);
    ui->lbAset->setText(QStringLiteral("%1 - %2, harga %3, dibeli %4")
                            .arg(aset.noaset, aset.namaaset, Formats::nilai(double(harga)),
                                 teksTanggal(aset.tglbeli)));
    // The combo's order must match daftarJenisPelepasan(), because pelepasan() and isianBerubah
    // look up the kind by the combo's current index.
    for (JenisPelepasan j : daftarJenisPelepasan())
        ui->cbxJenis->addItem(namaJenisPelepasan(j));
    ui->edTanggalLepas->setText(teksTanggal(QDate::currentDate()));
    ui->edTanggalLepas->setPlaceholderText(QStringLiteral("hh/bb/tttt"));
    ui->edHasil->setPlaceholderText(QStringLiteral("0"));
    // Digits only, as the price of the entry dialog.
    ui->edHasil->setValidator(new KeyFilter(KeyFilter::isDigitKey, ui->edHasil));
    connect(ui->cbxJenis, &QComboBox::currentIndexChanged, this, &TFormPelepasan::isianBerubah);
    connect(ui->edTanggalLepas, &QLineEdit::textChanged, this, &TFormPelepasan::isianBerubah);
    connect(ui->edHasil, &QLineEdit::textChanged, this, &TFormPelepasan::isianBerubah);
    connect(ui->bbtnSimpan, &QPushButton::clicked, this, &TFormPelepasan::bbtnSimpanClick);
    // Called once by hand so the enabled state and the fiscal text match the starting fields
    // before any signal has fired.
    isianBerubah();
}

TFormPelepasan::~TFormPelepasan() = default;

Pelepasan TFormPelepasan::pelepasan() const
{
    Pelepasan l;
    // currentIndex() is -1 when the combo is empty; std::max turns that into 0, so the first kind
    // is used.
    l.jenis = daftarJenisPelepasan()[size_t(std::max(0, ui->cbxJenis->currentIndex()))];
    // Only the exact dd/MM/yyyy form parses: "15/06/2024" is read, while "15-06-2024" or
    // "31/02/2024" gives an invalid date and the throw below.
    l.tanggal =
        QDate::fromString(ui->edTanggalLepas->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!l.tanggal.isValid())
        throw korvat::Error(
            QStringLiteral("Tanggal pelepasan \"%1\" tidak sah; tulis sebagai hh/bb/tttt, "
                           "misalnya 15/06/2024")
                .arg(ui->edTanggalLepas->text()));
    // Kinds without proceeds never read edHasil, so l.hasil keeps the value Pelepasan starts with.
    if (adaHasil(l.jenis)) {
        const QString teks = ui->edHasil->text().trimmed();
        double hasil = 0;
        // An empty field means proceeds of 0; only non-empty text that readHarga rejects throws.
        if (!teks.isEmpty() && !Formats::readHarga(teks, &hasil))
            throw korvat::Error(
                QStringLiteral("Hasil pelepasan \"%1\" tidak sah; tulis angka rupiah tanpa titik")
                    .arg(teks));
        l.hasil = rupiah(hasil);
    }
    l.catatan = ui->edCatatan->text().trimmed();
    return l;
}

void TFormPelepasan::isianBerubah()
{
    // Same clamped lookup as in pelepasan(), so an empty combo still gives the first kind.
    const JenisPelepasan jenis =
        daftarJenisPelepasan()[size_t(std::max(0, ui->cbxJenis->currentIndex()))];
    // Scrapped, lost or donated: nothing comes in.
    ui->edHasil->setEnabled(adaHasil(jenis));
    ui->lbHasil->setEnabled(adaHasil(jenis));
    // Without fiscal settings there is nothing to compute, but the proceeds field has already been
    // enabled or disabled above.
    if (!m_pengaturan) {
        ui->lbFiskal->setText(QStringLiteral("Aset ini belum memiliki data fiskal."));
        return;
    }
    // Any exception, for example a half-typed date while the user is still typing, is shown in
    // lbFiskal instead of escaping the slot.
    try {
        const Pelepasan l = pelepasan();
        const TahunPelepasan t = Fiskal::pelepasan(m_harga, *m_pengaturan, l);
        QString teks =
            QStringLiteral("Tahun pajak %1: penyusutan fiskal sampai bulan sebelum pelepasan %2, "
                           "nilai sisa buku %3, hasil %4, %5 %6 (Pasal 11 ayat 8 UU PPh).")
                .arg(t.tahun)
                .arg(Formats::nilai(double(t.penyusutan)), Formats::nilai(double(t.nilaiBuku)),
                     Formats::nilai(double(t.hasil)),
                     t.labaRugi < 0 ? QStringLiteral("rugi") : QStringLiteral("laba"),
                     Formats::nilai(double(t.labaRugi < 0 ? -t.labaRugi : t.labaRugi)));
        if (!t.rugiDibebankan)
            teks += QStringLiteral(" Nilai sisa buku harta yang dihibahkan tidak dapat dibebankan "
                                   "sebagai kerugian (Pasal 11 ayat 10 UU PPh).");
        ui->lbFiskal->setText(teks);
    } catch (const std::exception &e) {
        ui->lbFiskal->setText(QString::fromUtf8(e.what()));
    }
}

void TFormPelepasan::bbtnSimpanClick()
{
    Pelepasan l;
    try {
        // Field and rule errors thrown as korvat::Error become a warning before anything is
        // written, and the dialog stays open for correction.
        l = pelepasan();
        periksa(l, m_aset.tglbeli, QDate::currentDate());
    } catch (const korvat::Error &e) {
        Dialogs::Peringatan(this, e.message());
        return;
    }
    // Set inside the lambda so that, after guarded returns, the code can tell a stale asset apart
    // from other save failures.
    bool berubah = false;
    const bool saved =
        Dialogs::guarded(this, QStringLiteral("Pelepasan tidak dapat disimpan"), [&] {
            try {
                // m_dibaca lets the store compare the asset the list showed with the stored one; a
                // mismatch is thrown as AsetBerubah.
                FiskalStore(m_dmAset).Lepas(m_aset.noidx, l, m_dibaca, QDate::currentDate());
            } catch (const AsetBerubah &) {
                berubah = true;
                // Rethrown so guarded still reports the failure and returns false.
                throw;
            }
        });
    // Success accepts the dialog; a stale asset ends it with Berubah so the caller reloads its
    // list; any other failure keeps the dialog open.
    if (saved)
        accept();
    else if (berubah)
        done(Berubah);
}
