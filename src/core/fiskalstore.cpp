#include "fiskalstore.h"

#include "datamodule.h"
#include "engine.h"
#include "error.h"
#include "schema.h"

#include <QSet>


using namespace Fiskal;

namespace {

const char *const kSimpan =
    "insert into asetfiskal "
    "(noidx, kelompok, metode, bulanmulai, tahunmulai) values (?, ?, ?, ?, ?) "
    "on conflict (noidx) do update set kelompok = excluded.kelompok, metode = excluded.metode, "
    "bulanmulai = excluded.bulanmulai, tahunmulai = excluded.tahunmulai";
const char *const kTambah =
    "insert into asetfiskal "
    "(noidx, kelompok, metode, bulanmulai, tahunmulai) values (?, ?, ?, ?, ?) "
    "on conflict do nothing";
const char *const kBaca =
    "select kelompok, metode, bulanmulai, tahunmulai from asetfiskal where noidx = ?";
const char *const kTanpaPengaturan =
    "select a.noidx, a.noaset, a.tglbeli from aset a "
    "where not exists (select 1 from asetfiskal f where f.noidx = a.noidx)";
const char *const kAktifDenganPengaturan =
    "select a.noidx, a.noaset, a.namaaset, a.tglbeli, a.harga, f.kelompok, f.metode, "
    "f.bulanmulai, f.tahunmulai from aset a left join asetfiskal f on f.noidx = a.noidx "
    "where a.status = '1' order by a.noidx";
const char *const kAktifSaja =
    "select noidx, noaset, namaaset, tglbeli, harga, null as kelompok, null as metode, "
    "null as bulanmulai, null as tahunmulai from aset where status = '1' order by noidx";

// Stored settings as they are, or korvat::Error saying what is wrong with
// them: month and year are checked before they are narrowed, so a value that
// would wrap in 32 bits never reads as another one.
Pengaturan bacaPengaturan(const TSQLQuery &q, int fKelompok, int fMetode, int fBulan, int fTahun)
{
    Pengaturan p;
    p.kelompok = kelompokDariKode(q.AsString(fKelompok));
    p.metode = metodeDariKode(q.AsString(fMetode));
    const qint64 bulan = q.AsInteger(fBulan);
    const qint64 tahun = q.AsInteger(fTahun);
    if (bulan < 1 || bulan > 12)
        throw korvat::Error(QStringLiteral("Bulan mulai tersimpan %1 tidak sah").arg(bulan));
    if (tahun < 1900 || tahun > 9999)
        throw korvat::Error(QStringLiteral("Tahun mulai tersimpan %1 tidak sah").arg(tahun));
    p.bulanMulai = int(bulan);
    p.tahunMulai = int(tahun);
    periksa(p);
    return p;
}

// Runs the insert for one asset; the rows it wrote.
int tulis(korvat::Statement &st, qint64 noidx, const Pengaturan &p)
{
    const QByteArray metode = kodeMetode(p.metode).toUtf8();
    st.reset();
    st.bindInt64(1, noidx);
    st.bindText(2, aturan(p.kelompok).kode);
    st.bindText(3, std::string_view(metode.constData(), size_t(metode.size())));
    st.bindInt64(4, p.bulanMulai);
    st.bindInt64(5, p.tahunMulai);
    st.step();
    return st.changes();
}

} // namespace

std::optional<Pengaturan> FiskalStore::Baca(qint64 noidx, QString *salah)
{
    korvat::Engine &db = m_dm.database();
    if (!db.tableExists("asetfiskal"))
        return std::nullopt;
    TSQLQuery q;
    q.Open(db, QString::fromUtf8(kBaca), {noidx});
    if (q.IsEmpty())
        return std::nullopt;
    if (!salah)
        return bacaPengaturan(q, 0, 1, 2, 3);
    try {
        return bacaPengaturan(q, 0, 1, 2, 3);
    } catch (const korvat::DatabaseError &) {
        throw;
    } catch (const korvat::Error &e) {
        *salah = e.message();
        return std::nullopt;
    }
}

int FiskalStore::Simpan(qint64 noidx, const Pengaturan &p, const std::vector<qint64> &lainnya)
{
    periksa(p);
    TdmAset::WriteTransaction trx(m_dm);
    korvat::Engine &db = trx.db();
    Schema::ensure(db, Schema::AsetFiskal);
    tulis(*db.prepare(kSimpan), noidx, p);

    int added = 0;
    if (!lainnya.empty()) {
        const QSet<qint64> wanted(lainnya.begin(), lainnya.end());
        struct Calon
        {
            qint64 noidx;
            QString noaset;
            QDate tglbeli;
        };
        std::vector<Calon> calon;
        {
            TSQLQuery q;
            q.Open(db, QString::fromUtf8(kTanpaPengaturan), {});
            for (; !q.Eof(); q.Next()) {
                const qint64 key = q.AsInteger(0);
                if (wanted.contains(key))
                    calon.push_back({key, q.AsString(1), q.AsDate(2)});
            }
        }
        const auto tambah = db.prepare(kTambah);
        for (const Calon &c : calon) {
            Pengaturan sama = p;
            sama.bulanMulai = c.tglbeli.month();
            sama.tahunMulai = c.tglbeli.year();
            try {
                periksa(sama);
            } catch (const korvat::Error &e) {
                throw korvat::Error(
                    QStringLiteral("Aset nomor %1: %2").arg(c.noaset, e.message()));
            }
            added += tulis(*tambah, c.noidx, sama);
        }
    }
    trx.commit();
    return added;
}

std::vector<AsetFiskal> FiskalStore::BacaAsetAktif()
{
    korvat::Engine &db = m_dm.database();
    const bool ada = db.tableExists("asetfiskal");
    // A query of its own, finalised however the read ends.
    TSQLQuery q;
    q.Open(db, QString::fromUtf8(ada ? kAktifDenganPengaturan : kAktifSaja), {});
    std::vector<AsetFiskal> out;
    for (; !q.Eof(); q.Next()) {
        AsetFiskal a;
        a.noidx = q.AsInteger(0);
        a.noaset = q.AsString(1);
        a.namaaset = q.AsString(2);
        a.tglbeli = q.AsDate(3);
        a.harga = rupiah(q.AsFloat(4));
        if (!q.AsString(5).isEmpty()) {
            try {
                a.pengaturan = bacaPengaturan(q, 5, 6, 7, 8);
            } catch (const korvat::DatabaseError &) {
                throw;
            } catch (const korvat::Error &e) {
                throw korvat::Error(QStringLiteral("Aset nomor %1: %2")
                                        .arg(a.noaset, e.message()));
            }
        }
        out.push_back(std::move(a));
    }
    return out;
}
