#pragma once

#include <QDate>

class QWidget;

// A modal calendar with "&OK" and "Cancel"; Date is the date it starts on
// and, after a confirmed Execute, the date chosen. An installed
// Dialogs::Seam answers it instead of a window.
class CalendarDialog
{
public:
    QDate Date;

    // True when the user confirmed a date.
    bool Execute(QWidget *parent);
};
