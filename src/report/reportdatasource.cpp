/*
 * Counts the records a report reads by asking CheckEOF handlers before each one, stopping at the
 * feed's end.
 */
#include "reportdatasource.h"

#include "core/error.h"

#include "reportfeed.h"

ReportDataSource::ReportDataSource(QObject *parent) : QObject(parent) {}

int ReportDataSource::recordCount()
{
    if (!m_feed)
        throw korvat::Error(QStringLiteral("The report's data source has no data set"));
    if (!m_feed->Active())
        throw korvat::Error(QStringLiteral("The report's data set is not open"));
    const int available = m_feed->RecordCount();
    for (int i = 0;; ++i) {
        bool eof = i >= available;
        emit CheckEOF(eof);
        // The second test stops at the feed's end even when a handler clears eof.
        if (eof || i >= available)
            return i;
    }
}
