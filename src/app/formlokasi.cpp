/*
 * Shows and saves the room, condition and card details of one asset. The constructor reads the
 * stored location once through RuangStore, fills the room and condition combos and the text fields
 * from it, and keeps that reading in m_dibaca. lokasi() turns the current field values into a
 * Ruang::Lokasi. bbtnSimpanClick passes that value and m_dibaca to SimpanLokasi, along with the
 * listed asset keys when the check box is ticked. The dialog closes only when the save goes
 * through.
 */
#include "formlokasi.h"

#include "ui/dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Ruang::Kondisi;

TFormLokasi::TFormLokasi(QWidget *parent, TdmAset &dmAset, const AsetRecord &aset,
                         std::vector<qint64> daftar)
    : QDialog(parent), m_dm(dmAset), m_noidx(aset.noidx), m_daftar(std::move(daftar))
{
    setObjectName(QStringLiteral("FormLokasi"));
    setWindowTitle(QStringLiteral("Lokasi dan Kondisi Aset"));

    auto *lbAset = new QLabel(QStringLiteral("%1 - %2").arg(aset.noaset, aset.namaaset), this);
    lbAset->setObjectName(QStringLiteral("lbAset"));
    QFont bold = lbAset->font();
    bold.setBold(true);
    lbAset->setFont(bold);

    RuangStore store(m_dm);
    // The reading is kept so that a later save can compare what is stored against it.
    const Ruang::Lokasi l = store.BacaLokasi(m_noidx);
    m_dibaca = l;
    cbxRuang = new QComboBox(this);
    cbxRuang->setObjectName(QStringLiteral("cbxRuang"));
    // Item 0 carries room id 0, which lokasi() stores as no room.
    cbxRuang->addItem(QStringLiteral("(belum ada ruang)"), qint64(0));
    for (const Ruang::DataRuang &r : store.Daftar())
        cbxRuang->addItem(r.kode + QStringLiteral(" - ") + r.nama, r.idruang);
    // A stored room missing from the list gives -1 from findData; qMax falls back to the no-room
    // item.
    cbxRuang->setCurrentIndex(qMax(0, cbxRuang->findData(l.idruang)));

    cbxKondisi = new QComboBox(this);
    cbxKondisi->setObjectName(QStringLiteral("cbxKondisi"));
    // The unrated item carries Kondisi::Kosong's value, so lokasi() returns it like any other
    // condition.
    cbxKondisi->addItem(QStringLiteral("(belum dinilai)"), int(Kondisi::Kosong));
    for (Kondisi k : {Kondisi::Baik, Kondisi::KurangBaik, Kondisi::RusakBerat})
        cbxKondisi->addItem(Ruang::namaKondisi(k), int(k));
    cbxKondisi->setCurrentIndex(cbxKondisi->findData(int(l.kondisi)));

    // Each text field starts with the stored value and is limited to 100 characters.
    auto isian = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(100);
        return e;
    };
    edMerk = isian("edMerk", l.merk);
    edUkuran = isian("edUkuran", l.ukuran);
    edBahan = isian("edBahan", l.bahan);
    edKodeBarang = isian("edKodeBarang", l.kodebarang);
    edAsalUsul = isian("edAsalUsul", l.asalusul);
    edAsalUsul->setPlaceholderText(QStringLiteral("mis. Pembelian, Hibah, BOS 2024"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Ruang"), cbxRuang);
    form->addRow(QStringLiteral("Kondisi"), cbxKondisi);
    form->addRow(QStringLiteral("Merk/Model"), edMerk);
    form->addRow(QStringLiteral("Ukuran"), edUkuran);
    form->addRow(QStringLiteral("Bahan"), edBahan);
    form->addRow(QStringLiteral("No. Kode Barang"), edKodeBarang);
    form->addRow(QStringLiteral("Asal-usul"), edAsalUsul);

    cbxSemua = new QCheckBox(QStringLiteral("Beri ruang dan kondisi yang sama kepada semua aset "
                                            "dalam daftar yang belum memilikinya"),
                             this);
    cbxSemua->setObjectName(QStringLiteral("cbxSemua"));

    auto *bbtnSimpan = new QPushButton(QStringLiteral("Simpan"), this);
    bbtnSimpan->setObjectName(QStringLiteral("bbtnSimpan"));
    bbtnSimpan->setDefault(true);
    // This is the property the main window uses to find commands that write.
    bbtnSimpan->setProperty("menulis", true);
    auto *bbtnBatal = new QPushButton(QStringLiteral("Batal"), this);
    bbtnBatal->setObjectName(QStringLiteral("bbtnBatal"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnSimpan);
    buttons->addWidget(bbtnBatal);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbAset);
    layout->addLayout(form);
    layout->addWidget(cbxSemua);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(bbtnSimpan, &QPushButton::clicked, this, &TFormLokasi::bbtnSimpanClick);
    connect(bbtnBatal, &QPushButton::clicked, this, &QDialog::reject);
    // The width is 520, with the height the layout asks for.
    resize(520, sizeHint().height());
}

TFormLokasi::~TFormLokasi() = default;

Ruang::Lokasi TFormLokasi::lokasi() const
{
    Ruang::Lokasi l;
    l.idruang = cbxRuang->currentData().toLongLong();
    // The combo data holds the enum's integer value, which is cast back here.
    l.kondisi = Kondisi(cbxKondisi->currentData().toInt());
    // Text fields are trimmed, so input made only of spaces is stored as empty.
    l.merk = edMerk->text().trimmed();
    l.ukuran = edUkuran->text().trimmed();
    l.bahan = edBahan->text().trimmed();
    l.kodebarang = edKodeBarang->text().trimmed();
    l.asalusul = edAsalUsul->text().trimmed();
    return l;
}

void TFormLokasi::bbtnSimpanClick()
{
    const bool saved =
        Dialogs::guarded(this, QStringLiteral("Lokasi aset tidak dapat disimpan"), [&] {
            RuangStore store(m_dm);
            try {
                // The asset list goes along only when the check box is ticked; an empty list
                // limits the save to this asset.
                store.SimpanLokasi(m_noidx, lokasi(),
                                   cbxSemua->isChecked() ? m_daftar : std::vector<qint64>{},
                                   &m_dibaca);
            } catch (const AsetBerubah &) {
                // Told, the clerk keeps their choice; a second save writes it.
                m_dibaca = store.BacaLokasi(m_noidx);
                throw;
            }
        });
    // guarded gives false when the lambda threw, so any failure leaves the dialog open.
    if (saved)
        accept();
}
