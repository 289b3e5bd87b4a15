#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QWidget;

// The program's modal message boxes. Tests install a responder that answers
// them instead of showing a window.
namespace Dialogs {

enum class Kind { Warning, Question, Information, Error, Input };

struct Request
{
    Kind kind;
    QString caption;
    QString text;
    QString defaultText; // Input only
};

struct Reply
{
    bool yes = true; // Question: Yes pressed; Input: OK pressed
    QString text;    // Input: what was entered
};

using Responder = std::function<Reply(const Request &)>;

// Replaces the real boxes; an empty responder restores them.
void setResponder(Responder responder);

// Caption "Peringatan", warning icon, one OK button.
void Peringatan(QWidget *parent, const QString &text);
// Caption "Konfirmasi", Yes and No with Yes the default; true on Yes.
bool Konfirmasi(QWidget *parent, const QString &text);
// Information icon, one OK button.
void Informasi(QWidget *parent, const QString &caption, const QString &text);
// The shared error report: the error's text in a message box.
void Galat(QWidget *parent, const QString &text);
// An input box; returns defaultText when the user cancels.
QString InputBox(QWidget *parent, const QString &caption, const QString &prompt,
                 const QString &defaultText);
// The same input box, telling a cancel apart: false when the user cancels,
// else true with *value set to what was entered (it holds the default first).
bool InputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString *value);

// Message of an exception as the user sees it.
QString errorText(const std::exception &e);

// Runs one handler's body; an error thrown in it ends the body at the failing
// call and is reported with Galat. Nothing escapes into Qt's event loop.
// Returns false when the body failed.
template <typename F> bool guarded(QWidget *parent, F &&body) noexcept
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (const std::exception &e) {
        Galat(parent, errorText(e));
    } catch (...) {
        Galat(parent, QStringLiteral("Terjadi kesalahan yang tidak dikenal."));
    }
    return false;
}

} // namespace Dialogs
