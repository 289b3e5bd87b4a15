#pragma once

#include "report/preparedreport.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

namespace Ui {
class TFormLabelKertas;
}

// What one label of an A4 sheet shows.
struct SheetLabel
{
    QString organisasi;
    QString nama;
    QString kode;
};

// Pages of labels on A4 sheets (core/labelsheet.h), laid out on demand, so
// the first page of a long run shows at once. Symbols are zint's bars as
// filled boxes, sharp at any scale.
class LabelSheetPages : public PageSource
{
public:
    // start: the first label's position on the first sheet, 0..23.
    LabelSheetPages(QList<SheetLabel> labels, int start, bool qr);
    int pageCount() const override;
    PreparedPage page(int index) const override;

private:
    QList<SheetLabel> m_labels;
    int m_start;
    bool m_qr;
};

// The start position (1..24) and the symbol of a sheet run.
class TFormLabelKertas : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLabelKertas(QWidget *parent = nullptr);
    ~TFormLabelKertas() override;

    int startPosition() const; // 0-based
    bool qr() const;

private:
    std::unique_ptr<Ui::TFormLabelKertas> ui;
};
