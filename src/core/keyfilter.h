#pragma once

#include <QChar>

class QKeyEvent;

// The characters that typing may put into the program's fields.
namespace KeyFilter {

// Backspace, Tab, space, ( ) -, digits and the letters A-Z, a-z.
bool isTextKey(QChar c);
// Backspace, Tab and the digits.
bool isDigitKey(QChar c);

// What a key press in a filtered field does.
enum class Action { Pass, Discard, Enter };
// Keys that type no character (arrows, Delete, shortcuts such as paste)
// pass; Enter is reported; a typed character passes when accepted.
Action classify(const QKeyEvent *event, bool (*accepted)(QChar));

} // namespace KeyFilter
