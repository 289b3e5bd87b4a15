#pragma once

#include <QDialog>

class QComboBox;
class TdmAset;
class QLineEdit;
class QPushButton;

// Where a register on a database server is: server, port, database, login,
// password and encryption. The password lives only in the dialog and in the
// connection text it gives; nothing of it is ever kept.
class TFormKoneksi : public QDialog
{
    Q_OBJECT

public:
    explicit TFormKoneksi(QWidget *parent = nullptr);

    // libpq's key=value form of the fields, the password among them when
    // one was typed.
    QString connInfo() const;
    // The same without the password: what the settings keep.
    QString connInfoTanpaSandi() const;
    // Fills the fields from the last server register, kept per user.
    void loadSettings();
    // Keeps the fields but the password, and the register among the last ones.
    void saveSettings() const;
    // Puts the register these fields name in place of the one dm has open,
    // and remembers it (without the password) among the last ones; dm stays
    // as it was when the server refuses.
    void bukaRegister(TdmAset &dm) const;

    QLineEdit *edHost;
    QLineEdit *edPort;
    QLineEdit *edDatabase;
    QLineEdit *edUser;
    QLineEdit *edPassword;
    QComboBox *cbxSSL;
    QPushButton *bbtnHubungkan;

private:
    QString build(bool withPassword) const;
};
