#pragma once

#include "report/preparedreport.h"
#include "report/reportpainter.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;

// The modal preview of a prepared report: zoom, load, save, print, find, help
// and exit, plus PDF export and page navigation. Only the page on screen is
// laid out and drawn, so a report of any length opens at once.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // The printer chosen last in the print dialog while the program runs
    // (empty: the system default); the print dialog starts on it. The hook
    // hears of every choice, so other printing can follow it.
    static QString chosenPrinter();
    static void setPrinterChosenHook(std::function<void(const QString &)> hook);

    const PreparedReport &report() const { return m_report; }
    void setReport(const PreparedReport &report);

    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);

    // Scale against paper size on a 96 dpi screen; 0 fits the page width,
    // -1 the whole page.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // Finds text (letter case ignored) after the current match, wrapping round
    // the report; shows and highlights it. False when the report lacks it.
    bool findNext(const QString &text);
    // The highlighted match on the current page, in millimetres; null if none.
    QRectF highlight() const;

    // File work behind the buttons; these throw std::runtime_error on failure.
    // False when the user cancelled; the report shown stays.
    bool loadReport(const QString &fileName);
    bool saveReport(const QString &fileName);
    bool exportPdf(const QString &fileName);

    // The current page as shown at the current zoom.
    QImage pageImage() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onZoomChosen(int index);
    void onLoad();
    void onSave();
    void onPrint();
    void onFind();
    void onHelp();
    void onPdf();
    void render();
    void updateNavigation();
    double effectiveZoom() const;

    PreparedReport m_report;
    PreparedPage m_pageData;
    ReportPainter m_painter;
    QImage m_image;
    int m_page = -1;
    double m_zoom = 1.0;
    QString m_findText;
    int m_findPage = -1;
    int m_findItem = -1;

    class PageView;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QAction *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
};
