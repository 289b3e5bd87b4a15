/*
 * Entry dialog for one asset row: it fills its fields from the main window's grid or proposes a
 * fresh key, filters keystrokes, and on save checks the fields, compares the asset number and
 * serial with other rows, then inserts or updates through dmAset and reloads the main list on the
 * saved key. Its mode lives in the lbOP caption and decides each branch between new and edit. The
 * date field is filled from CalendarDialog1 on a double click. Each query borrows dmAset->quAset
 * and closes it before the next one opens it.
 */
#include "aset.h"
#include "ui_aset.h"

#include "core/asetgridmodel.h"
#include "core/datamodule.h"
#include "core/formats.h"
#include "core/keyfilter.h"
#include "main.h"
#include "ui/dialogs.h"

#include <QKeyEvent>
#include <QLocale>
#include <QScreen>

TFormAset *FormAset = nullptr;

namespace {
// The row key bound as the integer it is, so it compares with noidx as one.
QVariant keyValue(const QString &key)
{
    bool ok = false;
    const qint64 number = key.toLongLong(&ok);
    // "42" binds as the integer 42; text that is not a number stays text.
    return ok ? QVariant(number) : QVariant(key);
}
} // namespace

TFormAset::TFormAset(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormAset>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(365, 264);
    // Key presses on these six fields go through eventFilter: edHarga takes digits, the others
    // text keys.
    for (QWidget *field : {ui->edNoAset, ui->edUser, ui->edNamaBarang, ui->edHarga, ui->edNoSerial,
                           ui->edKeterangan})
        field->installEventFilter(this);
    // The date field is watched for its double click, not for keys.
    ui->edTglBeli->installEventFilter(this);
    ui->edTglBeli->setToolTip(QStringLiteral("Klik dua kali untuk memilih tanggal"));
    connect(ui->bbtnSimpan, &QPushButton::clicked, this, &TFormAset::bbtnSimpanClick);
    FormCreate();
}

TFormAset::~TFormAset() = default;

void TFormAset::FormCreate()
{
    // Set once here, so the calendar opens on today at first and later on the last date picked.
    CalendarDialog1.Date = QDate::currentDate();
}

QString TFormAset::mode() const
{
    return ui->lbOP->text();
}
void TFormAset::setMode(const QString &mode)
{
    ui->lbOP->setText(mode);
}

void TFormAset::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen it shows on, after the base show and before FormShow sets the focus.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void TFormAset::FormShow()
{
    // Only mode "new" proposes a key; any other mode keeps what fillFromGridRow put in.
    if (mode() == QLatin1String("new")) {
        Dialogs::guarded(this, [&] { New_Form(); });
        ui->edNoAset->setFocus();
    } else {
        ui->edUser->setFocus();
    }
}

void TFormAset::New_Form()
{
    // The largest key, not the row count: a file whose keys have gaps would
    // otherwise be offered a key that is taken, and every save would fail.
    dmAset->OpenQuery(dmAset->quAset, QStringLiteral("select max(noidx) as maxidx from aset"));
    // With keys 1, 2 and 5 the next key is 6.
    const qint64 last = dmAset->quAset.IsEmpty() ? 0 : dmAset->quAset.AsInteger("maxidx");
    dmAset->quAset.Close();
    const QString next = QString::number(last + 1);
    ui->ednoidx->setText(next);
    // The asset number starts as the key but can be changed.
    ui->edNoAset->setText(next);
    for (QLineEdit *field : {ui->edUser, ui->edTglBeli, ui->edNamaBarang, ui->edHarga,
                             ui->edNoSerial, ui->edKeterangan})
        field->clear();
}

void TFormAset::fillFromGridRow(int row)
{
    const GridCells &grid = *FormMain;
    ui->ednoidx->setText(grid.Cells(AsetGridModel::ColNoIdx, row));
    ui->edUser->setText(grid.Cells(AsetGridModel::ColUser, row));
    ui->edNoAset->setText(grid.Cells(AsetGridModel::ColNoAset, row));
    ui->edTglBeli->setText(grid.Cells(AsetGridModel::ColTglBeli, row));
    QString nama = grid.Cells(AsetGridModel::ColNamaBarang, row);
    // The deleted marker is the grid's, not part of the name.
    if (nama.endsWith(u'*'))
        nama.chop(1);
    ui->edNamaBarang->setText(nama);
    QString harga = grid.Cells(AsetGridModel::ColHarga, row);
    // Grouping is stripped so the field holds digits: "1.500.000" becomes "1500000".
    harga.remove(QLocale::system().groupSeparator());
    harga.remove(u',');
    harga.remove(u'.');
    ui->edHarga->setText(harga);
    ui->edNoSerial->setText(grid.Cells(AsetGridModel::ColNoSerial, row));
    ui->edKeterangan->setText(grid.Cells(AsetGridModel::ColKeterangan, row));
}

bool TFormAset::eventFilter(QObject *watched, QEvent *event)
{
    // On the date field a double click is consumed; its other events pass on.
    if (watched == ui->edTglBeli) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            edTglBeliDblClick();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        return watched == ui->edHarga ? edHargaKeyPress(key) : edNoAsetKeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

// Both return true when the key is discarded; Enter is discarded too.
bool TFormAset::edHargaKeyPress(QKeyEvent *event)
{
    return KeyFilter::classify(event, KeyFilter::isDigitKey) != KeyFilter::Action::Pass;
}

bool TFormAset::edNoAsetKeyPress(QKeyEvent *event)
{
    return KeyFilter::classify(event, KeyFilter::isTextKey) != KeyFilter::Action::Pass;
}

void TFormAset::edTglBeliDblClick()
{
    // Execute leaves Date alone on a cancel, so the field keeps its text.
    if (CalendarDialog1.Execute(this))
        ui->edTglBeli->setText(Formats::tanggal(CalendarDialog1.Date));
}

void TFormAset::bbtnSimpanClick()
{
    // Errors thrown while saving show under this caption instead of leaving the slot.
    Dialogs::guarded(this, QStringLiteral("Aset tidak dapat disimpan"), [&] { save(); });
}

void TFormAset::save()
{
    // Checked in this order; only the first empty field is reported.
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
            Dialogs::Peringatan(this, QString::fromUtf8(r.message));
            return;
        }
    }
    // An empty price is saved as 0.
    if (ui->edHarga->text().isEmpty())
        ui->edHarga->setText(QStringLiteral("0"));

    const QString key = ui->ednoidx->text();
    // The row itself is excluded by its key, so saving an edit with its own number passes.
    dmAset->OpenQuery(dmAset->quAset,
                      QStringLiteral("select * from aset where noaset=?   and noidx<>?"),
                      {ui->edNoAset->text(), keyValue(key)});
    const bool duplicateNumber = !dmAset->quAset.IsEmpty();
    dmAset->quAset.Close();
    if (duplicateNumber) {
        Dialogs::Peringatan(
            this, QStringLiteral("Ada nomor aset yang sama, silahkan berikan nomor lain"));
        return;
    }

    dmAset->OpenQuery(dmAset->quAset,
                      QStringLiteral("select * from aset where noserial=?   and noidx<>?"),
                      {ui->edNoSerial->text(), keyValue(key)});
    const bool duplicateSerial = !dmAset->quAset.IsEmpty();
    dmAset->quAset.Close();
    // A duplicate serial only warns; the user may go on.
    if (duplicateSerial &&
        !Dialogs::Konfirmasi(this,
                             QStringLiteral("Ada nomor seial aset yang sama, apakah dilanjutkan?")))
        return;

    const bool isNew = mode() == QLatin1String("new");
    AsetRecord record;
    if (isNew) {
        record.noidx = parseRowKey(key);
        record.status = QStringLiteral("1");
    } else {
        record = dmAset->ReadAset(parseRowKey(key)); // keeps noidx and status
    }
    record.noaset = ui->edNoAset->text();
    record.useraset = ui->edUser->text();
    record.tglbeli = Formats::parseTanggal(ui->edTglBeli->text());
    record.namaaset = ui->edNamaBarang->text();
    // The field holds digits only; text that does not parse gives 0.
    record.harga = ui->edHarga->text().toDouble();
    record.noserial = ui->edNoSerial->text();
    record.keterangan = ui->edKeterangan->text();
    if (isNew)
        dmAset->InsertAset(record);
    else
        dmAset->UpdateAset(record);

    // The main list reloads on the saved key before the dialog clears or closes.
    FormMain->Baca_Aset(key);
    // New mode clears for the next asset with a fresh key; edit closes with accept.
    if (isNew)
        New_Form();
    else
        accept();
}
