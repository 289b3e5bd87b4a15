/*
 * Wraps a report template read from a file. Pages gives bounds-checked access to its pages.
 * PrepareReport lays the data source's records out against the template into a PreparedReport.
 * SetMemoText rewrites one named text object on the first page, to take effect in later
 * preparations.
 */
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
    // Negative or too-large indexes give null instead of touching the page list.
    if (index < 0 || index >= PageCount())
        return nullptr;
    return &m_template.pages[size_t(index)];
}

PreparedReport Report::PrepareReport(const ReportProgress &progress) const
{
    // Both checks throw before any progress is reported, so a caller's progress display sees
    // nothing for a report that cannot be prepared.
    if (!m_source || !m_source->dataSet())
        throw korvat::Error(QStringLiteral("The report has no data set"));
    if (m_template.pages.empty())
        throw korvat::Error(QStringLiteral("Templat laporan \"%1\" tidak memiliki halaman.")
                                .arg(m_template.fileName));
    ReportFeed *feed = m_source->dataSet();
    // Progress goes out only as 0 of 1 and 1 of 1 around building the layout, and its return value
    // is not consulted, so a cancel cannot stop this step.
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

void Report::SetMemoText(const QString &name, const QString &text)
{
    // Only the first page is searched; a missing page, a missing object and a non-text object each
    // throw an error that names the template file.
    TemplatePage *page = Pages(0);
    if (!page)
        throw korvat::Error(QStringLiteral("Templat laporan \"%1\" tidak memiliki halaman.")
                                .arg(fileName()));
    TemplateObject *object = page->FindObject(name);
    if (!object)
        throw korvat::Error(
            QStringLiteral(
                "Templat laporan \"%1\": objek teks \"%2\" tidak ada di halaman pertama.")
                .arg(fileName(), name));
    if (object->kind != ObjectKind::Text)
        throw korvat::Error(
            QStringLiteral(
                "Templat laporan \"%1\": objek \"%2\" di halaman pertama bukan objek teks.")
                .arg(fileName(), name));
    object->setText(text);
}
