#pragma once

#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// A progress dialog for long report work; it appears only once the work has
// taken a moment, so short runs do not flash a window.
class ProgressDisplay
{
public:
    ProgressDisplay(QWidget *parent, const QString &label);
    ~ProgressDisplay();

    // (done, total) -> false once the user pressed Batal.
    std::function<bool(int, int)> callback();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
