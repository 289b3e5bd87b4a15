#pragma once

#include "calendardialog.h"
#include "core/datamodule.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class TFormAset;
}

// The asset entry dialog. In mode New it proposes the next key and stays
// open after each save for the next asset; in mode Edit it changes the row
// whose key is in ednoidx and closes after the save. An edit writes only the
// fields whose text differs from the text they were filled with; every other
// column keeps the value stored in the file. A save that finds the asset
// changed elsewhere since it was read writes nothing, reloads the list and
// stays open with the typed text.
class TFormAset : public QDialog
{
    Q_OBJECT

public:
    // What a save ends with: reloads the list and makes the row with the
    // given key current.
    using Reload = std::function<void(const QString &key)>;

    // Reads and writes the assets through dmAset.
    TFormAset(TdmAset &dmAset, Reload reload, QWidget *parent = nullptr);
    ~TFormAset() override;

    // Shown as "new" or "edit" in the hidden lbOP.
    enum class Mode { New, Edit };
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // Fills the fields from the stored asset with that key, as the grid shows
    // its values: the price without group separators, the name without the
    // deleted marker. A purchase date that reads as no date starts empty, so
    // the user picks one. What was read goes with the save, which is refused
    // when the stored asset no longer is so. Throws when the asset cannot be
    // read.
    void fillFromAset(qint64 noidx);

    CalendarDialog CalendarDialog1;

    // Asks before typed changes are thrown away.
    void reject() override;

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
    // The price beside edHarga as it will be stored, and in words below.
    void showHarga();
    // The texts of the fields the clerk types in.
    QStringList typed() const;
    // Runs a write; when it finds the register changed elsewhere, reloads
    // the list on key before the refusal goes on to the report.
    qint64 changedElsewhere(const QString &key, const std::function<qint64()> &write);

    std::unique_ptr<Ui::TFormAset> ui;
    TdmAset &m_dmAset;
    Reload m_reload;
    Mode m_mode = Mode::New;
    QHash<const QLineEdit *, QString> m_filled; // text each field was filled with
    AsetVersi m_dibaca;                         // the asset as read in mode "edit"
    QStringList m_awal;                         // typed() as the fields were filled
    QString m_typed;                            // the text of the last key pressed in a field
};
