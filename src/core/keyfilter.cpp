#include "keyfilter.h"

#include <QKeyEvent>

namespace KeyFilter {

namespace {
// C0 and C1 control codes and Delete: what Qt puts into the text of an
// editing key or a Ctrl shortcut, never a character of the field.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}
} // namespace

bool isDigitKey(QChar c)
{
    const char16_t u = c.unicode();
    return u == 8 || u == 9 || (u >= '0' && u <= '9');
}

bool isTextKey(QChar c)
{
    const char16_t u = c.unicode();
    return isDigitKey(c) || u == ' ' || u == '(' || u == ')' || u == '-' ||
           (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

Action classify(const QKeyEvent *event, bool (*accepted)(QChar))
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return Action::Enter;
    // Judged by the characters, not the modifiers: AltGr arrives as Ctrl+Alt
    // on Windows and still types one.
    for (const QChar c : event->text())
        if (!isControl(c) && !accepted(c))
            return Action::Discard;
    return Action::Pass;
}

QString keep(const QString &text, bool (*accepted)(QChar))
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isControl(c) && accepted(c))
            out += c;
    return out;
}

} // namespace KeyFilter
