#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file choices of the data commands (export, import, backup, restore):
// Qt's own file dialog, not the platform's, so that it speaks Indonesian.
// Tests install a chooser that answers instead of showing a window.
namespace PilihBerkas {

enum class Mode { Buka, Simpan };

struct Request
{
    Mode mode;
    QString caption;
    QString suggested; // Simpan: proposed file name
    QString filter;
};

// Returns the chosen path, or empty text when the user cancelled.
using Chooser = std::function<QString(const Request &)>;

// Replaces the real dialog; an empty chooser restores it.
void setChooser(Chooser chooser);

QString buka(QWidget *parent, const QString &caption, const QString &filter);
// The extension of the chosen filter is added when the name has none.
QString simpan(QWidget *parent, const QString &caption, const QString &suggested,
               const QString &filter);

} // namespace PilihBerkas
