#pragma once

#include "core/datamodule.h"
#include "core/ruang.h"

#include <QDialog>

class LabelPrinter;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The rooms: code (unique, what a room's label carries), name, the person
// responsible and a remark. Add, edit and remove; a room that still holds
// assets is not removed. Room labels are printed from here.
class TFormRuang : public QDialog
{
    Q_OBJECT

public:
    // printer: where thermal room labels go; null offers only A4 sheets.
    TFormRuang(QWidget *parent, TdmAset &dmAset, const OrgDetails &org,
               LabelPrinter *printer);
    ~TFormRuang() override;

    // The room being edited; 0 for a new one.
    qint64 ruang() const { return m_idruang; }

public slots:
    void bbtnBaruClick();
    void bbtnSimpanClick();
    void bbtnHapusClick();
    void bbtnLabelPrinterClick();
    void bbtnLabelKertasClick();

private:
    void muat(qint64 pilih);
    void tampil(const Ruang::DataRuang &r);

    TdmAset &m_dm;
    OrgDetails m_org;
    LabelPrinter *m_printer;
    qint64 m_idruang = 0;
    // The room shown as it was read: a save compares it with the stored one.
    Ruang::DataRuang m_dibaca;
    QTreeWidget *tvRuang = nullptr;
    QLineEdit *edKodeRuang = nullptr;
    QLineEdit *edNamaRuang = nullptr;
    QLineEdit *edPenanggungJawab = nullptr;
    QLineEdit *edKeteranganRuang = nullptr;
    QPushButton *bbtnHapus = nullptr;
    QPushButton *bbtnLabelPrinter = nullptr;
    QPushButton *bbtnLabelKertas = nullptr;
};
