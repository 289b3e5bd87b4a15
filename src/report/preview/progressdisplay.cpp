#include "progressdisplay.h"

#include <QProgressDialog>

ProgressDisplay::ProgressDisplay(QWidget *parent, const QString &label, const QString &title)
    : m_dialog(new QProgressDialog(label, QStringLiteral("Batal"), 0, 100, parent))
{
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ProgressDisplay::~ProgressDisplay()
{
    // The work may end inside one of the dialog's own signals (Batal), so it
    // goes once the event loop is back.
    if (m_dialog) {
        m_dialog->reset(); // stops the timer that would show it after all
        m_dialog->hide();
        m_dialog->deleteLater();
    }
}

std::function<bool(int, int)> ProgressDisplay::callback()
{
    return [dialog = m_dialog](int done, int total) {
        if (!dialog)
            return false; // the window it reported to is gone
        if (total > 0 && dialog->maximum() != total)
            dialog->setMaximum(total);
        dialog->setValue(done); // may run events, and with them the parent's end
        return dialog && !dialog->wasCanceled();
    };
}
