#pragma once

#include "reportstyle.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Called with (done, total) during long work; returning false cancels it.
using ReportProgress = std::function<bool(int, int)>;

// One positioned primitive of a prepared page, in millimetres from the paper's
// top-left corner. A line runs from rect.topLeft() to rect.bottomRight(); a
// box fills rect with its style's colour.
struct ReportItem
{
    ObjectKind kind = ObjectKind::Text;
    int style = 0; // index into the page's styles
    QRectF rect;
    QString name; // the template object it came from
    QString text;
};

struct PreparedPage
{
    QSizeF size; // paper, millimetres
    QList<ReportStyle> styles;
    QList<ReportItem> items;

    // One line per item: "name x y w h |text|", lengths in 0.1 mm; for tests
    // and for finding out why a report looks as it does.
    QString dump() const;
};

// Makes pages on demand; page(i) for 0 <= i < pageCount().
class PageSource
{
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    virtual PreparedPage page(int index) const = 0;
};

// A finished report: a list of pages of primitives, either laid out on demand
// from a template and a copy of the data, or loaded from a saved file. Copies
// share the pages.
class PreparedReport
{
public:
    PreparedReport();
    explicit PreparedReport(std::shared_ptr<const PageSource> source);
    static PreparedReport fromPages(QList<PreparedPage> pages);

    int pageCount() const { return m_source->pageCount(); }
    PreparedPage page(int index) const { return m_source->page(index); }

    // Our own binary file of the laid-out pages. Both throw korvat::Error
    // on failure; save returns false, load nothing, when progress cancelled it.
    bool saveToFile(const QString &fileName, const ReportProgress &progress = {}) const;
    static std::optional<PreparedReport> loadFromFile(const QString &fileName,
                                                      const ReportProgress &progress);
    static PreparedReport loadFromFile(const QString &fileName);

private:
    std::shared_ptr<const PageSource> m_source;
};
