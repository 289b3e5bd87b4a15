#include "formaset.h"
#include "ui_formaset.h"

#include "core/datamodule.h"
#include "core/formats.h"
#include "core/keyfilter.h"
#include "ui/dialogs.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>
#include <QToolTip>

#include <limits>

namespace {
// F4, Alt+Down and Space open the calendar, as the double-click does.
bool opensCalendar(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
           (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier) ||
           (key->key() == Qt::Key_Space && modifiers == Qt::NoModifier);
}
} // namespace

TFormAset::TFormAset(TdmAset &dmAset, Reload reload, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormAset>()), m_dmAset(dmAset),
      m_reload(std::move(reload))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // Below the designed form: the price in words.
    setFixedSize(365, 282);
    // The price takes the digit key set, the other fields the text key set.
    ui->edHarga->setValidator(new KeyFilter(KeyFilter::isDigitKey, ui->edHarga));
    for (QLineEdit *field :
         {ui->edNoAset, ui->edUser, ui->edNamaBarang, ui->edNoSerial, ui->edKeterangan})
        field->setValidator(new KeyFilter(KeyFilter::isTextKey, field));
    // Stored texts of any length come in and go back whole.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->setMaxLength(std::numeric_limits<int>::max());
    // The purchase date is typed as the grid shows dates (dd/mm/yyyy here),
    // or picked; the save reads it back and refuses a day that is none.
    ui->edTglBeli->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9./-]{0,10}")), ui->edTglBeli));
    ui->edTglBeli->setPlaceholderText(Formats::shortDateFormat()
                                          .replace(QLatin1String("dd"), QLatin1String("hh"))
                                          .replace(QLatin1String("MM"), QLatin1String("bb"))
                                          .replace(QLatin1String("yyyy"), QLatin1String("tttt")));
    // A refused key is named at the field rather than dropped in silence.
    for (QLineEdit *field : {ui->edHarga, ui->edNoAset, ui->edUser, ui->edNamaBarang,
                             ui->edNoSerial, ui->edKeterangan, ui->edTglBeli}) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::inputRejected, this, [this, field] {
            if (m_typed.isEmpty() || !m_typed.at(0).isPrint())
                return;
            QToolTip::showText(
                field->mapToGlobal(QPoint(0, field->height())),
                QStringLiteral("Karakter '%1' tidak dapat dipakai di kolom ini").arg(m_typed),
                field);
        });
    }
    ui->edTglBeli->installEventFilter(this);
    ui->edTglBeli->setToolTip(
        QStringLiteral("Klik dua kali, atau tekan F4, Alt+Panah Bawah atau Spasi, untuk memilih "
                       "tanggal; atau ketik tanggalnya (%1)")
            .arg(ui->edTglBeli->placeholderText()));
    connect(ui->bbtnSimpan, &QPushButton::clicked, this, &TFormAset::bbtnSimpanClick);
    connect(ui->bbtnBatal, &QPushButton::clicked, this, &QDialog::reject);
    // The calendar in plain sight, beside the date it sets.
    ui->btnKalender->setIcon(QIcon::fromTheme(QStringLiteral("x-office-calendar")));
    connect(ui->btnKalender, &QToolButton::clicked, this, &TFormAset::edTglBeliDblClick);
    connect(ui->edHarga, &QLineEdit::textChanged, this, &TFormAset::showHarga);
    QFont small = ui->lbTerbilang->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    ui->lbTerbilang->setFont(small);
    FormCreate();
}

TFormAset::~TFormAset() = default;

void TFormAset::FormCreate()
{
    CalendarDialog1.Date = QDate::currentDate();
}

void TFormAset::showHarga()
{
    // The price as it will be stored: a pasted "1.250.000,00" keeps its
    // digits only and reads 125000000.
    double harga = 0;
    if (!Formats::readHarga(ui->edHarga->text(), &harga) || !Formats::hargaDalamBatas(harga)) {
        ui->lbHargaTeks->clear();
        ui->lbTerbilang->clear();
        return;
    }
    const QString rupiah = QStringLiteral("Rp ") + Formats::nilai(harga);
    ui->lbHargaTeks->setText(rupiah);
    ui->lbTerbilang->setText(rupiah + QStringLiteral(" \u2014 ") +
                             Formats::terbilang(qint64(harga)) + QStringLiteral(" rupiah"));
}

QStringList TFormAset::typed() const
{
    QStringList texts;
    for (const QLineEdit *field : {ui->edNoAset, ui->edUser, ui->edTglBeli, ui->edNamaBarang,
                                   ui->edHarga, ui->edNoSerial, ui->edKeterangan})
        texts << field->text();
    return texts;
}

void TFormAset::reject()
{
    // Escape, Batal and the close button alike: typed changes are not
    // thrown away unasked.
    if (isVisible() && typed() != m_awal &&
        !Dialogs::Konfirmasi(this, QStringLiteral("Perubahan yang sudah diketik belum disimpan. "
                                                  "Tutup dan buang perubahan itu?")))
        return;
    QDialog::reject();
}

void TFormAset::setMode(Mode mode)
{
    m_mode = mode;
    ui->lbOP->setText(mode == Mode::New ? QStringLiteral("new") : QStringLiteral("edit"));
}

void TFormAset::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TFormAset::FormShow()
{
    if (m_mode == Mode::New) {
        Dialogs::guarded(this, [&] { New_Form(); });
        ui->edNoAset->setFocus();
    } else {
        ui->edUser->setFocus();
    }
}

void TFormAset::New_Form()
{
    m_filled.clear();
    // Cleared first: when no key can be proposed, no earlier key stays behind.
    for (QLineEdit *field : {ui->ednoidx, ui->edNoAset, ui->edUser, ui->edTglBeli, ui->edNamaBarang,
                             ui->edHarga, ui->edNoSerial, ui->edKeterangan})
        field->clear();
    const QString next = QString::number(m_dmAset.NextNoIdx());
    ui->ednoidx->setText(next);
    ui->edNoAset->setText(next);
    m_awal = typed();
}

void TFormAset::fill(QLineEdit *field, const QString &text)
{
    field->setText(text);
    m_filled.insert(field, text);
}

bool TFormAset::changed(const QLineEdit *field) const
{
    const auto filled = m_filled.constFind(field);
    return filled == m_filled.cend() || field->text() != *filled;
}

void TFormAset::fillFromAset(qint64 noidx)
{
    const AsetRecord aset = m_dmAset.ReadAset(noidx, UnreadableDate::Invalid, &m_dibaca);
    m_filled.clear();
    ui->ednoidx->setText(QString::number(aset.noidx));
    fill(ui->edUser, aset.useraset);
    fill(ui->edNoAset, aset.noaset);
    fill(ui->edTglBeli, aset.tglbeli.isValid() ? Formats::tanggal(aset.tglbeli) : QString());
    fill(ui->edNamaBarang, aset.namaaset);
    // Whole units, as the grid shows the price, and only its digits.
    QString harga = Formats::harga(aset.harga);
    harga.remove(QLocale::system().groupSeparator());
    harga.remove(u',');
    harga.remove(u'.');
    fill(ui->edHarga, harga);
    fill(ui->edNoSerial, aset.noserial);
    fill(ui->edKeterangan, aset.keterangan);
    m_awal = typed();
}

bool TFormAset::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        m_typed = static_cast<QKeyEvent *>(event)->text();
    if (watched == ui->edTglBeli &&
        (event->type() == QEvent::MouseButtonDblClick || opensCalendar(event))) {
        edTglBeliDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAset::edTglBeliDblClick()
{
    if (CalendarDialog1.Execute(this))
        ui->edTglBeli->setText(Formats::tanggal(CalendarDialog1.Date));
}

void TFormAset::bbtnSimpanClick()
{
    Dialogs::guarded(this, QStringLiteral("Aset tidak dapat disimpan"), [&] { save(); });
}

qint64 TFormAset::changedElsewhere(const QString &key, const std::function<qint64()> &write)
{
    try {
        return write();
    } catch (const AsetBerubah &) {
        // Nothing was written; the list shows what is stored now, and the
        // fields keep what the clerk typed.
        if (m_reload)
            Dialogs::guarded(this, [&] { m_reload(key); });
        throw;
    }
}

void TFormAset::warn(QLineEdit *field, const QString &text)
{
    Dialogs::Peringatan(this, text);
    field->setFocus();
}

void TFormAset::save()
{
    const struct
    {
        QLineEdit *field;
        const char *message;
    } required[] = {
        {ui->edNoAset, "Silahkan isi nomor aset"},
        {ui->edUser, "Silahkan isi nama user"},
        {ui->edTglBeli, "Silahkan isi tanggal pebelian"},
        {ui->edNamaBarang, "Silahkan isi nama barang"},
        {ui->edNoSerial, "Silahkan isi nomor serial"},
    };
    for (const auto &r : required) {
        if (r.field->text().isEmpty()) {
            warn(r.field, QString::fromUtf8(r.message));
            return;
        }
    }
    if (ui->edHarga->text().isEmpty()) {
        ui->edHarga->setText(QStringLiteral("0"));
        // The program's "0" for a price shown empty is no change by the user.
        const auto filled = m_filled.find(ui->edHarga);
        if (filled != m_filled.end() && filled->isEmpty())
            *filled = ui->edHarga->text();
    }

    // Fields the user left as they were filled go back as stored, so only
    // the others are read.
    const bool isNew = m_mode == Mode::New;
    QDate tglbeli;
    if ((isNew || changed(ui->edTglBeli)) &&
        !Formats::readTanggal(ui->edTglBeli->text(), &tglbeli)) {
        warn(ui->edTglBeli, QStringLiteral("Tanggal pembelian tidak valid"));
        return;
    }
    double harga = 0;
    if ((isNew || changed(ui->edHarga)) && !Formats::readHarga(ui->edHarga->text(), &harga)) {
        warn(ui->edHarga, QStringLiteral("Harga harus berupa angka"));
        return;
    }
    if ((isNew || changed(ui->edHarga)) && !Formats::hargaDalamBatas(harga)) {
        warn(ui->edHarga, QStringLiteral("Harga terlalu besar"));
        return;
    }

    // No key was proposed when the dialog opened (the file could not be
    // read then): ask again, which reports why when it still cannot.
    if (isNew && ui->ednoidx->text().isEmpty())
        ui->ednoidx->setText(QString::number(m_dmAset.NextNoIdx()));
    QString key = ui->ednoidx->text();
    const qint64 noidx = parseRowKey(key);

    // An edit that keeps the number is never refused for it: numbers that
    // were already twice in a register block nothing else.
    if ((isNew || changed(ui->edNoAset)) && m_dmAset.NoAsetTaken(ui->edNoAset->text(), noidx)) {
        warn(ui->edNoAset, QStringLiteral("Ada nomor aset yang sama, silahkan berikan nomor lain"));
        return;
    }
    if (m_dmAset.NoSerialTaken(ui->edNoSerial->text(), noidx) &&
        !Dialogs::Konfirmasi(this,
                             QStringLiteral("Ada nomor seial aset yang sama, apakah dilanjutkan?")))
        return;

    if (isNew) {
        AsetRecord record;
        record.noidx = noidx;
        record.status = QStringLiteral("1");
        record.noaset = ui->edNoAset->text();
        record.useraset = ui->edUser->text();
        record.tglbeli = tglbeli;
        record.namaaset = ui->edNamaBarang->text();
        record.harga = harga;
        record.noserial = ui->edNoSerial->text();
        record.keterangan = ui->edKeterangan->text();
        // The asset number follows a key taken elsewhere meanwhile only when
        // it is still the number proposed from the key.
        const qint64 saved = changedElsewhere(
            key, [&] { return m_dmAset.InsertAset(record, record.noaset == key, true); });
        key = QString::number(saved);
    } else {
        AsetChanges changes;
        auto text = [&](QLineEdit *field, std::optional<QString> *column) {
            if (changed(field))
                *column = field->text();
        };
        text(ui->edNoAset, &changes.noaset);
        text(ui->edUser, &changes.useraset);
        if (changed(ui->edTglBeli))
            changes.tglbeli = tglbeli;
        text(ui->edNamaBarang, &changes.namaaset);
        if (changed(ui->edHarga))
            changes.harga = harga;
        text(ui->edNoSerial, &changes.noserial);
        text(ui->edKeterangan, &changes.keterangan);
        changedElsewhere(key, [&] {
            try {
                m_dmAset.UpdateAset(noidx, changes, m_dibaca, true);
            } catch (const AsetBerubah &e) {
                // The clerk is told and sees the reloaded list; a second
                // save then writes the fields they changed over the asset
                // as it is now. After a restore the key may name another
                // asset, so that form never writes again.
                if (e.sebab() == AsetBerubah::Baris) {
                    try {
                        m_dmAset.ReadAset(noidx, UnreadableDate::Invalid, &m_dibaca);
                    } catch (const std::exception &) {
                        // Gone: the next save is refused again.
                    }
                }
                throw;
            }
            return noidx;
        });
    }

    if (m_reload)
        m_reload(key);
    if (isNew) {
        New_Form();
        ui->edNoAset->setFocus();
    } else {
        accept();
    }
}
