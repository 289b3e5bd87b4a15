#pragma once

#include "calendardialog.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TFormAset;
}

// The asset entry dialog. In mode "new" it proposes the next key and stays
// open after each save for the next asset; in mode "edit" it changes the row
// whose key is in ednoidx and closes after the save.
class TFormAset : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAset(QWidget *parent = nullptr);
    ~TFormAset() override;

    // "new" or "edit", held as the caption of the hidden lbOP.
    QString mode() const;
    void setMode(const QString &mode);

    // Fills the fields from a row of the main window's grid.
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
    bool edHargaKeyPress(QKeyEvent *event);
    bool edNoAsetKeyPress(QKeyEvent *event);
    void save();

    std::unique_ptr<Ui::TFormAset> ui;
};

extern TFormAset *FormAset;
