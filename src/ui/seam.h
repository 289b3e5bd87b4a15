#pragma once

#include "dialogs.h"

class QDate;
class QPrinter;

namespace Dialogs {

// Everything the windows ask of the user, in one place: tests derive from
// this and install it with Dialogs::setSeam(). Only message() must be
// answered; the rest default to what keeps a test quiet.
class Seam
{
public:
    virtual ~Seam() = default;

    // A message, question, input or file box; the reply a user would give.
    virtual Reply message(const Request &request) = 0;
    // The calendar: may change *date; true when a date was confirmed.
    virtual bool chooseDate(QDate *date);
    // The print dialog over pages 1 to pageCount: may set up *printer; true
    // when the user pressed Print. Cancelled unless a test says otherwise.
    virtual bool choosePrinter(QPrinter *printer, int pageCount);
    // A confirmation of Selesai(); nothing to answer.
    virtual void notice(const QString &text, const QString &file);
};

} // namespace Dialogs
