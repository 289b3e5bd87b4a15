#include "riwayat.h"

#include "datamodule.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace Riwayat {

const char *const Tambah = "tambah";
const char *const Ubah = "ubah";
const char *const Hapus = "hapus";
const char *const Pulihkan = "pulihkan";
const char *const Impor = "impor";
const char *const PulihCadangan = "pulih-cadangan";

namespace {
const char *const kCreate =
    "CREATE TABLE IF NOT EXISTS riwayat ("
    "id INTEGER PRIMARY KEY, waktu VARCHAR NOT NULL, noidx INTEGER, "
    "aksi VARCHAR NOT NULL, rincian VARCHAR, keterangan VARCHAR, noidx_akhir INTEGER)";
const char *const kInsert =
    "insert into riwayat (waktu, noidx, aksi, rincian, keterangan, noidx_akhir) "
    "values (?, ?, ?, ?, ?, ?)";

QByteArray rincianJson(const QVector<Perubahan> &perubahan)
{
    QJsonArray all;
    for (const Perubahan &p : perubahan)
        all.append(QJsonArray{p.kolom, p.lama, p.baru});
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

QString hargaText(double harga)
{
    return QString::number(harga, 'f', harga == qint64(harga) ? 0 : 2);
}
} // namespace

QString timestamp(const QDateTime &when)
{
    return when.toString(Qt::ISODate);
}

void ensureTable(SQLite::Database &db)
{
    db.exec(kCreate);
}

struct Writer::Impl
{
    SQLite::Statement insert;
    QByteArray waktu;
    explicit Impl(SQLite::Database &db) : insert(db, kInsert) {}
};

Writer::Writer(SQLite::Database &db)
{
    ensureTable(db);
    d = std::make_unique<Impl>(db);
    // One time for every entry of one write: they are one change.
    d->waktu = timestamp(QDateTime::currentDateTime()).toUtf8();
}

Writer::~Writer() = default;

void Writer::add(qint64 noidx, const char *aksi, const QVector<Perubahan> &perubahan,
                 const QString &keterangan, qint64 noidxAkhir)
{
    SQLite::Statement &st = d->insert;
    st.reset();
    st.clearBindings();
    st.bindNoCopy(1, d->waktu.constData());
    if (noidx > 0)
        st.bind(2, static_cast<int64_t>(noidx));
    st.bindNoCopy(3, aksi);
    const QByteArray rincian = perubahan.isEmpty() ? QByteArray() : rincianJson(perubahan);
    if (!rincian.isEmpty())
        st.bindNoCopy(4, rincian.constData());
    const QByteArray ket = keterangan.toUtf8();
    if (!keterangan.isEmpty())
        st.bindNoCopy(5, ket.constData());
    if (noidxAkhir > noidx)
        st.bind(6, static_cast<int64_t>(noidxAkhir));
    st.exec();
}

void record(SQLite::Database &db, qint64 noidx, const char *aksi,
            const QVector<Perubahan> &perubahan, const QString &keterangan)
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

QVector<Entry> forAsset(SQLite::Database &db, qint64 noidx)
{
    QVector<Entry> out;
    if (!db.tableExists("riwayat"))
        return out;
    SQLite::Statement st(db, "select waktu, noidx, aksi, rincian, keterangan, noidx_akhir "
                             "from riwayat where noidx is null or "
                             "?1 between noidx and coalesce(noidx_akhir, noidx) order by id desc");
    st.bind(1, static_cast<int64_t>(noidx));
    while (st.executeStep()) {
        Entry e;
        e.waktu = QDateTime::fromString(QString::fromUtf8(st.getColumn(0).getText()), Qt::ISODate);
        e.noidx = st.getColumn(1).getInt64();
        e.aksi = QString::fromUtf8(st.getColumn(2).getText());
        const QJsonArray all =
            QJsonDocument::fromJson(QByteArray(st.getColumn(3).getText())).array();
        for (const auto &item : all) {
            const QJsonArray p = item.toArray();
            e.perubahan.append({p.at(0).toString(), p.at(1).toString(), p.at(2).toString()});
        }
        e.keterangan = QString::fromUtf8(st.getColumn(4).getText());
        e.noidxAkhir = st.getColumn(5).getInt64();
        out.append(e);
    }
    return out;
}

QDateTime newest(SQLite::Database &db)
{
    if (!db.tableExists("riwayat"))
        return {};
    SQLite::Statement st(db, "select waktu from riwayat order by id desc limit 1");
    if (!st.executeStep())
        return {};
    return QDateTime::fromString(QString::fromUtf8(st.getColumn(0).getText()), Qt::ISODate);
}

QString aksiText(const QString &aksi)
{
    static const struct
    {
        const char *aksi;
        const char *text;
    } names[] = {{Tambah, "Tambah"}, {Ubah, "Ubah"},
                 {Hapus, "Hapus"},   {Pulihkan, "Pulihkan"},
                 {Impor, "Impor"},   {PulihCadangan, "Pulihkan dari Cadangan"}};
    for (const auto &n : names)
        if (aksi == QLatin1String(n.aksi))
            return QString::fromUtf8(n.text);
    return aksi;
}

} // namespace Riwayat
