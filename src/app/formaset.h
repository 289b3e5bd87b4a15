#pragma once

#include "calendardialog.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class GridCells;
class QLineEdit;

namespace Ui {
class TFormAset;
}

// The asset entry dialog. In mode "new" it proposes the next key and stays
// open after each save for the next asset; in mode "edit" it changes the row
// whose key is in ednoidx and closes after the save. An edit writes only the
// fields whose text differs from the text they were filled with; every other
// column keeps the value stored in the file.
class TFormAset : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAset(QWidget *parent = nullptr);
    ~TFormAset() override;

    // The grid the edit command fills the fields from.
    void setGrid(const GridCells *grid);
    // What a save ends with: reloads the list and makes the row with the
    // given key current.
    using Reload = std::function<void(const QString &key)>;
    void setReload(Reload reload);

    // "new" or "edit", held as the caption of the hidden lbOP.
    QString mode() const;
    void setMode(const QString &mode);

    // Fills the fields from a data row of the grid. A purchase date the grid
    // could not read starts empty, so the user picks one.
    void fillFromGridRow(int row);

    CalendarDialog CalendarDialog1;

public slots:
    void FormShow();
    // Proposes the next key and asset number and clears the other fields.
    void New_Form();
    void edTglBeliDblClick();
    void bbtnSimpanClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void save();
    void fill(QLineEdit *field, const QString &text);
    // In mode "edit": whether the user changed the field's text.
    bool changed(const QLineEdit *field) const;
    void warn(QLineEdit *field, const QString &text);

    std::unique_ptr<Ui::TFormAset> ui;
    const GridCells *m_grid = nullptr;
    Reload m_reload;
    QHash<const QLineEdit *, QString> m_filled; // text each field was filled with
};

extern TFormAset *FormAset;
