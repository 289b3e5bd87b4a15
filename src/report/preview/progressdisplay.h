#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

// A progress dialog for long report work; it appears only once the work has
// taken a moment, so short runs do not flash a window. Once shown, every
// report of progress lets the window repaint and the user press Batal.
//
// The dialog is a child of parent, which owns it; should parent go first, the
// callback reports the work as cancelled.
class ProgressDisplay
{
public:
    ProgressDisplay(QWidget *parent, const QString &label,
                    const QString &title = QStringLiteral("Laporan"));
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay &) = delete;
    ProgressDisplay &operator=(const ProgressDisplay &) = delete;

    // (done, total) -> false once the user pressed Batal.
    std::function<bool(int, int)> callback();

private:
    QPointer<QProgressDialog> m_dialog;
};
