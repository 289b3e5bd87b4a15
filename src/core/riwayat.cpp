#include "riwayat.h"

#include "datamodule.h"
#include "engine.h"
#include "schema.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace Riwayat {

const char *const Tambah = "tambah";
const char *const Ubah = "ubah";
const char *const Hapus = "hapus";
const char *const Pulihkan = "pulihkan";
const char *const Impor = "impor";
const char *const PulihCadangan = "pulih-cadangan";
const char *const HapusSalah = "hapus-salah-input";
const char *const Lepas = "pelepasan";
const char *const BatalLepas = "batal-pelepasan";
const char *const UbahFiskal = "fiskal";
const char *const Lokasi = "lokasi";
const char *const PindahRuang = "pindah-ruang";
const char *const DataRuang = "ruang";
const char *const Opname = "opname";
const char *const Batal = "batal";

namespace {
const char *const kInsert =
    "insert into riwayat (waktu, noidx, aksi, rincian, keterangan, noidx_akhir, petugas) "
    "values (?, ?, ?, ?, ?, ?, ?)";

QByteArray rincianJson(const QVector<Perubahan> &perubahan)
{
    QJsonArray all;
    for (const Perubahan &p : perubahan)
        all.append(QJsonArray{p.kolom, p.lama, p.baru});
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

QString hargaText(double harga)
{
    return QString::number(harga, 'f', harga == std::floor(harga) ? 0 : 2);
}
} // namespace

QString timestamp(const QDateTime &when)
{
    return when.toString(Qt::ISODate);
}

struct Writer::Impl
{
    std::unique_ptr<korvat::Statement> insert;
    QByteArray waktu;
    QByteArray petugas;
    explicit Impl(korvat::Engine &db) : insert(db.prepare(kInsert)), petugas(db.clerk().toUtf8())
    {}
};

Writer::Writer(korvat::Engine &db)
{
    Schema::ensure(db, Schema::Riwayat);
    d = std::make_unique<Impl>(db);
    // One time for every entry of one write: they are one change.
    d->waktu = timestamp(QDateTime::currentDateTime()).toUtf8();
}

Writer::~Writer() = default;

void Writer::add(qint64 noidx, const char *aksi, const QVector<Perubahan> &perubahan,
                 const QString &keterangan, qint64 noidxAkhir)
{
    korvat::Statement &st = *d->insert;
    st.reset();
    st.bindText(1, std::string_view(d->waktu.constData(), size_t(d->waktu.size())));
    if (noidx > 0)
        st.bindInt64(2, noidx);
    else
        st.bindNull(2);
    st.bindText(3, aksi);
    const QByteArray rincian = perubahan.isEmpty() ? QByteArray() : rincianJson(perubahan);
    if (!rincian.isEmpty())
        st.bindText(4, std::string_view(rincian.constData(), size_t(rincian.size())));
    else
        st.bindNull(4);
    const QByteArray ket = keterangan.toUtf8();
    if (!keterangan.isEmpty())
        st.bindText(5, std::string_view(ket.constData(), size_t(ket.size())));
    else
        st.bindNull(5);
    if (noidxAkhir > noidx)
        st.bindInt64(6, noidxAkhir);
    else
        st.bindNull(6);
    if (!d->petugas.isEmpty())
        st.bindText(7, std::string_view(d->petugas.constData(), size_t(d->petugas.size())));
    else
        st.bindNull(7);
    st.step();
}

void record(korvat::Engine &db, qint64 noidx, const char *aksi, const QVector<Perubahan> &perubahan,
            const QString &keterangan)
{
    Writer(db).add(noidx, aksi, perubahan, keterangan);
}

QVector<Perubahan> diff(const AsetRecord &a, const AsetRecord &b)
{
    QVector<Perubahan> out;
    auto text = [&](const char *kolom, const QString &lama, const QString &baru) {
        if (lama != baru)
            out.append({QString::fromLatin1(kolom), lama, baru});
    };
    text("useraset", a.useraset, b.useraset);
    text("noaset", a.noaset, b.noaset);
    if (a.tglbeli != b.tglbeli)
        out.append({QStringLiteral("tglbeli"), a.tglbeli.toString(Qt::ISODate),
                    b.tglbeli.toString(Qt::ISODate)});
    text("namaaset", a.namaaset, b.namaaset);
    if (a.harga != b.harga)
        out.append({QStringLiteral("harga"), hargaText(a.harga), hargaText(b.harga)});
    text("noserial", a.noserial, b.noserial);
    text("keterangan", a.keterangan, b.keterangan);
    text("status", a.status, b.status);
    return out;
}

QVector<Entry> forAsset(TdmAset &dm, qint64 noidx)
{
    QVector<Entry> out;
    korvat::Engine &db = dm.database();
    if (!db.tableExists("riwayat"))
        return out;
    TSQLQuery q;
    q.Open(db,
           QStringLiteral("select waktu, noidx, aksi, rincian, keterangan, noidx_akhir, %1 "
                          "from riwayat where (noidx is null and aksi not in ('ruang', 'opname')) or "
                          "?1 between noidx and coalesce(noidx_akhir, noidx) order by id desc")
               .arg(db.columns("riwayat").contains(QLatin1String("petugas"))
                        ? QStringLiteral("petugas")
                        : QStringLiteral("null as petugas")),
           {noidx});
    for (; !q.Eof(); q.Next()) {
        Entry e;
        e.waktu = QDateTime::fromString(q.AsString(0), Qt::ISODate);
        e.noidx = q.AsInteger(1);
        e.aksi = q.AsString(2);
        int length = 0;
        const char *rincian = q.Text(3, &length);
        const QJsonArray all = QJsonDocument::fromJson(QByteArray(rincian, length)).array();
        for (const auto &item : all) {
            const QJsonArray p = item.toArray();
            e.perubahan.append({p.at(0).toString(), p.at(1).toString(), p.at(2).toString()});
        }
        e.keterangan = q.AsString(4);
        e.noidxAkhir = q.AsInteger(5);
        e.petugas = q.AsString(6);
        out.append(e);
    }
    return out;
}

qint64 newestId(korvat::Engine &db)
{
    if (!db.tableExists("riwayat"))
        return 0;
    TSQLQuery q;
    q.Open(db, QStringLiteral("select max(id) from riwayat"), {});
    return q.IsEmpty() ? 0 : q.AsInteger(0);
}

QDateTime newest(korvat::Engine &db)
{
    if (!db.tableExists("riwayat"))
        return {};
    TSQLQuery q;
    q.Open(db, QStringLiteral("select waktu from riwayat order by id desc limit 1"), {});
    if (q.IsEmpty())
        return {};
    return QDateTime::fromString(q.AsString(0), Qt::ISODate);
}

bool menghapus(const QString &aksi)
{
    return aksi == QLatin1String(Hapus) || aksi == QLatin1String(HapusSalah) ||
           aksi == QLatin1String(Lepas);
}

QString aksiText(const QString &aksi)
{
    static const struct
    {
        const char *aksi;
        const char *text;
    } names[] = {{Tambah, "Tambah"}, {Ubah, "Ubah"},
                 {Hapus, "Hapus"},   {Pulihkan, "Pulihkan"},
                 {Impor, "Impor"},   {PulihCadangan, "Pulihkan dari Cadangan"},
                 {HapusSalah, "Hapus (salah input)"},
                 {Lepas, "Pelepasan"},
                 {BatalLepas, "Batal Pelepasan"},
                 {UbahFiskal, "Data Fiskal"},
                 {Lokasi, "Lokasi dan Kondisi"}, {PindahRuang, "Pindah Ruang (Stok Opname)"},
                 {DataRuang, "Data Ruang"}, {Opname, "Stok Opname"},
                 {Batal, "Batalkan perubahan"}};
    for (const auto &n : names)
        if (aksi == QLatin1String(n.aksi))
            return QString::fromUtf8(n.text);
    return aksi;
}

} // namespace Riwayat
