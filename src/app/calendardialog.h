#pragma once

#include <QDate>

class QWidget;

// A modal calendar with "&OK" and "Batal"; Date is the date it starts on
// and, after a confirmed Execute, the date chosen. It only ever hands back a
// valid date from 01/01/1900 to 31/12/9999: days are picked, not typed. An
// installed Dialogs::Seam answers it instead of a window.
class CalendarDialog
{
public:
    QDate Date;

    // True when the user confirmed a date in that range; Date is left as it
    // was otherwise.
    bool Execute(QWidget *parent);
};
