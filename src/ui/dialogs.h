#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QPrinter;
class QWidget;

// The program's one message and error service: modal message boxes, the
// input and file boxes, the print dialog, and the guard at every handler's
// edge. Every window, the report preview included, reports through it. A test
// installs one Seam (seam.h) that answers all of it instead of showing
// windows. Raw print jobs are none of its business: they go where the raw
// printer's back end sends them.
namespace Dialogs {

enum class Kind { Warning, Question, Information, Error, Input, OpenFile, SaveFile };

struct Request
{
    Kind kind;
    QString caption;
    QString text;        // OpenFile, SaveFile: the file type filter
    QString defaultText; // Input: the text offered; SaveFile: the name offered
};

struct Reply
{
    bool yes = true; // Question: Yes pressed; Input, files: OK pressed
    QString text;    // Input: what was entered; files: the file chosen
};

class Seam;

// Puts the seam in place of the real boxes and dialogs; null restores them.
// The seam must outlive its installation.
void setSeam(Seam *seam);
// The installed seam, or null.
Seam *seam();

// Caption "Peringatan", warning icon, one OK button.
void Peringatan(QWidget *parent, const QString &text);
// Caption "Konfirmasi", Yes and No with Yes the default; true on Yes.
bool Konfirmasi(QWidget *parent, const QString &text);
// Information icon, one OK button.
void Informasi(QWidget *parent, const QString &caption, const QString &text);
// A short confirmation of what a long or file command did ("56 aset
// diimpor"), shown beside the window without stopping the work and closing
// by itself; with file, a button opens the folder that holds it.
void Selesai(QWidget *parent, const QString &text, const QString &file = {});
// The shared error report: the error's text in a message box.
void Galat(QWidget *parent, const QString &text);
// An input box; returns defaultText when the user cancels.
QString InputBox(QWidget *parent, const QString &caption, const QString &prompt,
                 const QString &defaultText);
// An input box starting on *value; false when the user cancels, and then
// *value is left alone.
bool InputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString *value);
// A file to open or to save into, through Qt's own file dialog so that it
// speaks Indonesian; empty when the user cancels. A name saved without an
// extension gets the chosen filter's.
QString OpenFileName(QWidget *parent, const QString &caption, const QString &filter);
QString SaveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                     const QString &filter);

// Qt's print dialog over pages 1 to pageCount, with a page range; sets up
// *printer and returns true when the user pressed Print.
bool PrintDialog(QWidget *parent, QPrinter *printer, int pageCount);

// Message of an exception as the user sees it.
QString errorText(const std::exception &e);

// Runs one handler's body; an error thrown in it ends the body at the failing
// call and is reported with Galat. Nothing escapes into Qt's event loop.
// Returns false when the body failed.
bool guarded(QWidget *parent, const std::function<void()> &body) noexcept;

// As above, and a database error is told in a sentence saying what was being
// done: "<context>: <the error's message>", e.g. "Aset tidak dapat disimpan:
// Basis data sedang dipakai program lain; tunggu sebentar, lalu ulangi".
// Other errors already carry their own sentence.
bool guarded(QWidget *parent, const QString &context, const std::function<void()> &body) noexcept;

} // namespace Dialogs
