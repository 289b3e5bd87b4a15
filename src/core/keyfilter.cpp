#include "keyfilter.h"

#include <QKeyEvent>

namespace KeyFilter {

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
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return Action::Pass; // copy, paste, undo, select all
    const QString text = event->text();
    if (text.isEmpty())
        return Action::Pass;
    for (const QChar c : text)
        if (!accepted(c))
            return Action::Discard;
    return Action::Pass;
}

} // namespace KeyFilter
