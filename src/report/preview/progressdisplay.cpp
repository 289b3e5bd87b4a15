#include "progressdisplay.h"

#include <QApplication>
#include <QProgressDialog>

ProgressDisplay::ProgressDisplay(QWidget *parent, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("Batal"), 0, 100, parent))
{
    m_dialog->setWindowTitle(QStringLiteral("Laporan"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ProgressDisplay::~ProgressDisplay() = default;

std::function<bool(int, int)> ProgressDisplay::callback()
{
    QProgressDialog *dialog = m_dialog.get();
    return [dialog](int done, int total) {
        if (total > 0 && dialog->maximum() != total)
            dialog->setMaximum(total);
        dialog->setValue(done);
        return !dialog->wasCanceled();
    };
}
