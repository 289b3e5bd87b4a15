#pragma once

#include <QTableView>

class QHelpEvent;

// The register's table view. Its first FixedColumns columns stay in place
// when the grid scrolls sideways: a second view over the same model, sharing
// selection, current cell, vertical scrolling and row heights, covers them.
// A cell or header whose text does not fit shows the whole text as a tooltip,
// and an empty grid shows a hint drawn over its viewport (not as rows).
class GridView : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QString emptyText READ emptyText WRITE setEmptyText)

public:
    static constexpr int FixedColumns = 2;

    explicit GridView(QWidget *parent = nullptr);

    // The view that shows the fixed columns; it takes the same delegate.
    QTableView *fixedView() const { return m_fixed; }

    // Text drawn in the middle of the viewport while the model has no rows;
    // empty draws nothing.
    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString &text);

    // The tooltip for a point of one of the grid's viewports (its own, the
    // fixed view's or either horizontal header's): the whole text of a cell
    // or header that is cut, otherwise empty.
    QString toolTipAt(const QWidget *viewport, const QPoint &pos) const;

    void setModel(QAbstractItemModel *model) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    bool showToolTip(QWidget *viewport, QHelpEvent *event) const;
    int fixedWidth() const;
    void syncFixed();
    void placeFixed();

    QTableView *m_fixed;
    QString m_emptyText;
};
