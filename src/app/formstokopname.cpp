/*
 * Runs the stock-take dialog. Each Enter in the scan field goes through eventFilter to scan(),
 * which saves the code through OpnameStore in the current session and room. The returned Baris is
 * appended to m_baris and shown in tvHasil, and the asset is removed from the not-yet-found list
 * tvBelum. The methods share m_sesi, m_ruang, m_terakhir (the row that condition keys and F5 act
 * on), m_belum and m_jumlahRuang, and tampilJumlah must run after they change so the counter and
 * button states follow. Every store call runs inside coba, so a failure ends in the status line
 * and a beep.
 */
#include "formstokopname.h"

#include "laporanopname.h"

#include "core/ruang.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Opname;
using Ruang::Kondisi;

namespace {

// Column indices of tvHasil, in the order of the header labels given in the constructor.
// KolomHasilCount is the column count, used to colour every cell of a row.
enum KolomHasil { KNo, KKode, KNama, KHasil, KKondisi, KRuang, KolomHasilCount };

// Row background by scan result. A PindahRuang row that has already been moved (dipindah) takes
// the Ditemukan colour, because the asset now counts as found in this room. Terhapus and
// TidakDitemukan share one colour, and Ruang rows fall through to the default after the switch.
QColor warna(const Baris &b)
{
    switch (b.hasil) {
    case Hasil::Ditemukan:
        return QColor(0xd4, 0xed, 0xda);
    case Hasil::PindahRuang:
        return b.dipindah ? QColor(0xd4, 0xed, 0xda) : QColor(0xff, 0xe8, 0xa1);
    case Hasil::TidakTerdaftar:
        return QColor(0xf8, 0xd0, 0xd4);
    case Hasil::Ganda:
        return QColor(0xd6, 0xe4, 0xf5);
    case Hasil::Terhapus:
    case Hasil::TidakDitemukan:
        return QColor(0xf1, 0xb0, 0xb7);
    case Hasil::Ruang:
        break;
    }
    return QColor(0xe9, 0xe9, 0xe9);
}

// Text for the Hasil column. Only PindahRuang gets its own text: the origin room, or "tanpa ruang"
// when ruangasal is empty, or a note once the asset has been moved. Every other result uses
// teksHasil.
QString teksHasilBaris(const Baris &b)
{
    if (b.hasil == Hasil::PindahRuang)
        return b.dipindah ? QStringLiteral("Pindah ruang (sudah dipindahkan)")
                          : QStringLiteral("Pindah ruang (dari %1)")
                                .arg(b.ruangasal.isEmpty() ? QStringLiteral("tanpa ruang")
                                                           : b.ruangasal);
    return teksHasil(b.hasil);
}

// Buttons take no focus, so a click leaves the caret in edScan. They are never auto-default, so no
// button becomes the dialog's default and gets pressed by an Enter.
QPushButton *tombol(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus); // the scan field keeps the focus
    b->setAutoDefault(false);
    return b;
}

// Read-only flat lists with no tree decoration, no selection and no focus. Uniform row heights
// keep layout cheap as the lists grow.
QTreeWidget *daftar(const char *name, const QStringList &header, QWidget *parent)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->setHeaderLabels(header);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    return t;
}

} // namespace

// Builds the widgets, restores the officer name and the placement option from QSettings, and only
// then calls muat(), which needs every widget to exist.
TFormStokOpname::TFormStokOpname(QWidget *parent, TdmAset &dmAset, const OrgDetails &org)
    : QDialog(parent), m_dm(dmAset), m_org(org)
{
    setObjectName(QStringLiteral("FormStokOpname"));
    setWindowTitle(QStringLiteral("Stok Opname"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ruang:"), this));
    cbxRuang = new QComboBox(this);
    cbxRuang->setObjectName(QStringLiteral("cbxRuang"));
    // The combo never takes keyboard focus, so a room is chosen with the mouse and typed keys stay
    // in the scan field.
    cbxRuang->setFocusPolicy(Qt::NoFocus);
    cbxRuang->setMinimumContentsLength(24);
    cbxRuang->setPlaceholderText(QStringLiteral("Pilih ruang atau pindai label ruang"));
    top->addWidget(cbxRuang, 2);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Petugas:"), this));
    edPetugas = new QLineEdit(this);
    edPetugas->setObjectName(QStringLiteral("edPetugas"));
    // Reached only by a click; its returnPressed hands focus back to edScan.
    edPetugas->setFocusPolicy(Qt::ClickFocus);
    // The officer name used last time, written back on editingFinished.
    edPetugas->setText(QSettings().value(QStringLiteral("opname/petugas")).toString());
    top->addWidget(edPetugas, 1);
    lbSesi = new QLabel(this);
    lbSesi->setObjectName(QStringLiteral("lbSesi"));
    top->addSpacing(12);
    top->addWidget(lbSesi);

    edScan = new QLineEdit(this);
    edScan->setObjectName(QStringLiteral("edScan"));
    QFont big = edScan->font();
    // The scan field's font is 1.6 times the default size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    edScan->setFont(big);
    edScan->setPlaceholderText(QStringLiteral("Pindai label aset atau label ruang di sini"));
    // Routes Enter, F5 and the digit keys through eventFilter before the line edit handles them.
    edScan->installEventFilter(this);

    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    // Without autofill, the Window colour that lapor sets in the palette would not paint the
    // label's background.
    lbStatus->setAutoFillBackground(true);
    lbStatus->setMargin(4);
    QFont bold = lbStatus->font();
    bold.setBold(true);
    lbStatus->setFont(bold);
    lbStatus->setTextInteractionFlags(Qt::NoTextInteraction);

    auto *petunjuk = new QLabel(
        QStringLiteral("Tombol 1, 2, 3 saja: kondisi aset terakhir. F5: pindahkan aset "
                       "terakhir ke ruang ini. Kode ketikan yang diawali 1, 2 atau 3: ketik "
                       "spasi dulu."),
        this);
    petunjuk->setWordWrap(true);

    tvHasil = daftar("tvHasil",
                     {QStringLiteral("No"), QStringLiteral("Kode"), QStringLiteral("Nama Aset"),
                      QStringLiteral("Hasil"), QStringLiteral("Kondisi"),
                      QStringLiteral("Ruang")},
                     this);
    // The name takes what the other columns leave, so none scrolls away.
    QHeaderView *kolom = tvHasil->header();
    // With the last section not stretched, KNama alone takes the spare width and the other columns
    // keep the pixel widths set below.
    kolom->setStretchLastSection(false);
    for (const auto &[c, w] : {std::pair{KNo, 40}, {KKode, 100}, {KHasil, 130}, {KKondisi, 80},
                               {KRuang, 56}})
        kolom->resizeSection(c, w);
    kolom->setSectionResizeMode(KNama, QHeaderView::Stretch);

    auto *kanan = new QWidget(this);
    auto *kananLayout = new QVBoxLayout(kanan);
    kananLayout->setContentsMargins(0, 0, 0, 0);
    lbJumlah = new QLabel(kanan);
    lbJumlah->setObjectName(QStringLiteral("lbJumlah"));
    lbJumlah->setFont(bold);
    kananLayout->addWidget(new QLabel(QStringLiteral("Aset ruang ini yang belum ditemukan:"), kanan));
    tvBelum = daftar("tvBelum", {QStringLiteral("Kode"), QStringLiteral("Nama Aset")}, kanan);
    tvBelum->header()->resizeSection(0, 100);
    // Rows stay in the order Sisa returns them.
    tvBelum->setSortingEnabled(false);
    kananLayout->addWidget(tvBelum, 1);
    kananLayout->addWidget(lbJumlah);

    auto *split = new QSplitter(this);
    split->addWidget(tvHasil);
    split->addWidget(kanan);
    // The results pane gets three parts of extra width for every two parts the missing list gets.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // Neither pane can be dragged down to nothing.
    split->setChildrenCollapsible(false);

    bbtnPindahkan = tombol("bbtnPindahkan", QStringLiteral("Pindahkan ke Sini (F5)"), this);
    bbtnCetakBA = tombol("bbtnCetakBA", QStringLiteral("Cetak Berita Acara..."), this);
    bbtnEkspor = tombol("bbtnEkspor", QStringLiteral("Ekspor..."), this);
    bbtnDaftarSesi = tombol("bbtnDaftarSesi", QStringLiteral("Sesi Lain..."), this);
    bbtnSelesai = tombol("bbtnSelesai", QStringLiteral("Selesai"), this);
    auto *bbtnTutup = tombol("bbtnTutup", QStringLiteral("Tutup"), this);
    // The condition keys as buttons, for a clerk with a mouse.
    auto *bbtnBaik = tombol("bbtnBaik", QStringLiteral("1 Baik"), this);
    auto *bbtnKurangBaik = tombol("bbtnKurangBaik", QStringLiteral("2 Kurang Baik"), this);
    auto *bbtnRusakBerat = tombol("bbtnRusakBerat", QStringLiteral("3 Rusak Berat"), this);
    // Sets the dynamic property "menulis" on the five buttons whose clicks write session data:
    // close, move and the three condition keys.
    for (QPushButton *b :
         {bbtnSelesai, bbtnPindahkan, bbtnBaik, bbtnKurangBaik, bbtnRusakBerat})
        b->setProperty("menulis", true);
    connect(bbtnBaik, &QPushButton::clicked, this, [this] { setKondisi(Kondisi::Baik); });
    connect(bbtnKurangBaik, &QPushButton::clicked, this,
            [this] { setKondisi(Kondisi::KurangBaik); });
    connect(bbtnRusakBerat, &QPushButton::clicked, this,
            [this] { setKondisi(Kondisi::RusakBerat); });
    auto *tindakan = new QHBoxLayout;
    tindakan->addWidget(bbtnBaik);
    tindakan->addWidget(bbtnKurangBaik);
    tindakan->addWidget(bbtnRusakBerat);
    tindakan->addWidget(bbtnPindahkan);
    tindakan->addWidget(petunjuk, 1);
    cbxTempatkan = new QCheckBox(QStringLiteral("Aset tanpa ruang langsung masuk ruang ini"), this);
    cbxTempatkan->setObjectName(QStringLiteral("cbxTempatkan"));
    cbxTempatkan->setFocusPolicy(Qt::NoFocus);
    cbxTempatkan->setToolTip(QStringLiteral("Untuk stok opname pertama: aset yang belum punya "
                                            "ruang dicatat di ruang yang sedang diperiksa"));
    cbxTempatkan->setChecked(
        QSettings().value(QStringLiteral("opname/tempatkan"), true).toBool());
    // Saves the option at once and returns focus to the scan field, ready for the next code.
    connect(cbxTempatkan, &QCheckBox::toggled, this, [this](bool on) {
        QSettings().setValue(QStringLiteral("opname/tempatkan"), on);
        edScan->setFocus();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cbxTempatkan);
    buttons->addStretch(1);
    buttons->addWidget(bbtnDaftarSesi);
    buttons->addWidget(bbtnEkspor);
    buttons->addWidget(bbtnCetakBA);
    buttons->addWidget(bbtnSelesai);
    buttons->addWidget(bbtnTutup);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(edScan);
    layout->addWidget(lbStatus);
    layout->addLayout(tindakan);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // Single-shot timer for a held digit. If no other key arrives within kTahanMs, the timeout
    // treats the digit as a condition key through lepasTahan(false).
    m_tahanTimer = new QTimer(this);
    m_tahanTimer->setSingleShot(true);
    m_tahanTimer->setInterval(kTahanMs);
    connect(m_tahanTimer, &QTimer::timeout, this, [this] { lepasTahan(false); });

    // activated fires only on a user's choice, never on the setCurrentIndex calls elsewhere, so
    // restoring the selection never records a room entry.
    connect(cbxRuang, &QComboBox::activated, this, &TFormStokOpname::pilihRuang);
    connect(edPetugas, &QLineEdit::returnPressed, edScan, [this] { edScan->setFocus(); });
    // Always saves the trimmed name to settings. It writes to the session only when one is open
    // and the name differs. m_sesi->petugas changes only after a successful write, so a failed
    // write is tried again on the next edit.
    connect(edPetugas, &QLineEdit::editingFinished, this, [this] {
        QSettings().setValue(QStringLiteral("opname/petugas"), edPetugas->text().trimmed());
        if (m_sesi && !m_sesi->tutup && m_sesi->petugas != edPetugas->text().trimmed()) {
            const QString petugas = edPetugas->text().trimmed();
            if (coba(QStringLiteral("Nama petugas tidak tersimpan"), [&] {
                    OpnameStore(m_dm).SetPetugas(m_sesi->idopname, petugas);
                }))
                m_sesi->petugas = petugas;
        }
    });
    connect(bbtnPindahkan, &QPushButton::clicked, this, &TFormStokOpname::bbtnPindahkanClick);
    connect(bbtnSelesai, &QPushButton::clicked, this, &TFormStokOpname::bbtnSelesaiClick);
    connect(bbtnCetakBA, &QPushButton::clicked, this, &TFormStokOpname::bbtnCetakBAClick);
    connect(bbtnEkspor, &QPushButton::clicked, this, &TFormStokOpname::bbtnEksporClick);
    connect(bbtnDaftarSesi, &QPushButton::clicked, this, &TFormStokOpname::bbtnDaftarSesiClick);
    connect(bbtnTutup, &QPushButton::clicked, this, &QDialog::reject);
    // Whatever was clicked, the next scan goes to the scan field.
    for (QPushButton *b : findChildren<QPushButton *>())
        connect(b, &QPushButton::clicked, edScan, [this] { edScan->setFocus(); });

    // Within the screen, also with a large scale factor.
    const QRect screen = this->screen()->availableGeometry();
    // Caps the size at 900 by 540, or at the screen's free area less a margin, whichever is
    // smaller.
    resize(qMin(900, screen.width() - 40), qMin(540, screen.height() - 60));
    // After the resize, width() is the new width: at 900 the panes start at 600 and 300.
    split->setSizes({width() * 2 / 3, width() / 3});
    muat();
}

TFormStokOpname::~TFormStokOpname() = default;

void TFormStokOpname::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the dialog is shown, focus goes to the scan field so the first scan lands there.
    edScan->setFocus();
}

QString TFormStokOpname::status() const
{
    return lbStatus->text();
}

// Sets the status text and paints the background by tone, one colour each for Baik, Masalah and
// anything else (Galat). The text is always white.
void TFormStokOpname::lapor(const QString &text, Nada nada)
{
    lbStatus->setText(text);
    QPalette p = lbStatus->palette();
    const QColor bg = nada == Nada::Baik      ? QColor(0x2e, 0x7d, 0x32)
                      : nada == Nada::Masalah ? QColor(0xb2, 0x6a, 0x00)
                                              : QColor(0xb7, 0x1c, 0x1c);
    p.setColor(QPalette::Window, bg);
    p.setColor(QPalette::WindowText, Qt::white);
    lbStatus->setPalette(p);
}

// Returns true only if the body ran to its end. A DatabaseError is prefixed with konteks, other
// std::exception types are shown bare, and any other exception type propagates. The body's
// assignments made before the throw stay in place.
bool TFormStokOpname::coba(const QString &konteks, const std::function<void()> &body)
{
    // Never a message box here: the scan after it would land in the box.
    try {
        body();
        return true;
    } catch (const korvat::DatabaseError &e) {
        lapor(konteks + QStringLiteral(": ") + Dialogs::errorText(e), Nada::Galat);
    } catch (const std::exception &e) {
        lapor(Dialogs::errorText(e), Nada::Galat);
    }
    QApplication::beep();
    return false;
}

// Rebuilds the combo from the room list, with idruang as item data. findData gives -1 when m_ruang
// is 0 or not listed, which leaves no selection and shows the placeholder.
void TFormStokOpname::isiRuang()
{
    cbxRuang->clear();
    for (const Ruang::DataRuang &r : RuangStore(m_dm).Daftar())
        cbxRuang->addItem(r.kode + QStringLiteral(" - ") + r.nama, r.idruang);
    cbxRuang->setCurrentIndex(cbxRuang->findData(m_ruang));
}

// Rebuilds the dialog state from the stored open session. Walking the rows in order, the last
// Ruang row gives the room and the last row with noidx above 0 gives m_terakhir. For example, rows
// "room A, asset 5, room B" give room B with asset 5 as the last asset.
void TFormStokOpname::muat()
{
    coba(QStringLiteral("Sesi stok opname tidak dapat dibaca"), [&] {
        OpnameStore store(m_dm);
        m_sesi = store.SesiTerbuka();
        m_baris = m_sesi ? store.BacaBaris(m_sesi->idopname) : std::vector<Baris>{};
        m_ruang = 0;
        m_terakhir.reset();
        for (const Baris &b : m_baris) {
            if (b.hasil == Hasil::Ruang)
                m_ruang = b.idruang;
            else if (b.noidx > 0)
                m_terakhir = b;
        }
        // Runs after m_ruang is set, so the combo selects the resumed room.
        isiRuang();
        if (m_sesi && !m_sesi->petugas.isEmpty())
            edPetugas->setText(m_sesi->petugas);
        tampilSemua();
        muatSisa();
        // The count is taken from tvHasil, which holds no Ruang rows, so it counts scanned codes
        // only.
        if (m_sesi)
            lapor(QStringLiteral("Sesi %1 dilanjutkan: %2 kode sudah tersimpan. Pindai kode "
                                 "berikutnya.")
                      .arg(m_sesi->idopname)
                      .arg(tvHasil->topLevelItemCount()),
                  Nada::Baik);
        else
            lapor(QStringLiteral("Pilih ruang atau pindai label ruang untuk memulai."),
                  Nada::Baik);
    });
    // Outside coba, so the counter and button states refresh even when reading failed.
    tampilJumlah();
}

// Opens a new session when there is none or the shown one is closed, and clears its rows, last
// asset and result list. m_ruang is kept, and callers set it afterwards. A throw from Mulai
// reaches the caller's coba.
Sesi TFormStokOpname::pastikanSesi()
{
    if (!m_sesi || m_sesi->tutup) {
        m_sesi = OpnameStore(m_dm).Mulai(edPetugas->text());
        m_baris.clear();
        m_terakhir.reset();
        tvHasil->clear();
    }
    return *m_sesi;
}

void TFormStokOpname::pilihRuang(int index)
{
    // Any room choice cancels a pending two-click close.
    batalSelesai();
    const qint64 id = cbxRuang->itemData(index).toLongLong();
    coba(QStringLiteral("Ruang tidak dapat dipilih"), [&] {
        const Sesi s = pastikanSesi();
        const Baris b = OpnameStore(m_dm).MasukRuang(s.idopname, id);
        // The row is appended unless it has the same urut as the last row held, so a row the store
        // hands back again is not added twice.
        if (m_baris.empty() || m_baris.back().urut != b.urut)
            m_baris.push_back(b);
        m_ruang = id;
        muatSisa();
        lapor(QStringLiteral("Ruang %1 %2: pindai aset-asetnya.").arg(b.koderuang, b.namaruang),
              Nada::Baik);
    });
    // Runs whether or not the write succeeded, so after a failure the combo shows the previous
    // room again.
    cbxRuang->setCurrentIndex(cbxRuang->findData(m_ruang));
    tampilJumlah();
    edScan->setFocus();
}

void TFormStokOpname::scan(const QString &code)
{
    // Trimming drops the leading space typed before a hand-typed code that starts with 1, 2 or 3.
    const QString kode = code.trimmed();
    if (kode.isEmpty())
        return;
    batalSelesai();
    // Before any room, only a room's label starts a session.
    if (m_ruang <= 0) {
        bool ruang = false;
        coba(QStringLiteral("Data ruang tidak dapat dibaca"),
             [&] { ruang = RuangStore(m_dm).CariKode(kode).has_value(); });
        if (!ruang) {
            lapor(QStringLiteral("Pilih ruang atau pindai label ruang lebih dulu; kode %1 belum "
                                 "dicatat")
                      .arg(kode),
                  Nada::Galat);
            QApplication::beep();
            return;
        }
    }
    Baris b;
    const bool ok = coba(QStringLiteral("Kode %1 tidak tersimpan; pindai ulang").arg(kode), [&] {
        const Sesi s = pastikanSesi();
        b = OpnameStore(m_dm).Pindai(s.idopname, m_ruang, kode, cbxTempatkan->isChecked());
    });
    // On failure nothing is added; coba has already reported the error and beeped.
    if (!ok)
        return;
    // Every saved row goes into m_baris, including Ruang rows, which tvHasil never shows.
    m_baris.push_back(b);
    if (b.hasil == Hasil::Ruang) {
        m_ruang = b.idruang;
        // A room added since the combo was filled is not in it yet, so the list is reloaded before
        // selecting.
        if (cbxRuang->findData(m_ruang) < 0)
            isiRuang();
        cbxRuang->setCurrentIndex(cbxRuang->findData(m_ruang));
        muatSisa();
        lapor(QStringLiteral("Ruang %1 %2: pindai aset-asetnya.").arg(b.koderuang, b.namaruang),
              Nada::Baik);
        // A room change beeps once and returns before m_terakhir is touched, so the condition keys
        // still act on the last asset.
        QApplication::beep();
        tampilJumlah();
        return;
    }
    tampilBaris(b);
    // Only registered assets (noidx above 0) become the last asset, so an unregistered code can
    // never receive a condition or be moved.
    if (b.noidx > 0)
        m_terakhir = b;
    // take returns null for an asset that is not in this room's missing list, such as a duplicate,
    // one from another room or an unregistered code. Deleting the item removes it from tvBelum.
    if (QTreeWidgetItem *item = m_belum.take(b.noidx))
        delete item;
    // The name with a leading space, or nothing when the asset has no name.
    const QString nama = b.namaaset.isEmpty() ? QString() : QStringLiteral(" ") + b.namaaset;
    switch (b.hasil) {
    case Hasil::Ditemukan:
        lapor(QStringLiteral("%1%2: Ditemukan").arg(b.kode, nama), Nada::Baik);
        break;
    case Hasil::PindahRuang:
        if (b.dipindah) {
            ++m_jumlahRuang; // the room holds it now, and it is found
            lapor(QStringLiteral("%1%2: belum punya ruang, kini dicatat di ruang %3.")
                      .arg(b.kode, nama, b.koderuang),
                  Nada::Baik);
            break;
        }
        lapor(QStringLiteral("%1%2: Pindah ruang, terdaftar di %3. Tekan F5 untuk memindahkannya "
                             "ke ruang ini.")
                  .arg(b.kode, nama,
                       b.ruangasal.isEmpty() ? QStringLiteral("tanpa ruang") : b.ruangasal),
              Nada::Masalah);
        break;
    case Hasil::TidakTerdaftar:
        lapor(QStringLiteral("%1: Tidak terdaftar. Kode dicatat untuk didaftarkan nanti.")
                  .arg(b.kode),
              Nada::Galat);
        break;
    case Hasil::Ganda:
        lapor(QStringLiteral("%1%2: Ganda, sudah dipindai dalam sesi ini.").arg(b.kode, nama),
              Nada::Masalah);
        break;
    case Hasil::Terhapus:
        lapor(QStringLiteral("%1%2: Terhapus dalam daftar aset.").arg(b.kode, nama), Nada::Galat);
        break;
    // Ruang returns above, and TidakDitemukan is not expected from a scan, so these add no
    // message.
    default:
        break;
    }
    QApplication::beep();
    if (b.hasil != Hasil::Ditemukan && !b.dipindah) // a second beep for what needs a look
        QTimer::singleShot(180, this, [] { QApplication::beep(); });
    // Updates the counter and enables F5 when this scan was an unmoved PindahRuang.
    tampilJumlah();
}

// Stores urut in column KNo's UserRole so perbaruiBaris can find the item later. nomor is only the
// displayed position.
QTreeWidgetItem *TFormStokOpname::buatItem(const Baris &b, int nomor)
{
    auto *item = new QTreeWidgetItem;
    item->setData(KNo, Qt::UserRole, b.urut);
    item->setText(KNo, QString::number(nomor));
    item->setText(KKode, b.kode);
    item->setText(KNama, b.namaaset);
    item->setText(KHasil, teksHasilBaris(b));
    item->setText(KKondisi, Ruang::namaKondisi(b.kondisi));
    item->setText(KRuang, b.koderuang);
    for (int c = 0; c < KolomHasilCount; ++c)
        item->setBackground(c, warna(b));
    return item;
}

void TFormStokOpname::tampilBaris(const Baris &b)
{
    // Numbering continues from the items already shown, including those tampilSemua added.
    QTreeWidgetItem *item = buatItem(b, tvHasil->topLevelItemCount() + 1);
    tvHasil->addTopLevelItem(item);
    tvHasil->scrollToItem(item);
}

// Skips Ruang rows, so the rows "room, A, room, B" are numbered 1 and 2. All items are added in
// one batch.
void TFormStokOpname::tampilSemua()
{
    tvHasil->clear();
    QList<QTreeWidgetItem *> items;
    for (const Baris &b : m_baris)
        if (b.hasil != Hasil::Ruang)
            items << buatItem(b, int(items.size()) + 1);
    tvHasil->addTopLevelItems(items);
    tvHasil->scrollToBottom();
}

// Replaces every held row with the same urut. The search runs from the bottom, where the last
// scanned asset usually is. Only the result, condition and colour are rewritten; code, name and
// room keep their text.
void TFormStokOpname::perbaruiBaris(const Baris &b)
{
    for (Baris &x : m_baris)
        if (x.urut == b.urut)
            x = b;
    for (int i = tvHasil->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *item = tvHasil->topLevelItem(i);
        if (item->data(KNo, Qt::UserRole).toInt() != b.urut)
            continue;
        item->setText(KHasil, teksHasilBaris(b));
        item->setText(KKondisi, Ruang::namaKondisi(b.kondisi));
        for (int c = 0; c < KolomHasilCount; ++c)
            item->setBackground(c, warna(b));
        break;
    }
}

// Empties the list, the map and the total first, so without a session or a room the pane stays
// empty. m_jumlahRuang is the room's total from Sisa. The list holds the assets still missing,
// keyed by noidx for scan to remove.
void TFormStokOpname::muatSisa()
{
    tvBelum->clear();
    m_belum.clear();
    m_jumlahRuang = 0;
    if (!m_sesi || m_ruang <= 0)
        return;
    const SisaRuang sisa = OpnameStore(m_dm).Sisa(m_sesi->idopname, m_ruang);
    m_jumlahRuang = sisa.jumlah;
    QList<QTreeWidgetItem *> items;
    for (const Ruang::AsetRuang &a : sisa.belum) {
        auto *item = new QTreeWidgetItem({a.noaset, a.namaaset});
        m_belum.insert(a.noidx, item);
        items << item;
    }
    tvBelum->addTopLevelItems(items);
}

void TFormStokOpname::tampilJumlah()
{
    const bool terbuka = m_sesi && !m_sesi->tutup;
    // Found equals total minus still missing: 20 in the room with 7 left shows "13 dari 20".
    if (m_ruang > 0 && terbuka)
        lbJumlah->setText(QStringLiteral("%1 dari %2 aset ditemukan")
                              .arg(m_jumlahRuang - int(m_belum.size()))
                              .arg(m_jumlahRuang));
    else
        lbJumlah->clear();
    if (m_sesi)
        lbSesi->setText(QStringLiteral("Sesi %1, %2%3")
                            .arg(m_sesi->idopname)
                            .arg(m_sesi->mulai.toString(QStringLiteral("dd/MM/yyyy")),
                                 m_sesi->tutup ? QStringLiteral(" (selesai)") : QString()));
    else
        lbSesi->setText(QStringLiteral("Belum ada sesi"));
    bbtnSelesai->setEnabled(terbuka);
    // F5 works only while the last asset is a PindahRuang row that has not been moved yet.
    bbtnPindahkan->setEnabled(terbuka && m_terakhir &&
                              m_terakhir->hasil == Hasil::PindahRuang && !m_terakhir->dipindah);
    // Printing and export stay enabled for a session that has just been closed.
    bbtnCetakBA->setEnabled(bool(m_sesi));
    bbtnEkspor->setEnabled(bool(m_sesi));
}

void TFormStokOpname::setKondisi(Kondisi kondisi)
{
    // Needs a last asset and an open session. The store returns the updated row, which replaces
    // m_terakhir and that row's cells in tvHasil.
    if (!m_terakhir || !m_sesi || m_sesi->tutup) {
        lapor(QStringLiteral("Belum ada aset yang dipindai untuk diberi kondisi."), Nada::Masalah);
        QApplication::beep();
        return;
    }
    Baris b;
    if (!coba(QStringLiteral("Kondisi tidak tersimpan"), [&] {
            b = OpnameStore(m_dm).SetKondisi(m_sesi->idopname, m_terakhir->urut, kondisi);
        }))
        return;
    m_terakhir = b;
    perbaruiBaris(b);
    lapor(QStringLiteral("Kondisi %1 %2: %3").arg(b.kode, b.namaaset, Ruang::namaKondisi(kondisi)),
          Nada::Baik);
}

void TFormStokOpname::bbtnPindahkanClick()
{
    // Refuses unless the last asset came from another room and the session is still open.
    if (!m_terakhir || m_terakhir->hasil != Hasil::PindahRuang || !m_sesi || m_sesi->tutup) {
        lapor(QStringLiteral("Aset terakhir yang dipindai bukan aset dari ruang lain."),
              Nada::Masalah);
        QApplication::beep();
        return;
    }
    Baris b;
    if (!coba(QStringLiteral("Aset tidak dapat dipindahkan"), [&] {
            b = OpnameStore(m_dm).Pindahkan(m_sesi->idopname, m_terakhir->urut);
        }))
        return;
    m_terakhir = b;
    perbaruiBaris(b);
    ++m_jumlahRuang; // the room holds it now, and it is found
    lapor(QStringLiteral("%1 %2 dipindahkan ke ruang %3.").arg(b.kode, b.namaaset, b.koderuang),
          Nada::Baik);
    // Refreshes the counter, which now includes the moved asset, and the F5 button state.
    tampilJumlah();
}

void TFormStokOpname::bbtnSelesaiClick()
{
    if (!m_sesi || m_sesi->tutup)
        return;
    // A held digit becomes text first, so it cannot act as a condition key after the click.
    lepasTahan(true);
    // Asked in the window, not in a box: a scan arriving while a box is open
    // would end in its default button.
    if (!m_yakinSelesai) {
        m_yakinSelesai = true;
        bbtnSelesai->setText(QStringLiteral("Klik lagi untuk selesai"));
        lapor(QStringLiteral("Selesaikan sesi %1? Aset ruang yang diperiksa dan belum dipindai "
                             "dicatat \"Tidak ditemukan\", dan sesi tidak dapat diubah lagi. "
                             "Klik Selesai sekali lagi untuk menutupnya.")
                  .arg(m_sesi->idopname),
              Nada::Masalah);
        return;
    }
    batalSelesai();
    int hilang = 0;
    const qint64 id = m_sesi->idopname;
    // Selesai returns how many assets were marked not found. The session and rows are re-read so
    // the closed flag and the new TidakDitemukan rows show. If Selesai throws, m_sesi keeps its
    // earlier value.
    if (!coba(QStringLiteral("Sesi tidak dapat diselesaikan"), [&] {
            OpnameStore store(m_dm);
            hilang = store.Selesai(id, edPetugas->text());
            m_sesi = store.BacaSesi(id);
            m_baris = store.BacaBaris(id);
        }))
        return;
    // With m_terakhir reset, the condition keys and F5 refuse until a new session has a scanned
    // asset.
    tampilSemua();
    m_belum.clear();
    tvBelum->clear();
    m_terakhir.reset();
    // A new session starts from a room of its own.
    m_ruang = 0;
    // Index -1 shows the placeholder. Because the session is now closed, the next room choice or
    // room label starts a fresh one through pastikanSesi.
    cbxRuang->setCurrentIndex(-1);
    lapor(QStringLiteral("Sesi %1 selesai; %2 aset tidak ditemukan. Cetak berita acaranya, atau "
                         "pilih ruang untuk memulai sesi baru.")
              .arg(id)
              .arg(hilang),
          hilang ? Nada::Masalah : Nada::Baik);
    tampilJumlah();
}

// Disarms the two-click close and restores the button's label.
void TFormStokOpname::batalSelesai()
{
    m_yakinSelesai = false;
    bbtnSelesai->setText(QStringLiteral("Selesai"));
}

void TFormStokOpname::bbtnCetakBAClick()
{
    if (!m_sesi)
        return;
    lepasTahan(true);
    // Unlike the scanning paths, printing reports failures through Dialogs::guarded rather than
    // coba.
    Dialogs::guarded(this, QStringLiteral("Berita acara tidak dapat dicetak"),
                     [&] { CetakBeritaAcara(this, m_dm, m_org, m_sesi->idopname); });
}

void TFormStokOpname::bbtnEksporClick()
{
    if (!m_sesi)
        return;
    lepasTahan(true);
    EksporSesiOpname(this, m_dm, m_sesi->idopname);
}

void TFormStokOpname::bbtnDaftarSesiClick()
{
    lepasTahan(true);
    DaftarSesiOpname(this, m_dm, m_org);
}

// Does nothing without a held key. The key is cleared and the timer stopped before acting, so a
// pending timeout cannot use it again. As text, Qt's codes for the digit keys equal their
// characters, so Qt::Key_1 inserts "1".
void TFormStokOpname::lepasTahan(bool sebagaiKode)
{
    if (!m_tahan)
        return;
    const int key = m_tahan;
    m_tahan = 0;
    m_tahanTimer->stop();
    if (sebagaiKode) {
        edScan->insert(QString(QChar(key)));
        return;
    }
    // Only keys 1, 2 and 3 are ever held, so the last branch is key 3.
    setKondisi(key == Qt::Key_1   ? Kondisi::Baik
               : key == Qt::Key_2 ? Kondisi::KurangBaik
                                  : Kondisi::RusakBerat);
}

bool TFormStokOpname::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edScan && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        // Plain means no modifier other than Shift or keypad, so keypad digits count but Ctrl+1 is
        // never held.
        const bool plain = !(key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            lepasTahan(true); // a lone digit then Enter is the code of that digit
            const QString code = edScan->text();
            edScan->clear();
            // The field is read and cleared before scan runs, so it is empty for the next code
            // even when the scan fails.
            scan(code);
            return true;
        }
        if (k == Qt::Key_F5) {
            lepasTahan(true);
            bbtnPindahkanClick();
            return true;
        }
        // A digit is held only on an empty field with nothing already held. When a scanner sends
        // "12345" and Enter, "1" is held, and "2" arrives within milliseconds and releases it as
        // text. "2" then passes through, giving "12", and so on.
        if (plain && (k == Qt::Key_1 || k == Qt::Key_2 || k == Qt::Key_3) && !m_tahan &&
            edScan->text().isEmpty()) {
            m_tahan = k;
            m_tahanTimer->start();
            return true;
        }
        // Any other key right after a held digit: that digit began a code.
        lepasTahan(true);
    }
    // Other keys in edScan, other events and other watched objects get the base handling.
    return QDialog::eventFilter(watched, event);
}
