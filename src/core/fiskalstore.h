#pragma once

#include "daftarfiskal.h"
#include "fiskal.h"

#include <optional>
#include <vector>

class TdmAset;

// The fiscal settings of the assets, in a table of their own (asetfiskal,
// keyed by noidx) in the data module's database. The table is made by the
// first save; table aset is only read.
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
    // written. Throws korvat::Error for refused settings (before
    // writing) and the database's error otherwise. Returns how many other
    // assets got settings.
    int Simpan(qint64 noidx, const Fiskal::Pengaturan &p, const std::vector<qint64> &lainnya = {});

    // Every active asset (status '1') with its settings, in key order.
    std::vector<Fiskal::AsetFiskal> BacaAsetAktif();

private:
    TdmAset &m_dm;
};
