/*
 * Implements the program's message and input boxes. Each box first asks the installed responder
 * and opens a real Qt box only when none is set. A responder's Reply stands in for the user: yes
 * means Yes or OK, and text is the entry. errorText turns an exception into the message shown.
 */
#include "dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace Dialogs {

namespace {
Responder &responder()
{
    // A function-local static, so the single shared responder exists on first use whatever the
    // static initialisation order.
    static Responder r;
    return r;
}

// Returns false and leaves *reply untouched when no responder is set; otherwise fills *reply from
// it.
bool answered(const Request &request, Reply *reply)
{
    if (!responder())
        return false;
    *reply = responder()(request);
    return true;
}
} // namespace

void setResponder(Responder r)
{
    responder() = std::move(r);
}

void Peringatan(QWidget *parent, const QString &text)
{
    Reply reply;
    if (answered({Kind::Warning, QStringLiteral("Peringatan"), text, {}}, &reply))
        return;
    QMessageBox::warning(parent, QStringLiteral("Peringatan"), text, QMessageBox::Ok);
}

bool Konfirmasi(QWidget *parent, const QString &text)
{
    Reply reply;
    if (answered({Kind::Question, QStringLiteral("Konfirmasi"), text, {}}, &reply))
        return reply.yes;
    return QMessageBox::question(parent, QStringLiteral("Konfirmasi"), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void Informasi(QWidget *parent, const QString &caption, const QString &text)
{
    Reply reply;
    if (answered({Kind::Information, caption, text, {}}, &reply))
        return;
    QMessageBox::information(parent, caption, text, QMessageBox::Ok);
}

void Galat(QWidget *parent, const QString &text)
{
    Reply reply;
    if (answered({Kind::Error, QStringLiteral("Kesalahan"), text, {}}, &reply))
        return;
    QMessageBox::critical(parent, QStringLiteral("Kesalahan"), text, QMessageBox::Ok);
}

QString InputBox(QWidget *parent, const QString &caption, const QString &prompt,
                 const QString &defaultText)
{
    Reply reply;
    if (answered({Kind::Input, caption, prompt, defaultText}, &reply))
        return reply.yes ? reply.text : defaultText;
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : defaultText;
}

bool InputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString *value)
{
    Reply reply;
    // *value seeds the box and receives the entry only on OK; on cancel it keeps what it held.
    if (answered({Kind::Input, caption, prompt, *value}, &reply)) {
        if (reply.yes)
            *value = reply.text;
        return reply.yes;
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *value, &ok);
    if (ok)
        *value = text;
    return ok;
}

QString errorText(const std::exception &e)
{
    // Assumes what() is UTF-8 text.
    return QString::fromUtf8(e.what());
}

} // namespace Dialogs
