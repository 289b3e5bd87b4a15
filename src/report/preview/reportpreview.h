#pragma once

#include "report/preparedreport.h"
#include "report/reportpainter.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QAction;
class QToolBar;

// The modal preview of a prepared report: zoom, load, save, print, find, help
// and exit, plus PDF export and page navigation. Only the page on screen is
// laid out, and only the part of it in the visible area is drawn, so a report
// of any length or paper size opens at once and costs no more memory than the
// window shows. It opens inside the screen's available area, showing the
// page's full width.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport &report() const { return m_report; }
    void setReport(const PreparedReport &report);

    // What the report is, for the names the file boxes propose
    // ("daftar-aset" gives daftar-aset-<date>.pdf); "laporan" by default.
    void setNamaBerkas(const QString &stem) { m_namaBerkas = stem; }
    QString usulanBerkas(const QString &suffix) const;

    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);

    // Scale against paper size on a 96 dpi screen; 0 fits the page width,
    // -1 the whole page.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // Finds text (letter case ignored) after the current match, wrapping round
    // the report; shows and highlights it. False when the report lacks it.
    // progress hears (pages searched, pages to search) before each page; when
    // it returns false the search stops, returns false and leaves the view
    // as it was.
    bool findNext(const QString &text, const ReportProgress &progress = {});
    // The highlighted match on the current page, in millimetres; null if none.
    QRectF highlight() const;

    // File work behind the buttons; these throw korvat::Error on failure.
    // False when the user cancelled; the report shown stays.
    bool loadReport(const QString &fileName);
    bool saveReport(const QString &fileName);
    bool exportPdf(const QString &fileName);

    // The part of the current page in the visible area, as shown at the
    // current zoom; never larger than that area.
    QImage pageImage() const { return m_image; }
    // The whole current page's size on screen at the current zoom, in pixels.
    QSize pageSizeOnScreen() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onZoomChosen(int index);
    void onLoad();
    void onSave();
    void onPrint();
    void onFind();
    void onHelp();
    void onPdf();
    bool findWithProgress(const QString &text, bool *cancelled);
    void render();
    void renderVisible();
    void updateNavigation();
    double effectiveZoom() const;
    double pixelsPerMm() const;

    PreparedReport m_report;
    PreparedPage m_pageData;
    ReportPainter m_painter;
    QImage m_image;
    QPoint m_imageAt; // where m_image sits on the page, in pixels
    int m_page = -1;
    double m_zoom = 1.0;
    QString m_findText;
    int m_findPage = -1;
    int m_findItem = -1;

    class PageView;
    PageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QToolBar *m_bar = nullptr;
    QString m_namaBerkas = QStringLiteral("laporan");
    int m_barFullWidth = 0; // the bar's width with its texts
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QAction *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
};
