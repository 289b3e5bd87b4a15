// The main window's data commands: export, import, backup, restore,
// undelete and change history.

#include "core/cadangan.h"
#include "core/ekspor.h"
#include "core/formats.h"
#include "core/riwayat.h"
#include "core/impordata.h"
#include "formimpor.h"
#include "formmain.h"
#include "formriwayat.h"
#include "ui/dialogs.h"
#include "ui_formmain.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {
// The folder of the open database, where backups go by default.
QString databaseFolder()
{
    // absolutePath gives the folder part of the open database's path, resolved against the working
    // directory when the path is relative.
    return QFileInfo(dmAset->FilePath()).absolutePath();
}
} // namespace

// Writes the whole grid model to the chosen CSV or Excel file. An empty path from a cancelled
// dialog writes nothing.
void TFormMain::MenuEksporDataClick()
{
    Dialogs::guarded(this, [&] {
        const QString path = Dialogs::SaveFileName(
            this, QStringLiteral("Ekspor Data"), QStringLiteral("daftar-aset.csv"),
            QStringLiteral("Berkas CSV (*.csv);;Buku kerja Excel (*.xlsx)"));
        if (path.isEmpty())
            return;
        Ekspor::toFile(*m_model, path);
    });
}

// The file is read and checked before TFormImpor opens. The list is reread only on acceptance with
// a non-zero first key.
void TFormMain::MenuImporDataClick()
{
    Dialogs::guarded(this, [&] {
        const QString path =
            Dialogs::OpenFileName(this, QStringLiteral("Impor Data"),
                                  QStringLiteral("Berkas CSV (*.csv *.txt);;Semua berkas (*)"));
        if (path.isEmpty())
            return;
        ImporData data;
        data.read(path);
        data.check(*dmAset);
        TFormImpor dialog(&data, path, this);
        if (dialog.exec() != QDialog::Accepted || dialog.firstKey() == 0)
            return;
        Baca_Aset(QString::number(dialog.firstKey()));
    });
}

// Copies the open database into a file suggested in the database folder, named by
// Cadangan::namaCadangan from the current time. Afterwards it shows the chosen file's full path
// with native separators.
void TFormMain::MenuCadangkanClick()
{
    Dialogs::guarded(this, [&] {
        const QString suggested =
            QDir(databaseFolder()).filePath(Cadangan::namaCadangan(QDateTime::currentDateTime()));
        const QString path =
            Dialogs::SaveFileName(this, QStringLiteral("Cadangkan Data"), suggested,
                                  QStringLiteral("Basis data KORVAT (*.sdb)"));
        if (path.isEmpty())
            return;
        Cadangan::backup(*dmAset, path);
        Dialogs::Informasi(this, QStringLiteral("Informasi"),
                           QStringLiteral("Data telah dicadangkan ke ") +
                               QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    });
}

// Replaces the data with a backup after confirmation. The current data is kept under a
// namaSebelumPulih name in the database folder. The question states the backup's asset count and
// its last change, in the short date format plus hours and minutes.
void TFormMain::MenuPulihkanCadanganClick()
{
    Dialogs::guarded(this, [&] {
        const QString path =
            Dialogs::OpenFileName(this, QStringLiteral("Pulihkan dari Cadangan"),
                                  QStringLiteral("Basis data KORVAT (*.sdb);;Semua berkas (*)"));
        if (path.isEmpty())
            return;
        const Cadangan::Info info = Cadangan::periksa(path);
        const QString safety =
            QDir(databaseFolder())
                .filePath(Cadangan::namaSebelumPulih(QDateTime::currentDateTime()));
        const QString question =
            QStringLiteral("Berkas %1 berisi %2 aset, perubahan terakhir %3.\n"
                           "Data sekarang akan diganti dengan isi berkas ini; salinannya "
                           "disimpan sebagai %4. Lanjutkan?")
                .arg(QFileInfo(path).fileName())
                .arg(info.jumlahAset)
                .arg(QLocale::system().toString(info.perubahanTerakhir,
                                                Formats::shortDateFormat() +
                                                    QStringLiteral(" HH:mm")),
                     QFileInfo(safety).fileName());
        if (!Dialogs::Konfirmasi(this, question))
            return;
        // The whole register changed, so the grid, the organisation details and the caption are
        // all reread.
        Cadangan::restore(*dmAset, path, safety);
        Baca_Aset(QString());
        m_org = dmAset->ReadOrganisasi();
        updateCaption();
    });
}

void TFormMain::MenuPulihkanAsetClick()
{
    // Grid row 0 is the header, so grid row r is model row r - 1; only a row the model marks
    // deleted qualifies.
    if (RowCount() <= 1 || !m_model->isDeleted(Row() - 1))
        return;
    const int row = Row();
    const std::string_view nama = m_model->utf8(row - 1, AsetGridModel::ColNamaBarang);
    const QString question = QStringLiteral("Akan memulihkan aset nomor ") +
                             Cells(AsetGridModel::ColNoAset, row) + QStringLiteral(" (") +
                             QString::fromUtf8(nama.data(), qsizetype(nama.size())) +
                             QStringLiteral(") ke daftar aset?");
    if (!Dialogs::Konfirmasi(this, question))
        return;
    Dialogs::guarded(this, [&] {
        const QString key = Cells(AsetGridModel::ColNoIdx, row);
        // The row is reread at the same key after its status is set to "1".
        dmAset->setStatus(parseRowKey(key), QStringLiteral("1"));
        Baca_Aset(key);
    });
}

// Shows what Riwayat::forAsset returns for the row under the cursor, titled with its asset number
// and name.
void TFormMain::MenuRiwayatAsetClick()
{
    if (RowCount() <= 1)
        return;
    Dialogs::guarded(this, [&] {
        const int row = Row();
        const qint64 key = parseRowKey(Cells(AsetGridModel::ColNoIdx, row));
        const QVector<Riwayat::Entry> entries = Riwayat::forAsset(*dmAset, key);
        TFormRiwayat dialog(QStringLiteral("Aset nomor %1 (%2)")
                                .arg(Cells(AsetGridModel::ColNoAset, row),
                                     Cells(AsetGridModel::ColNamaBarang, row)),
                            entries, this);
        dialog.exec();
    });
}

void TFormMain::updatePulihkanAset()
{
    // Uses the same test as MenuPulihkanAsetClick, so the item is enabled exactly when that
    // command would act.
    ui->MenuPulihkanAset->setEnabled(RowCount() > 1 && m_model->isDeleted(Row() - 1));
}
