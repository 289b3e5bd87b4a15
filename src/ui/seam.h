#pragma once

#include "dialogs.h"

class QDate;
class PreparedReport;
class RawPrintBackend;

namespace Dialogs {

// Everything the windows ask of the user or hand to the outside world, in
// one place: tests derive from this and install it with Dialogs::setSeam().
// Only message() must be answered; the rest default to what keeps a test
// quiet or, for raw jobs, to the system spooler.
class Seam
{
public:
    virtual ~Seam() = default;

    // A message, question or input box; the reply a user would give.
    virtual Reply message(const Request &request) = 0;
    // The calendar: may change *date; true when a date was confirmed.
    virtual bool chooseDate(QDate *date);
    // A prepared report instead of the modal preview; source names the
    // template it came from, or what the pages show when there is none.
    virtual void showReport(const QString &source, const PreparedReport &prepared);
    // Where raw print jobs go; null means the system spooler.
    virtual RawPrintBackend *printBackend();
};

} // namespace Dialogs
