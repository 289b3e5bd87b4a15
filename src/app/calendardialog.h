#pragma once

#include <QDate>

#include <functional>

class QWidget;

// A modal calendar with "&OK" and "Cancel"; Date is the date it starts on
// and, after a confirmed Execute, the date chosen.
class CalendarDialog
{
public:
    QDate Date;

    // True when the user confirmed a date.
    bool Execute(QWidget *parent);

    // Tests answer the calendar with this instead of a window: it receives
    // the start date, may change it, and returns whether it was confirmed.
    using Responder = std::function<bool(QDate *date)>;
    static void setResponder(Responder responder);
};
