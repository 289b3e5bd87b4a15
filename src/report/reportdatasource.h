#pragma once

#include <QObject>

class ReportFeed;

// The report's view of a feed. The report reads records from the first to the
// one where CheckEOF says the data ends; a handler may end it early but never
// read past the feed's last record.
class ReportDataSource : public QObject
{
    Q_OBJECT
public:
    explicit ReportDataSource(QObject *parent = nullptr);

    void setDataSet(ReportFeed *feed) { m_feed = feed; }
    ReportFeed *dataSet() const { return m_feed; }

    // Number of records the report reads; throws korvat::Error without a
    // feed or with a closed one.
    int recordCount();

signals:
    // Asked before each record; eof is true past the last record.
    void CheckEOF(bool &eof);

private:
    ReportFeed *m_feed = nullptr;
};
