#pragma once

#include <QClipboard>
#include <QObject>
#include <QString>

class QLineEdit;

// Holds a line edit to one key set for text that arrives other than by a
// typed key. Paste (by its keys) inserts only the characters of the set, and
// a paste that keeps none changes nothing. Any other way in (the context
// menu, the middle-click selection, a drop, an input method) is checked
// after the fact: characters outside the set are taken out of what was
// inserted. Text already in the field, set by the program or brought back
// by undo, is left as it is. Typed keys stay with the field's own key filter.
class FilteredInput : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the field, as its child.
    FilteredInput(QLineEdit *field, bool (*accepted)(QChar));

    // Inserts the accepted characters of the clipboard text at the cursor,
    // over the selection; nothing when none is accepted.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);

    QLineEdit *m_field;
    bool (*m_accepted)(QChar);
    QString m_known; // the text as last seen, after filtering
    bool m_restoring = false;
};
