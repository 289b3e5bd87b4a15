#include "report.h"

#include "core/error.h"

#include "reportdatasource.h"
#include "reportfeed.h"
#include "reportlayout.h"

void Report::LoadFromFile(const QString &fileName)
{
    m_template = readTemplate(fileName);
}

TemplatePage *Report::Pages(int index)
{
    if (index < 0 || index >= PageCount())
        return nullptr;
    return &m_template.pages[size_t(index)];
}

PreparedReport Report::PrepareReport(const ReportProgress &progress) const
{
    if (!m_source || !m_source->dataSet())
        throw korvat::Error(QStringLiteral("The report has no data set"));
    if (m_template.pages.empty())
        throw korvat::Error(QStringLiteral("Report \"%1\" has no page").arg(m_template.fileName));
    ReportFeed *feed = m_source->dataSet();
    if (progress)
        progress(0, 1);
    const int records = m_source->recordCount();
    QStringList names;
    for (const ReportFeed::FieldDef &f : feed->fields())
        names << f.name;
    auto layout = std::make_shared<ReportLayout>(m_template, names, feed->cells(), records,
                                                 m_date.isValid() ? m_date : QDate::currentDate());
    if (progress)
        progress(1, 1);
    return PreparedReport(std::move(layout));
}
