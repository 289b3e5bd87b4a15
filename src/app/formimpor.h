#pragma once

#include <QDialog>

#include <memory>

class ImporData;
class ImporModel;
class TdmAset;

namespace Ui {
class TFormImpor;
}

// Lists the rows of a file to import with their reading and problems.
// "Impor" is enabled only when no row has an error; it writes every row in
// one transaction and closes the dialog. It cannot write twice.
class TFormImpor : public QDialog
{
    Q_OBJECT

public:
    // data must outlive the dialog; source is the file it was read from; the
    // rows go into dmAset's database.
    TFormImpor(ImporData *data, const QString &source, TdmAset &dmAset, QWidget *parent = nullptr);
    ~TFormImpor() override;

    // Key of the first imported row, 0 before an import.
    qint64 firstKey() const { return m_firstKey; }

public slots:
    void bbtnImporClick();

private:
    std::unique_ptr<Ui::TFormImpor> ui;
    std::unique_ptr<ImporModel> m_model;
    ImporData *m_data;
    QString m_source;
    TdmAset &m_dmAset;
    qint64 m_firstKey = 0;
};
