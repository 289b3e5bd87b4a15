/*
 * Extends a table view so its first FixedColumns columns stay in view while the rest scroll
 * sideways. A second table view, m_fixed, lies over the left of the viewport and shares the model
 * and selection model. Vertical scrolling is linked both ways. syncFixed copies display settings,
 * row heights and column widths from the grid to the overlay after every geometry update, and
 * placeFixed sizes the overlay to the visible fixed columns. Both views show cut cell and header
 * text as tooltips, and an empty model can show a placeholder text.
 */
#include "gridview.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

namespace {
// Whole text of a cell that its column is too narrow for, else empty.
QString cutCellText(const QTableView *view, const QModelIndex &index)
{
    if (!index.isValid())
        return QString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return QString();
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.textElideMode = view->textElideMode();
    option.features =
        view->wordWrap() ? QStyleOptionViewItem::WrapText : QStyleOptionViewItem::None;
    // The delegate's size hint is measured with an option built like the view's own. A cell
    // needing 140 pixels in a 100-pixel column returns its full text.
    const QSize needed = view->itemDelegateForIndex(index)->sizeHint(option, index);
    return needed.width() > view->visualRect(index).width() ? text : QString();
}

QString cutHeaderText(const QHeaderView *header, const QPoint &pos)
{
    const int section = header->logicalIndexAt(pos);
    if (section < 0 || !header->model())
        return QString();
    const QString text =
        header->model()->headerData(section, header->orientation(), Qt::DisplayRole).toString();
    if (text.isEmpty())
        return QString();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.text = text;
    option.fontMetrics = header->fontMetrics();
    // Asks the style for the width the section needs, including its margins and any sort indicator
    // space.
    const QSize needed =
        header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    return needed.width() > header->sectionSize(section) ? text : QString();
}
} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent), m_fixed(new QTableView(this))
{
    m_fixed->setObjectName(QStringLiteral("fixedColumns"));
    m_fixed->setFrameShape(QFrame::NoFrame);
    m_fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixed->verticalHeader()->hide();
    // Focus and keys handed to the overlay go to the grid, so navigation and editing run through
    // one view.
    m_fixed->setFocusProxy(this); // keys always reach the grid itself
    // The overlay's viewport and both header viewports are not the grid's own viewport, so their
    // tooltips are caught through eventFilter.
    m_fixed->viewport()->installEventFilter(this);
    m_fixed->horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);

    // The link runs both ways without looping, because setting a scroll bar to its current value
    // emits no further valueChanged.
    connect(m_fixed->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_fixed->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_fixed->setRowHeight(row, size); });
    // A change to any fixed column's width resyncs the overlay's widths and its placement.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column < FixedColumns)
            syncFixed();
    });
    // Dragging a fixed column's edge resizes the grid's column.
    connect(m_fixed->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                // Checking that the width differs stops the loop this would start with syncFixed,
                // which copies the width back only when it differs.
                if (column < FixedColumns && !isColumnHidden(column) && columnWidth(column) != size)
                    setColumnWidth(column, size);
            });
    connect(m_fixed, &QTableView::doubleClicked, this, &QTableView::doubleClicked);
}

void GridView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_fixed->setModel(model);
    // Both views select through the grid's selection model. setSelectionModel does not delete the
    // overlay's old one, so it is deleted here.
    QItemSelectionModel *own = m_fixed->selectionModel();
    m_fixed->setSelectionModel(selectionModel());
    delete own;
    syncFixed();
}

void GridView::setEmptyText(const QString &text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    viewport()->update();
}

// Sums only the visible fixed columns: widths 60 and 80 and one hidden column give 140.
int GridView::fixedWidth() const
{
    int width = 0;
    for (int c = 0; c < FixedColumns; ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

void GridView::syncFixed()
{
    if (!model())
        return;
    m_fixed->setSelectionMode(selectionMode());
    m_fixed->setSelectionBehavior(selectionBehavior());
    m_fixed->setEditTriggers(editTriggers());
    m_fixed->setShowGrid(showGrid());
    m_fixed->setWordWrap(wordWrap());
    m_fixed->setVerticalScrollMode(verticalScrollMode());
    m_fixed->horizontalHeader()->setHighlightSections(horizontalHeader()->highlightSections());
    // Equal header heights keep the overlay's rows level with the grid's.
    m_fixed->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_fixed->horizontalHeader()->setMinimumSectionSize(horizontalHeader()->minimumSectionSize());
    QHeaderView *rows = m_fixed->verticalHeader();
    rows->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    rows->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    // Row 0's resize mode stands for all rows; with no rows the overlay's mode is left as it was.
    if (model()->rowCount() > 0)
        rows->setSectionResizeMode(verticalHeader()->sectionResizeMode(0));
    for (int c = 0; c < model()->columnCount(); ++c) {
        // The overlay shows only the fixed columns that the grid itself shows.
        const bool hidden = c >= FixedColumns || isColumnHidden(c);
        m_fixed->setColumnHidden(c, hidden);
        if (!hidden && m_fixed->columnWidth(c) != columnWidth(c))
            m_fixed->setColumnWidth(c, columnWidth(c));
    }
    placeFixed();
}

void GridView::placeFixed()
{
    const QRect area = viewport()->geometry();
    const int top = horizontalHeader()->isVisible() ? horizontalHeader()->y() : area.top();
    // Covers from the header's top to the viewport's bottom, so the overlay's header sits over the
    // grid's header.
    m_fixed->setGeometry(area.left(), top, fixedWidth(), area.bottom() + 1 - top);
    // Copies the scroll position, since a resize or model change can move the grid's scroll bar.
    m_fixed->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFixed();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    syncFixed();
}

// Does nothing for an invalid index, keeping the current scroll.
void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    QScrollBar *sideways = horizontalScrollBar();
    const int kept = sideways->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < FixedColumns) {
        // Shown by the fixed view already: scroll up or down only.
        sideways->setValue(kept);
        return;
    }
    // Only the per-pixel mode is corrected; per-item scrolling keeps the base position.
    if (horizontalScrollMode() != ScrollPerPixel)
        return;
    // The cell can land under the overlay: with fixed width 150 and the cell's left at 90, 60
    // pixels are hidden, so the view scrolls back by 60.
    const int hiddenBehind = fixedWidth() - visualRect(index).left();
    if (hiddenBehind > 0)
        sideways->setValue(sideways->value() - hiddenBehind);
}

QString GridView::toolTipAt(const QWidget *viewport, const QPoint &pos) const
{
    if (viewport == this->viewport())
        return cutCellText(this, indexAt(pos));
    if (viewport == m_fixed->viewport())
        return cutCellText(m_fixed, m_fixed->indexAt(pos));
    if (viewport == horizontalHeader()->viewport())
        return cutHeaderText(horizontalHeader(), pos);
    if (viewport == m_fixed->horizontalHeader()->viewport())
        return cutHeaderText(m_fixed->horizontalHeader(), pos);
    return QString();
}

bool GridView::showToolTip(QWidget *viewport, QHelpEvent *event) const
{
    const QString text = toolTipAt(viewport, event->pos());
    // With nothing cut, any tooltip still open is hidden and the event is ignored. Returning true
    // stops the base class from showing its own tooltip.
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, viewport);
    return true;
}

bool GridView::viewportEvent(QEvent *event)
{
    // Handles tooltips on the grid's own viewport, which eventFilter does not watch.
    if (event->type() == QEvent::ToolTip && model()) {
        auto *help = static_cast<QHelpEvent *>(event);
        // A tooltip the model gives wins over the cut text.
        if (!indexAt(help->pos()).data(Qt::ToolTipRole).isValid())
            return showToolTip(viewport(), help);
    }
    return QTableView::viewportEvent(event);
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && model()) {
        auto *viewport = qobject_cast<QWidget *>(watched);
        if (viewport == m_fixed->viewport() || viewport == horizontalHeader()->viewport() ||
            viewport == m_fixed->horizontalHeader()->viewport())
            return showToolTip(viewport, static_cast<QHelpEvent *>(event));
    }
    return QTableView::eventFilter(watched, event);
}

void GridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The placeholder is drawn only with a model, no rows and a non-empty text.
    if (m_emptyText.isEmpty() || !model() || model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    QColor colour = palette().color(QPalette::PlaceholderText);
    painter.setPen(colour);
    // Right of the fixed columns, which cover the left of the viewport.
    const QRect area = viewport()->rect().adjusted(fixedWidth() + 12, 12, -12, -12);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}
