#pragma once

#include <QChar>
#include <QString>

class QKeyEvent;

// The characters that typing may put into the program's fields.
namespace KeyFilter {

// Backspace, Tab, space, ( ) -, digits and the letters A-Z, a-z.
bool isTextKey(QChar c);
// Backspace, Tab and the digits.
bool isDigitKey(QChar c);

// What a key press in a filtered field does.
enum class Action { Pass, Discard, Enter };
// Only characters are filtered: keys that type none, or only control codes
// (Delete's U+007F, Backspace, arrows, Home/End, shortcuts such as paste),
// always pass; Enter is reported; a typed character passes when accepted.
Action classify(const QKeyEvent *event, bool (*accepted)(QChar));

// The characters of text that accepted lets through, control codes left out:
// what a paste or a drop of text puts into a filtered field.
QString keep(const QString &text, bool (*accepted)(QChar));

} // namespace KeyFilter
