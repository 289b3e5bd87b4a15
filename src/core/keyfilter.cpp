#include "keyfilter.h"

namespace {
// C0 and C1 control codes and Delete: what Qt puts into the text of an
// editing key or a Ctrl shortcut, never a character of the field.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}
} // namespace

bool KeyFilter::isDigitKey(QChar c)
{
    const char16_t u = c.unicode();
    return u == 8 || u == 9 || (u >= '0' && u <= '9');
}

bool KeyFilter::isTextKey(QChar c)
{
    const char16_t u = c.unicode();
    return isDigitKey(c) || u == ' ' || u == '(' || u == ')' || u == '-' ||
           (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

QString KeyFilter::keep(const QString &text, KeySet accepted)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isControl(c) && accepted(c))
            out += c;
    return out;
}

KeyFilter::KeyFilter(KeySet accepted, QObject *field)
    : QValidator(field), m_accepted(accepted), m_known(field->property("text").toString())
{
    Q_ASSERT(field->property("modified").isValid() && field->property("redoAvailable").isValid());
}

// The line edit tells: setting its text clears its modified flag, and undo
// leaves a step to redo, which any new edit of the user's discards.
bool KeyFilter::userEdit() const
{
    const QObject *field = parent();
    return field->property("modified").toBool() && !field->property("redoAvailable").toBool();
}

QValidator::State KeyFilter::validate(QString &input, int &pos) const
{
    if (!userEdit()) {
        m_known = input;
        return Acceptable;
    }
    // What the edit inserted lies between the longest common head and tail
    // of the text before and after it.
    const qsizetype oldSize = m_known.size();
    const qsizetype newSize = input.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && m_known.at(head) == input.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           m_known.at(oldSize - 1 - tail) == input.at(newSize - 1 - tail))
        ++tail;
    const QString inserted = input.mid(head, newSize - head - tail);
    const QString kept = keep(inserted, m_accepted);
    if (kept.size() == inserted.size()) {
        m_known = input;
        return Acceptable;
    }
    // The field takes back an edit refused, selection and undo steps alike.
    if (kept.isEmpty())
        return Invalid;
    // The field takes this text as the result of the edit.
    input = input.left(head) + kept + input.right(tail);
    pos = int(head + kept.size());
    m_known = input;
    return Acceptable;
}
