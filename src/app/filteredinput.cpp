#include "filteredinput.h"

#include "core/keyfilter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

FilteredInput::FilteredInput(QLineEdit *field, bool (*accepted)(QChar))
    : QObject(field), m_field(field), m_accepted(accepted), m_known(field->text())
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &FilteredInput::textChanged);
}

void FilteredInput::paste(QClipboard::Mode mode)
{
    if (m_field->isReadOnly())
        return;
    const QString kept = KeyFilter::keep(QGuiApplication::clipboard()->text(mode), m_accepted);
    if (!kept.isEmpty())
        m_field->insert(kept);
}

bool FilteredInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        // Undo brings back text the field held before, which may be text
        // the program set; it is not held to the key set.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            m_restoring = true;
            if (key->matches(QKeySequence::Undo))
                m_field->undo();
            else
                m_field->redo();
            m_restoring = false;
            m_known = m_field->text();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FilteredInput::textChanged(const QString &text)
{
    // Text set by the program is taken as it is; only the user's edits are
    // held to the key set.
    if (m_restoring || !m_field->isModified()) {
        m_known = text;
        return;
    }
    // What was inserted lies between the longest common head and tail; a
    // pure deletion leaves nothing between them.
    const qsizetype oldSize = m_known.size();
    const qsizetype newSize = text.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && m_known.at(head) == text.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           m_known.at(oldSize - 1 - tail) == text.at(newSize - 1 - tail))
        ++tail;
    const QString inserted = text.mid(head, newSize - head - tail);
    const QString kept = KeyFilter::keep(inserted, m_accepted);
    if (kept == inserted) {
        m_known = text;
        return;
    }
    const QString filtered = text.left(head) + kept + text.right(tail);
    m_known = filtered;
    m_field->setText(filtered); // comes back here as the program's text
    m_field->setCursorPosition(int(head + kept.size()));
}
