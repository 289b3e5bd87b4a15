/*
 * Shows the rows read from an import file before they are written. ImporModel presents the
 * ImporData rows in ten columns without copying them: rows with errors are coloured red, other
 * problems are coloured orange-brown, and text that could not be read is shown as found.
 * TFormImpor sizes the columns and summarises the counts. It enables Impor only when no row has an
 * error, there is at least one row and nothing has been written yet. A second button saves a
 * sample CSV for the user to fill in.
 */
#include "formimpor.h"
#include "ui_formimpor.h"

#include "core/atomicfile.h"
#include "core/datamodule.h"
#include "core/formats.h"
#include "core/impordata.h"
#include "ui/dialogs.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFileInfo>
#include <QHeaderView>

#include <algorithm>
#include <cmath>

// The rows of a file to import, formatted when a cell is asked for, so a
// file of a hundred thousand rows costs no more than its reading.
class ImporModel : public QAbstractTableModel
{
public:
    // ColumnCount sizes both the header titles and the constructor's width array, so a new column
    // needs an entry in each.
    enum Column {
        ColBaris,
        ColNoAset,
        ColUser,
        ColTglBeli,
        ColNamaBarang,
        ColHarga,
        ColNoSerial,
        ColKeterangan,
        ColStatus,
        ColMasalah,
        ColumnCount
    };

    explicit ImporModel(const ImporData *data) : m_data(data) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: a valid parent never has children.
        return parent.isValid() ? 0 : m_data->size();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const titles[ColumnCount] = {
            "Baris", "No. Aset",   "User",       "Tgl. Pembelian", "Nama Barang",
            "Harga", "No. Serial", "Keterangan", "Status",         "Masalah"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < ColumnCount)
            return QString::fromUtf8(titles[section]);
        return {};
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row();
        if (role == Qt::ForegroundRole) {
            // An error outranks a warning: a row with both is red, and orange-brown marks any
            // nonzero masalah bits.
            if (m_data->hasError(row))
                return QColor(255, 0, 0);
            if (m_data->masalah(row) != 0)
                return QColor(176, 96, 0);
            return {};
        }
        if (role == Qt::TextAlignmentRole && index.column() == ColHarga)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (role != Qt::DisplayRole)
            return {};
        // When a problem bit says a value could not be read, the cell shows the file's raw text
        // rather than a formatted value. For example, a date with TglSalah shows exactly what the
        // file holds.
        const unsigned problems = m_data->masalah(row);
        switch (index.column()) {
        case ColBaris:
            return m_data->baris(row);
        case ColNoAset:
            return m_data->text(row, ImporData::NoAset);
        case ColUser:
            return m_data->text(row, ImporData::User);
        case ColTglBeli:
            return problems & (ImporData::TglKosong | ImporData::TglSalah)
                       ? m_data->text(row, ImporData::TglBeli)
                       : Formats::tanggal(m_data->tglbeli(row));
        case ColNamaBarang:
            return m_data->text(row, ImporData::NamaBarang);
        case ColHarga:
            return problems & ImporData::HargaSalah ? m_data->text(row, ImporData::Harga)
                                                    : Formats::nilai(m_data->harga(row));
        case ColNoSerial:
            return m_data->text(row, ImporData::NoSerial);
        case ColKeterangan:
            return m_data->text(row, ImporData::Keterangan);
        case ColStatus:
            if (problems & ImporData::StatusSalah)
                return m_data->text(row, ImporData::Status);
            // A readable status is shown as one of the two words; the raw text appears only when
            // the status could not be read.
            return m_data->aktif(row) ? QStringLiteral("Aktif") : QStringLiteral("Dihapus");
        case ColMasalah:
            return m_data->masalahText(row);
        default:
            return {};
        }
    }

private:
    const ImporData *m_data;
};

TFormImpor::TFormImpor(ImporData *data, const QString &source, TdmAset &dmAset, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormImpor>()),
      m_model(std::make_unique<ImporModel>(data)), m_data(data), m_source(source), m_dmAset(dmAset)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FormImpor"));
    // The model keeps only the ImporData pointer, so the data must stay alive as long as the table
    // does.
    ui->tblImpor->setModel(m_model.get());
    ui->tblImpor->verticalHeader()->hide();
    // Fixed widths: measuring a hundred thousand rows would take longer than reading them.
    const int widths[ImporModel::ColumnCount] = {50, 90, 110, 95, 160, 90, 110, 160, 60, 300};
    for (int c = 0; c < ImporModel::ColumnCount; ++c)
        ui->tblImpor->setColumnWidth(c, widths[c]);
    // The problem first, where the eye starts; the price as wide as its
    // widest value.
    QHeaderView *header = ui->tblImpor->horizontalHeader();
    // moveSection changes only the on-screen order; the logical column numbers used by the model
    // and the widths stay as they are.
    header->moveSection(header->visualIndex(ImporModel::ColMasalah), 0);
    // The price column is sized from the largest absolute price, measured with a minus sign and 16
    // pixels of margin so that negative values fit too. It never becomes narrower than its fixed
    // 90.
    double widest = 0;
    for (int r = 0; r < data->size(); ++r)
        widest = std::max(widest, std::abs(data->harga(r)));
    const QFontMetrics metrics(ui->tblImpor->font());
    const int harga = metrics.horizontalAdvance(u'-' + Formats::nilai(widest)) + 16;
    ui->tblImpor->setColumnWidth(ImporModel::ColHarga,
                                 std::max(ui->tblImpor->columnWidth(ImporModel::ColHarga), harga));
    header->setStretchLastSection(true);
    ui->lbPetunjuk->setText(ImporData::petunjuk());
    connect(ui->bbtnContoh, &QPushButton::clicked, this, [this] {
        Dialogs::guarded(this, [this] {
            const QString path = Dialogs::SaveFileName(this, QStringLiteral("Simpan Contoh Berkas"),
                                                       QStringLiteral("contoh-impor-aset.csv"),
                                                       QStringLiteral("Berkas CSV (*.csv)"));
            // An empty path means the save dialog was cancelled; nothing is written.
            if (path.isEmpty())
                return;
            AtomicFile::Writer out(path);
            out.write(ImporData::contohCsv());
            out.commit();
            Dialogs::Selesai(this, QStringLiteral("Contoh disimpan: ") + QFileInfo(path).fileName(),
                             path);
        });
    });
    ui->lbBerkas->setText(QStringLiteral("Berkas: ") + QFileInfo(source).fileName());

    const int errors = data->errorRows();
    const int warnings = data->warningRows();
    QString summary = QStringLiteral("%1 baris dibaca, %2 bermasalah, %3 dengan peringatan.")
                          .arg(data->size())
                          .arg(errors)
                          .arg(warnings);
    // Errors block the import, so the summary asks for the file to be fixed; an error-free file
    // with no rows is told it has nothing to import.
    if (errors > 0)
        summary += QStringLiteral(" Perbaiki baris yang bermasalah di berkas lalu impor lagi.");
    else if (data->size() == 0)
        summary += QStringLiteral(" Tidak ada yang dapat diimpor.");
    ui->lbRingkasan->setText(summary);
    // written() keeps a dialog opened on data that has already been written from enabling Impor
    // again.
    ui->bbtnImpor->setEnabled(errors == 0 && data->size() > 0 && !data->written());
    connect(ui->bbtnImpor, &QPushButton::clicked, this, &TFormImpor::bbtnImporClick);
}

TFormImpor::~TFormImpor() = default;

void TFormImpor::bbtnImporClick()
{
    // Off before writing: a second press, however quick, finds nothing to do.
    if (!ui->bbtnImpor->isEnabled() || m_data->written())
        return;
    // The button stays off after this point, including when the write fails.
    ui->bbtnImpor->setEnabled(false);
    // m_firstKey changes only when write returns without throwing; on an exception guarded returns
    // false and the dialog stays open.
    const bool ok = Dialogs::guarded(this, [&] { m_firstKey = m_data->write(m_dmAset, m_source); });
    if (ok)
        accept();
}
