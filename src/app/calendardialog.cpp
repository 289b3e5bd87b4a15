#include "calendardialog.h"

#include "core/formats.h"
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
        if (!seam->chooseDate(&date) || !Formats::dalamRentang(date))
            return false;
        Date = date;
        return true;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Tanggal"));
    auto *calendar = new QCalendarWidget(&dialog);
    // Typing digits would open Qt's inline date editor, which can hand back
    // dates outside any calendar; the range bounds the days that can be picked.
    calendar->setDateEditEnabled(false);
    calendar->setDateRange(Formats::tanggalAwal(), Formats::tanggalAkhir());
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
    if (dialog.exec() != QDialog::Accepted || !Formats::dalamRentang(calendar->selectedDate()))
        return false;
    Date = calendar->selectedDate();
    return true;
}
