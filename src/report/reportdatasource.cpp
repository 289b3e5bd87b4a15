#include "reportdatasource.h"

#include "reportfeed.h"

#include <stdexcept>

ReportDataSource::ReportDataSource(QObject *parent) : QObject(parent) {}

int ReportDataSource::recordCount()
{
    if (!m_feed)
        throw std::runtime_error("The report's data source has no data set");
    if (!m_feed->Active())
        throw std::runtime_error("The report's data set is not open");
    const int available = m_feed->RecordCount();
    for (int i = 0;; ++i) {
        bool eof = i >= available;
        emit CheckEOF(eof);
        if (eof || i >= available)
            return i;
    }
}
