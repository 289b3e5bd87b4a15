#include "calendardialog.h"

#include "ui/seam.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

bool CalendarDialog::Execute(QWidget *parent)
{
    if (Dialogs::Seam *seam = Dialogs::seam()) {
        QDate date = Date;
        if (!seam->chooseDate(&date))
            return false;
        Date = date;
        return true;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Tanggal"));
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(Date);
    calendar->setGridVisible(true);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Date = calendar->selectedDate();
    return true;
}
