/*
 * Routes every message, input, file and print request either to an installed Seam, which answers
 * without any window, or to the matching Qt dialog. The seam is one function-local static pointer
 * reached through installed(). answered() gives the message, input and file boxes their seam path,
 * while Selesai and PrintDialog call the seam's own notice and choosePrinter hooks. askFile
 * remembers, per user in QSettings, the last folder each file-box caption was used in. guarded
 * wraps a handler body so that an exception becomes a Galat report and a false return instead of
 * reaching the event loop.
 */
#include "dialogs.h"

#include "core/error.h"
#include "seam.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace Dialogs {

// The default ignores the confirmation, so a seam that only answers message() stays silent.
void Seam::notice(const QString &, const QString &) {}

// The default never confirms a date and leaves *date as it was.
bool Seam::chooseDate(QDate *)
{
    return false;
}

// Without an override the print dialog counts as cancelled and the printer is left as it was.
bool Seam::choosePrinter(QPrinter *, int)
{
    return false;
}

namespace {
// Returns a reference to the one static pointer, so setSeam can assign through it and every caller
// reads the same value; null means the real dialogs are shown.
Seam *&installed()
{
    static Seam *s = nullptr;
    return s;
}

// True when a seam is installed, and then *reply holds the seam's answer and the caller must show
// no window; false leaves *reply as it was.
bool answered(const Request &request, Reply *reply)
{
    if (!installed())
        return false;
    *reply = installed()->message(request);
    return true;
}
} // namespace

void setSeam(Seam *s)
{
    installed() = s;
}

Seam *seam()
{
    return installed();
}

void Peringatan(QWidget *parent, const QString &text)
{
    Reply reply;
    // The seam's reply is ignored because a warning offers only OK.
    if (answered({Kind::Warning, QStringLiteral("Peringatan"), text, {}}, &reply))
        return;
    QMessageBox::warning(parent, QStringLiteral("Peringatan"), text, QMessageBox::Ok);
}

bool Konfirmasi(QWidget *parent, const QString &text)
{
    Reply reply;
    // With a seam, the reply's yes field decides; otherwise Yes is the default button, so Enter
    // confirms.
    if (answered({Kind::Question, QStringLiteral("Konfirmasi"), text, {}}, &reply))
        return reply.yes;
    return QMessageBox::question(parent, QStringLiteral("Konfirmasi"), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void Informasi(QWidget *parent, const QString &caption, const QString &text)
{
    Reply reply;
    if (answered({Kind::Information, caption, text, {}}, &reply))
        return;
    QMessageBox::information(parent, caption, text, QMessageBox::Ok);
}

void Galat(QWidget *parent, const QString &text)
{
    Reply reply;
    if (answered({Kind::Error, QStringLiteral("Kesalahan"), text, {}}, &reply))
        return;
    QMessageBox::critical(parent, QStringLiteral("Kesalahan"), text, QMessageBox::Ok);
}

QString InputBox(QWidget *parent, const QString &caption, const QString &prompt,
                 const QString &defaultText)
{
    // InputQuery changes text only on OK, so a cancel gives defaultText and OK gives the entered
    // text, even when it is empty.
    QString text = defaultText;
    return InputQuery(parent, caption, prompt, &text) ? text : defaultText;
}

bool InputQuery(QWidget *parent, const QString &caption, const QString &prompt, QString *value)
{
    Reply reply;
    // The current *value goes out as defaultText so the seam sees what the box would offer; *value
    // changes only when the reply says OK.
    if (answered({Kind::Input, caption, prompt, *value}, &reply)) {
        if (reply.yes)
            *value = reply.text;
        return reply.yes;
    }
    // getText leaves ok false on Cancel, and its returned text is then dropped.
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *value, &ok);
    if (ok)
        *value = text;
    return ok;
}

namespace {
// "Berkas CSV (*.csv)" -> "csv"
QString suffixOf(const QString &filter)
{
    // Takes only the first wildcard extension: "Gambar (*.png *.jpg)" gives "png". A filter
    // without "*." gives an empty suffix, and then a name is saved as typed.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const auto match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Where each kind of file box (by its caption) was last used, per user.
QString folderKey(const QString &caption)
{
    // Example: "Simpan Laporan..." becomes "simpan laporan", then "simpan-laporan", giving the key
    // "berkas/folder-simpan-laporan". Captions that differ only in punctuation share a key.
    QString key = caption.toLower();
    key.remove(QStringLiteral("..."));
    for (QChar &c : key)
        if (!c.isLetterOrNumber())
            c = u'-';
    return QStringLiteral("berkas/folder-") + key;
}

QString lastFolder(const QString &caption)
{
    // A remembered folder that no longer exists counts as none, so the box falls back to the
    // current directory.
    const QString folder = QSettings().value(folderKey(caption)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// Qt's own file dialog, not the platform's, so that it speaks Indonesian.
// It starts in the folder this kind of box was last used in.
QString askFile(QWidget *parent, Request request)
{
    const QString folder = lastFolder(request.caption);
    // Only the suggestion's file name is kept and placed in the remembered folder:
    // "/a/laporan.csv" with folder "/b" becomes "/b/laporan.csv". This happens before a seam sees
    // the request, so a seam gets the rewritten name.
    if (!folder.isEmpty() && request.kind == Kind::SaveFile && !request.defaultText.isEmpty())
        request.defaultText = QDir(folder).filePath(QFileInfo(request.defaultText).fileName());
    // Every path (seam or dialog, OK or cancel) ends as one string, which the folder memory below
    // then tests.
    const QString chosen = [&] {
        Reply reply;
        // A seam's No is treated like a cancel: an empty string.
        if (answered(request, &reply))
            return reply.yes ? reply.text : QString();
        QFileDialog dialog(parent, request.caption, folder.isEmpty() ? QDir::currentPath() : folder,
                           request.text);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Lihat di:"));
        dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nama berkas:"));
        dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Jenis berkas:"));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Batal"));
        if (request.kind == Kind::SaveFile) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Simpan"));
            dialog.selectFile(request.defaultText);
            // The suffix follows whichever filter the user switches to, so a name typed without an
            // extension gets the extension of the filter selected at Accept.
            dialog.setDefaultSuffix(suffixOf(request.text));
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&dialog](const QString &f) { dialog.setDefaultSuffix(suffixOf(f)); });
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Buka"));
        }
        // Cancel, or an accept with nothing selected, gives an empty string.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }();
    // Only a chosen file updates the remembered folder, including a file chosen by a seam; a
    // cancel keeps the earlier folder.
    if (!chosen.isEmpty())
        QSettings().setValue(folderKey(request.caption), QFileInfo(chosen).absolutePath());
    return chosen;
}
} // namespace

void Selesai(QWidget *parent, const QString &text, const QString &file)
{
    // With a seam the notice goes to it, and no window is built.
    if (Seam *s = installed()) {
        s->notice(text, file);
        return;
    }
    // A non-modal tool window that deletes itself on close. Every widget below is its child and
    // goes with it.
    auto *box = new QDialog(parent, Qt::Tool);
    box->setObjectName(QStringLiteral("kotakSelesai"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Selesai"));
    auto *layout = new QHBoxLayout(box);
    auto *label = new QLabel(text, box);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label, 1);
    if (!file.isEmpty()) {
        auto *open = new QPushButton(QStringLiteral("Buka Folder"), box);
        const QString folder = QFileInfo(file).absolutePath();
        // The lambda holds copies of box and folder, so it stays usable after Selesai returns. box
        // is the context object, so the connection ends when the box does.
        QObject::connect(open, &QPushButton::clicked, box, [box, folder] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
            box->close();
        });
        layout->addWidget(open);
    }
    auto *close = new QPushButton(QStringLiteral("Tutup"), box);
    QObject::connect(close, &QPushButton::clicked, box, &QDialog::close);
    layout->addWidget(close);
    box->setModal(false);
    box->adjustSize();
    // At the bottom of the window it reports on, out of the way.
    if (QWidget *window = parent ? parent->window() : nullptr) {
        const QRect area = window->frameGeometry();
        // Puts the box's right edge 24 pixels inside the right edge of the window's frame and its
        // bottom 48 pixels above the frame's bottom. Without a parent, Qt chooses the position.
        box->move(area.right() - box->width() - 24, area.bottom() - box->height() - 48);
    }
    box->show();
    // The box is the timer's context, so a box that the user already closed, and which was
    // deleted, cancels the timer instead of being closed again.
    QTimer::singleShot(12000, box, &QDialog::close);
}

QString OpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return askFile(parent, {Kind::OpenFile, caption, filter, {}});
}

QString SaveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                     const QString &filter)
{
    return askFile(parent, {Kind::SaveFile, caption, filter, suggested});
}

bool PrintDialog(QWidget *parent, QPrinter *printer, int pageCount)
{
    if (Seam *s = installed())
        return s->choosePrinter(printer, pageCount);
    QPrintDialog dialog(printer, parent);
    // Offers pages 1 to pageCount; PrintPageRange lets the user pick a sub-range, which the dialog
    // stores in the printer.
    dialog.setMinMax(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    return dialog.exec() == QDialog::Accepted;
}

QString errorText(const std::exception &e)
{
    // A korvat::Error shows its message(); any other exception's what() is read as UTF-8.
    if (const auto *error = dynamic_cast<const korvat::Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

bool guarded(QWidget *parent, const std::function<void()> &body) noexcept
{
    // An empty context means a database error is shown with its own text only.
    return guarded(parent, QString(), body);
}

bool guarded(QWidget *parent, const QString &context, const std::function<void()> &body) noexcept
{
    // Reporting may itself fail (no memory for the box): then there is
    // nothing left to tell, but the event loop must still not see it.
    try {
        // The inner try catches the body's errors. The outer one catches a throw from Galat
        // itself, which this noexcept function must not let out.
        try {
            body();
            return true;
        } catch (const korvat::DatabaseError &e) {
            // This handler comes before std::exception so that a database error takes this branch
            // and gets the context prefix when one is given.
            Galat(parent,
                  context.isEmpty() ? errorText(e) : context + QStringLiteral(": ") + errorText(e));
        } catch (const std::exception &e) {
            // Other standard exceptions are shown without context, because their text already says
            // what failed.
            Galat(parent, errorText(e));
        } catch (...) {
            // A thrown value that is not a std::exception still gets a general message instead of
            // escaping.
            Galat(parent, QStringLiteral("Terjadi kesalahan yang tidak dikenal."));
        }
    } catch (...) {
    }
    // Reached after any failure of the body, whether the report was shown or not.
    return false;
}

} // namespace Dialogs
