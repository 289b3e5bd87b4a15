#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class TdmAset;

// The printer that labels go to and the width of its paper. Reports choose
// their printer on their own and never change this one.
struct LabelPrinterChoice
{
    QString printer; // empty: the system's default printer
    int paperMm = 58;

    bool operator==(const LabelPrinterChoice &o) const
    {
        return printer == o.printer && paperMm == o.paperMm;
    }
};

// The program's label printer choice: the system's default printer with
// 58 mm paper until the user picks another, which is kept in the database
// file. The label dialog shows it and prints to it.
class LabelPrinter : public QObject
{
    Q_OBJECT

public:
    explicit LabelPrinter(TdmAset &dmAset, QObject *parent = nullptr);

    LabelPrinterChoice choice() const { return m_choice; }
    // Makes choice the current one without keeping it.
    void setChoice(const LabelPrinterChoice &choice);

    // The kept choice from the open database (the defaults when nothing was
    // saved); nothing without an open database. Throws on a database error.
    // tersimpan receives the kept values as they are, for save to compare.
    std::optional<LabelPrinterChoice> read(QStringList *tersimpan = nullptr);
    // Makes the kept choice the current one, when the database is open.
    void refresh();
    // Keeps the choice in the database in one transaction and makes it the
    // current one; throws on failure, and then nothing changes. With
    // tersimpan (from read), a choice another clerk kept since is left as
    // it is and AsetBerubah says so.
    void save(const LabelPrinterChoice &choice, const QStringList *tersimpan = nullptr);

signals:
    void changed(const LabelPrinterChoice &choice);

private:
    TdmAset &m_dmAset;
    LabelPrinterChoice m_choice;
};

// The label printer as the label dialog names it: "Printer bawaan sistem" for
// the default printer.
QString labelPrinterText(const LabelPrinterChoice &choice);
