/*
 * Room editor built in code, with the room list on the left and the edit form and buttons on the
 * right. muat reloads the list from RuangStore, selects a room and shows it through tampil. tampil
 * sets m_idruang and the m_dibaca snapshot and enables the buttons. Save and delete pass that
 * snapshot so the store can throw AsetBerubah when the room changed elsewhere; the form then
 * re-reads. The label buttons read the room again before printing.
 */
#include "formruang.h"

#include "labelruang.h"

#include "ui/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Not auto-default, so pressing Enter in a field triggers only Simpan, the one default button.
QPushButton *tombol(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
// The maximum length caps what can be typed, for example 30 characters for a room code.
QLineEdit *isian(const char *name, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

TFormRuang::TFormRuang(QWidget *parent, TdmAset &dmAset, const OrgDetails &org,
                       LabelPrinter *printer)
    : QDialog(parent), m_dm(dmAset), m_org(org), m_printer(printer)
{
    setObjectName(QStringLiteral("FormRuang"));
    setWindowTitle(QStringLiteral("Data Ruang"));

    tvRuang = new QTreeWidget(this);
    tvRuang->setObjectName(QStringLiteral("tvRuang"));
    tvRuang->setRootIsDecorated(false);
    tvRuang->setUniformRowHeights(true);
    tvRuang->setHeaderLabels({QStringLiteral("Kode"), QStringLiteral("Nama Ruang"),
                              QStringLiteral("Penanggung Jawab"), QStringLiteral("Aset")});
    QHeaderView *kolom = tvRuang->header();
    kolom->setStretchLastSection(false);
    kolom->resizeSection(0, 80);
    kolom->resizeSection(2, 130);
    kolom->resizeSection(3, 44);
    kolom->setSectionResizeMode(1, QHeaderView::Stretch);

    edKodeRuang = isian("edKodeRuang", 30, this);
    edKodeRuang->setPlaceholderText(QStringLiteral("mis. R-01"));
    edNamaRuang = isian("edNamaRuang", 100, this);
    edPenanggungJawab = isian("edPenanggungJawab", 100, this);
    edKeteranganRuang = isian("edKeteranganRuang", 200, this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Kode ruang"), edKodeRuang);
    form->addRow(QStringLiteral("Nama ruang"), edNamaRuang);
    form->addRow(QStringLiteral("Penanggung jawab"), edPenanggungJawab);
    form->addRow(QStringLiteral("Keterangan"), edKeteranganRuang);

    auto *bbtnBaru = tombol("bbtnBaru", QStringLiteral("Ruang Baru"), this);
    auto *bbtnSimpan = tombol("bbtnSimpan", QStringLiteral("Simpan"), this);
    bbtnSimpan->setDefault(true);
    bbtnHapus = tombol("bbtnHapus", QStringLiteral("Hapus Ruang"), this);
    bbtnLabelPrinter =
        tombol("bbtnLabelPrinter", QStringLiteral("Label ke Printer Label..."), this);
    bbtnLabelKertas = tombol("bbtnLabelKertas", QStringLiteral("Label ke Kertas A4..."), this);
    auto *bbtnTutup = tombol("bbtnTutup", QStringLiteral("Tutup"), this);
    for (QPushButton *b : {bbtnSimpan, bbtnHapus})
        b->setProperty("menulis", true);

    auto *kanan = new QVBoxLayout;
    kanan->addLayout(form);
    auto *baris1 = new QHBoxLayout;
    baris1->addWidget(bbtnBaru);
    baris1->addWidget(bbtnSimpan);
    baris1->addWidget(bbtnHapus);
    kanan->addLayout(baris1);
    kanan->addStretch(1);
    auto *baris2 = new QHBoxLayout;
    baris2->addWidget(bbtnLabelPrinter);
    baris2->addWidget(bbtnLabelKertas);
    baris2->addStretch(1);
    baris2->addWidget(bbtnTutup);
    kanan->addLayout(baris2);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tvRuang, 3);
    layout->addLayout(kanan, 2);

    connect(bbtnBaru, &QPushButton::clicked, this, &TFormRuang::bbtnBaruClick);
    connect(bbtnSimpan, &QPushButton::clicked, this, &TFormRuang::bbtnSimpanClick);
    connect(bbtnHapus, &QPushButton::clicked, this, &TFormRuang::bbtnHapusClick);
    connect(bbtnLabelPrinter, &QPushButton::clicked, this, &TFormRuang::bbtnLabelPrinterClick);
    connect(bbtnLabelKertas, &QPushButton::clicked, this, &TFormRuang::bbtnLabelKertasClick);
    connect(bbtnTutup, &QPushButton::clicked, this, &QDialog::accept);
    // Each new selection reads the room again by the id kept in UserRole; a null item, as when the
    // list is cleared, is ignored.
    connect(tvRuang, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        const qint64 id = item->data(0, Qt::UserRole).toLongLong();
        Dialogs::guarded(this, QStringLiteral("Data ruang tidak dapat dibaca"), [&] {
            // A room no longer found leaves the form unchanged.
            if (const auto r = RuangStore(m_dm).Baca(id))
                tampil(*r);
        });
    });

    const QRect screen = this->screen()->availableGeometry();
    // At most 820 by 420, keeping a margin on smaller screens.
    resize(qMin(820, screen.width() - 40), qMin(420, screen.height() - 60));
    // 0 matches no room, so the form starts blank for a new room.
    Dialogs::guarded(this, QStringLiteral("Data ruang tidak dapat dibaca"), [&] { muat(0); });
}

TFormRuang::~TFormRuang() = default;

void TFormRuang::muat(qint64 pilih)
{
    RuangStore store(m_dm);
    const std::vector<Ruang::DataRuang> semua = store.Daftar();
    // Signals are blocked so clearing and reselecting do not trigger the read in the selection
    // handler; tampil is called directly instead.
    const QSignalBlocker block(tvRuang);
    tvRuang->clear();
    QTreeWidgetItem *current = nullptr;
    for (const Ruang::DataRuang &r : semua) {
        auto *item = new QTreeWidgetItem({r.kode, r.nama, r.penanggungJawab,
                                          QString::number(store.JumlahAset(r.idruang))});
        item->setData(0, Qt::UserRole, r.idruang);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        tvRuang->addTopLevelItem(item);
        if (r.idruang == pilih)
            current = item;
    }
    // When pilih is 0 or no longer listed, the form is cleared for a new room.
    if (current) {
        tvRuang->setCurrentItem(current);
        tampil(*store.Baca(pilih));
    } else {
        bbtnBaruClick();
    }
}

void TFormRuang::tampil(const Ruang::DataRuang &r)
{
    // An empty DataRuang has id 0, which disables delete and both label buttons.
    m_idruang = r.idruang;
    m_dibaca = r;
    edKodeRuang->setText(r.kode);
    edNamaRuang->setText(r.nama);
    edPenanggungJawab->setText(r.penanggungJawab);
    edKeteranganRuang->setText(r.keterangan);
    bbtnHapus->setEnabled(m_idruang > 0);
    // The thermal label button also needs a printer; with a null printer only A4 labels are
    // offered.
    bbtnLabelPrinter->setEnabled(m_idruang > 0 && m_printer);
    bbtnLabelKertas->setEnabled(m_idruang > 0);
}

void TFormRuang::bbtnBaruClick()
{
    {
        // Blocked so clearing the selection does not run the read handler.
        const QSignalBlocker block(tvRuang);
        tvRuang->setCurrentItem(nullptr);
        tvRuang->clearSelection();
    }
    tampil({});
    edKodeRuang->setFocus();
}

void TFormRuang::bbtnSimpanClick()
{
    Dialogs::guarded(this, QStringLiteral("Ruang tidak dapat disimpan"), [&] {
        RuangStore store(m_dm);
        qint64 id = 0;
        try {
            // An existing room sends its snapshot for comparison; a new room sends null.
            id = store.Simpan({m_idruang, edKodeRuang->text(), edNamaRuang->text(),
                               edPenanggungJawab->text(), edKeteranganRuang->text()},
                              m_idruang > 0 ? &m_dibaca : nullptr);
        } catch (const AsetBerubah &) {
            // The clerk is told and keeps the typed text; a second save
            // writes it over the room as it is now, or adds it again when
            // it was removed.
            const std::optional<Ruang::DataRuang> kini = store.Baca(m_idruang);
            // If the room was removed, the empty snapshot sets the id to 0, so the next save adds
            // the room again.
            m_dibaca = kini ? *kini : Ruang::DataRuang{};
            m_idruang = m_dibaca.idruang;
            throw;
        }
        // Reloads the list and selects the saved room, so its asset count and stored values are
        // shown.
        muat(id);
    });
}

void TFormRuang::bbtnHapusClick()
{
    if (m_idruang <= 0)
        return;
    if (!Dialogs::Konfirmasi(this, QStringLiteral("Hapus ruang %1 - %2?")
                                       .arg(edKodeRuang->text(), edNamaRuang->text())))
        return;
    Dialogs::guarded(this, QStringLiteral("Ruang tidak dapat dihapus"), [&] {
        try {
            // The snapshot lets the store refuse the delete when the room changed since it was
            // read.
            RuangStore(m_dm).Hapus(m_idruang, &m_dibaca);
        } catch (const AsetBerubah &) {
            // Shown as it is now, the clerk decides again.
            muat(m_idruang);
            throw;
        }
        // After a delete no room is selected, so the form is cleared.
        muat(0);
    });
}

void TFormRuang::bbtnLabelPrinterClick()
{
    if (m_idruang <= 0 || !m_printer)
        return;
    Dialogs::guarded(this, QStringLiteral("Label ruang tidak dapat dicetak"), [&] {
        // Read again so the label carries the stored data, not unsaved text in the fields.
        if (const auto r = RuangStore(m_dm).Baca(m_idruang))
            CetakLabelRuangPrinter(this, *m_printer, *r);
    });
}

void TFormRuang::bbtnLabelKertasClick()
{
    if (m_idruang <= 0)
        return;
    Dialogs::guarded(this, QStringLiteral("Label ruang tidak dapat dicetak"), [&] {
        // Read again for the same reason as the printer label: unsaved text in the fields is not
        // printed.
        if (const auto r = RuangStore(m_dm).Baca(m_idruang))
            CetakLabelRuangKertas(this, m_org, *r);
    });
}
