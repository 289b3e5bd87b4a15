/*
 * Builds the dialog that collects where a server register lives and turns its fields into a libpq
 * key=value connection string. The constructor creates the fields with defaults and keeps the
 * connect button enabled only while host and database hold text. build() joins the trimmed,
 * non-empty fields, and connInfo and connInfoTanpaSandi differ only in whether the password is
 * included. loadSettings and saveSettings move every field except the password through the
 * "server" group of QSettings. bukaRegister hands the full string to the data module and records
 * the password-free one.
 */
#include "formkoneksi.h"

#include "core/datamodule.h"
#include "registerterakhir.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// A value as libpq's key=value form quotes it.
QString quoted(const QString &value)
{
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash just
    // added in front of each quote would be doubled too. Example: a'b\c becomes 'a\'b\\c'.
    QString out = value;
    out.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    return u'\'' + out + u'\'';
}
} // namespace

TFormKoneksi::TFormKoneksi(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKoneksi"));
    setWindowTitle(QStringLiteral("Buka Register di Server"));
    auto *form = new QFormLayout;
    // Creates a named line edit, stores it in the member passed by reference and adds it as one
    // form row, so the rows appear in call order.
    const auto field = [&](QLineEdit *&edit, const char *name, const QString &label) {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        form->addRow(label, edit);
    };
    field(edHost, "edHost", QStringLiteral("Server:"));
    field(edPort, "edPort", QStringLiteral("Port:"));
    field(edDatabase, "edDatabase", QStringLiteral("Basis data:"));
    field(edUser, "edUser", QStringLiteral("Pengguna:"));
    field(edPassword, "edPassword", QStringLiteral("Kata sandi:"));
    edHost->setText(QStringLiteral("localhost"));
    edPort->setText(QStringLiteral("5432"));
    // The validator accepts 1 to 65535; a cleared port is left out of the connection string by
    // build(), so libpq's default port applies.
    edPort->setValidator(new QIntValidator(1, 65535, edPort));
    edPassword->setEchoMode(QLineEdit::Password);
    cbxSSL = new QComboBox(this);
    cbxSSL->setObjectName(QStringLiteral("cbxSSL"));
    // Each mode is both the shown text and the item data, so findData in loadSettings can match a
    // saved mode string directly.
    for (const char *mode : {"disable", "prefer", "require", "verify-full"})
        cbxSSL->addItem(QLatin1String(mode), QLatin1String(mode));
    // Index 1 is "prefer". This choice stays when the settings hold no known mode.
    cbxSSL->setCurrentIndex(1);
    form->addRow(QStringLiteral("Enkripsi (SSL):"), cbxSSL);

    auto *note = new QLabel(
        QStringLiteral("KORVAT tidak pernah menyimpan kata sandi. Kosongkan kata sandi bila "
                       "sudah tercatat di berkas .pgpass (di Windows "
                       "%APPDATA%\\postgresql\\pgpass.conf), di berkas layanan, atau di "
                       "PGPASSWORD."),
        this);
    note->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    bbtnHubungkan = buttons->addButton(QStringLiteral("Hubungkan"), QDialogButtonBox::AcceptRole);
    bbtnHubungkan->setObjectName(QStringLiteral("bbtnHubungkan"));
    bbtnHubungkan->setDefault(true);
    buttons->addButton(QStringLiteral("Batal"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Example at start: the host already holds "localhost" but the database is empty, so the
    // button starts disabled.
    const auto ready = [this] {
        bbtnHubungkan->setEnabled(!edHost->text().trimmed().isEmpty() &&
                                  !edDatabase->text().trimmed().isEmpty());
    };
    connect(edHost, &QLineEdit::textChanged, this, ready);
    connect(edDatabase, &QLineEdit::textChanged, this, ready);
    // Called once by hand because the host text was set before these connections existed, so that
    // change fired no slot.
    ready();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QString TFormKoneksi::build(bool withPassword) const
{
    QStringList parts;
    // Adds key='value' only for non-empty values, so a blank user or password adds no key at all.
    const auto add = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            parts << QLatin1String(key) + u'=' + quoted(value);
    };
    add("host", edHost->text().trimmed());
    add("port", edPort->text().trimmed());
    add("dbname", edDatabase->text().trimmed());
    add("user", edUser->text().trimmed());
    if (withPassword)
        add("password", edPassword->text());
    add("sslmode", cbxSSL->currentData().toString());
    // Example: host localhost, port 5432, database aset, no user and prefer give host='localhost'
    // port='5432' dbname='aset' sslmode='prefer'.
    return parts.join(u' ');
}

QString TFormKoneksi::connInfo() const
{
    return build(true);
}

QString TFormKoneksi::connInfoTanpaSandi() const
{
    return build(false);
}

void TFormKoneksi::loadSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("server"));
    // Host and port fall back to what the fields already hold (the constructor defaults) when
    // nothing is stored; database and user become empty.
    edHost->setText(settings.value(QStringLiteral("host"), edHost->text()).toString());
    edPort->setText(settings.value(QStringLiteral("port"), edPort->text()).toString());
    edDatabase->setText(settings.value(QStringLiteral("database")).toString());
    edUser->setText(settings.value(QStringLiteral("user")).toString());
    // A missing or unknown mode gives -1 from findData and leaves the current choice in place.
    const int ssl = cbxSSL->findData(settings.value(QStringLiteral("sslmode")).toString());
    if (ssl >= 0)
        cbxSSL->setCurrentIndex(ssl);
}

void TFormKoneksi::saveSettings() const
{
    // No password key is ever written, and values are trimmed the same way build() trims them.
    QSettings settings;
    settings.beginGroup(QStringLiteral("server"));
    settings.setValue(QStringLiteral("host"), edHost->text().trimmed());
    settings.setValue(QStringLiteral("port"), edPort->text().trimmed());
    settings.setValue(QStringLiteral("database"), edDatabase->text().trimmed());
    settings.setValue(QStringLiteral("user"), edUser->text().trimmed());
    settings.setValue(QStringLiteral("sslmode"), cbxSSL->currentData().toString());
}

void TFormKoneksi::bukaRegister(TdmAset &dm) const
{
    // The open query on the old connection is closed before the connection is replaced.
    dm.quAset.Close();
    dm.DBCon.OpenOther(connInfo());
    // Reached only when OpenOther returns; if it throws, nothing is remembered.
    RegisterTerakhir::ingat(connInfoTanpaSandi());
}
