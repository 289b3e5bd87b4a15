#pragma once

#include "daftarfiskal.h"
#include "fiskal.h"

#include <optional>
#include <vector>

class TdmAset;
struct AsetVersi;

// The fiscal settings of the assets, in a table of their own (asetfiskal,
// keyed by noidx) in the data module's database, and their disposals
// (pelepasan). Both tables are made by the first save that needs them; table
// aset is only read, but for the status a disposal sets as the delete does.
class FiskalStore
{
public:
    explicit FiskalStore(TdmAset &dm) : m_dm(dm) {}

    // None when the asset has no settings, or none were ever saved. Throws on
    // a database error, and on stored settings that are not valid (an unknown
    // code, a month or year out of range, a method the group does not allow)
    // unless salah is given: then none, with *salah saying what is wrong.
    std::optional<Fiskal::Pengaturan> Baca(qint64 noidx, QString *salah = nullptr);

    // Saves the settings of asset noidx. Each key of lainnya that is an asset
    // without settings gets the same group and method, starting in the month
    // of its own purchase date. One transaction: on any error nothing is
    // written. Throws korvat::Error for refused settings (a start before the
    // month of purchase included) before writing and the database's error
    // otherwise. Every asset whose settings change gets a history entry with
    // the old and new settings. Returns how many other assets got settings.
    // With dibaca (the settings as Baca gave them when the clerk began),
    // settings another clerk changed, set or removed since are left as they
    // are and AsetBerubah says who and when (see TdmAset::TolakBerubah).
    int Simpan(qint64 noidx, const Fiskal::Pengaturan &p, const std::vector<qint64> &lainnya = {},
               const std::optional<Fiskal::Pengaturan> *dibaca = nullptr);

    // Every active asset (status '1') with its settings, in key order.
    std::vector<Fiskal::AsetFiskal> BacaAsetAktif();
    // Every asset with its settings, its disposal and, for one deleted
    // without a disposal, its deletion as the history holds it, in key order:
    // what the yearly list of any year is made from.
    std::vector<Fiskal::AsetFiskal> BacaUntukDaftar();

    // The disposal of asset noidx, if one is recorded.
    std::optional<Fiskal::Pelepasan> BacaPelepasan(qint64 noidx);
    // Records the disposal and marks the asset deleted as the delete does,
    // with its history entry, in one transaction. Refused (korvat::Error,
    // nothing written) for an asset already deleted, and as
    // Fiskal::periksa(Pelepasan) refuses; dibaca as for TdmAset::setStatus.
    void Lepas(qint64 noidx, const Fiskal::Pelepasan &l, const AsetVersi &dibaca,
               const QDate &hariIni);
    // Cancels the disposal and marks the asset active again, in one
    // transaction with its history entry.
    void BatalLepas(qint64 noidx, const AsetVersi &dibaca);
    // Marks the asset deleted as entered by mistake: it then leaves the
    // fiscal list of every year.
    void HapusSalahInput(qint64 noidx, const AsetVersi &dibaca);

private:
    TdmAset &m_dm;
};
