#pragma once

#include <QChar>
#include <QString>
#include <QValidator>

// Holds a line edit to one key set, whichever way text comes in: typed,
// pasted (by key, menu or middle button), dropped or composed by an input
// method. Of what an edit of the user's inserts only the characters of the
// set stay; an edit that keeps none is refused and the field stays as it
// was. Deleting inserts nothing, so Delete, Backspace and the other editing
// keys always work. Text the program sets, or that undo brings back, is
// taken as it is: a stored name may hold characters that typing cannot.
// An edit that loses characters to the filter starts the field's undo
// history afresh, as QLineEdit does whenever a validator changes the text.
class KeyFilter : public QValidator
{
    Q_OBJECT

public:
    using KeySet = bool (*)(QChar);

    // Backspace, Tab, space, ( ) -, digits and the letters A-Z, a-z.
    static bool isTextKey(QChar c);
    // Backspace, Tab and the digits.
    static bool isDigitKey(QChar c);
    // The characters of text that accepted lets through, control codes left
    // out: what a paste or a drop of text puts into a filtered field.
    static QString keep(const QString &text, KeySet accepted);

    // Set on field, a QLineEdit, whose child it becomes.
    KeyFilter(KeySet accepted, QObject *field);

    State validate(QString &input, int &pos) const override;

private:
    bool userEdit() const;

    KeySet m_accepted;
    mutable QString m_known; // the field's text after the last edit
};
