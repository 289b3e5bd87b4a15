#include "calendardialog.h"

#include "core/formats.h"
#include "ui/seam.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
class YearEnter : public QObject
{
public:
    YearEnter(QCalendarWidget *calendar, QObject *parent) : QObject(parent), m_calendar(calendar) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The calendar takes the year when its year box finishes editing.
        auto *year = static_cast<QSpinBox *>(watched);
        year->interpretText();
        emit year->editingFinished();
        // The chosen day moves into that year (29 February to the 28th).
        const QDate day = m_calendar->selectedDate();
        const QDate first(m_calendar->yearShown(), day.month(), 1);
        if (first.isValid())
            m_calendar->setSelectedDate(
                first.addDays(std::min(day.day(), first.daysInMonth()) - 1));
        m_calendar->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QCalendarWidget *m_calendar;
};
} // namespace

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
    buttons->addButton(QStringLiteral("Batal"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    // Enter after typing a year applies the year, rather than the dialog's
    // OK with the year not yet taken.
    if (auto *year = calendar->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit")))
        year->installEventFilter(new YearEnter(calendar, &dialog));
    if (dialog.exec() != QDialog::Accepted || !Formats::dalamRentang(calendar->selectedDate()))
        return false;
    Date = calendar->selectedDate();
    return true;
}
