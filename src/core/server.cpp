// What the program knows of server registers whichever engines the build has.
#include "server.h"
#include "serverregister.h"

#include "datamodule.h"

#include "engine.h"
#include "error.h"
#include "schema.h"

#include <QRegularExpression>

namespace korvat {

bool isServerName(const QString &name)
{
    if (name.startsWith(QLatin1String("postgresql://")) ||
        name.startsWith(QLatin1String("postgres://")))
        return true;
    // libpq's key=value form: "service=kantor", "host=kantor dbname=aset".
    static const QRegularExpression keyValue(QStringLiteral("^\\s*[a-z_]+\\s*="));
    return keyValue.match(name).hasMatch();
}

// korvat_pembaca and korvat_petugas are the read-only and read-write group roles that
// siapkanServer sets up, so the message tells the clerk which role to ask for.
QString hanyaBaca(const QString &clerk, const QString &where)
{
    return QStringLiteral("Petugas \"%1\" hanya boleh membaca register \"%2\" (anggota "
                          "korvat_pembaca), sehingga perubahan tidak dapat disimpan. Mintalah "
                          "pengelola basis data memasukkan Anda ke korvat_petugas bila Anda perlu "
                          "mengubah data.")
        .arg(clerk, where);
}

namespace {

// Rows, and the sum of harga where the table has one, as text that compares
// exactly: the sum in the shortest text of its double.
QString tally(Engine &db, const char *table)
{
    // The table's columns are read first, so a table without harga is only counted. The sum is
    // printed with two decimals, which means sums that differ by less than half a hundredth
    // produce the same text.
    const bool harga = db.columns(table).contains(QLatin1String("harga"));
    const QByteArray sql = QStringLiteral("select count(*)%1 from \"%2\"")
                               .arg(harga ? QStringLiteral(", sum(harga)") : QString(),
                                    QLatin1String(table))
                               .toUtf8();
    auto st = db.prepare(std::string_view(sql.constData(), size_t(sql.size())));
    // An aggregate without group by always yields one row, so step's result is not checked.
    st->step();
    QString out = QString::number(st->columnInt64(0));
    if (harga)
        out += QStringLiteral(" baris, jumlah harga ") +
               QString::number(st->columnDouble(1), 'f', 2);
    else
        out += QStringLiteral(" baris");
    return out;
}

} // namespace

void pindahkanKeServer(Engine &source, Engine &target, const std::function<void(int, int)> &progress)
{
    if (!target.isServer() || source.isServer())
        throw Error(QStringLiteral("Pemindahan hanya dari register berkas ke register server"));
    // A read-only login is refused with the clerk's own message, before any transaction opens.
    if (target.readOnly())
        throw Error(hanyaBaca(target.clerk(), target.location()));
    // The emptiness check, the copy and the tally all run in this one write transaction on target,
    // so a refusal at any step leaves the server unchanged.
    target.beginWrite();
    try {
        for (int t = 0; t < Schema::TableCount; ++t) {
            const char *table = Schema::name(Schema::Table(t));
            // A table missing on the server holds nothing, so it is skipped. One row in any table
            // that exists refuses the whole move.
            if (!target.tableExists(table))
                continue;
            auto any = target.prepare(
                QStringLiteral("select 1 from \"%1\" limit 1").arg(QLatin1String(table)).toUtf8().constData());
            if (any->step())
                throw Error(QStringLiteral("Register di server \"%1\" tidak kosong (tabel %2 "
                                           "berisi data); pindahkan hanya ke register yang baru "
                                           "disiapkan")
                                .arg(target.location(), QLatin1String(table)));
        }
        // Progress is reported in two stages: 0 of 2 before the copy, 1 of 2 after it, and 2 of 2
        // only once the commit has succeeded.
        if (progress)
            progress(0, 2);
        copyRows(source, target);
        if (progress)
            progress(1, 2);
        // Each table the file has is tallied on both sides. The server's tally runs inside the
        // open transaction and so sees the rows just copied. Any difference throws and rolls the
        // copy back.
        for (int t = 0; t < Schema::TableCount; ++t) {
            const char *table = Schema::name(Schema::Table(t));
            if (!source.tableExists(table))
                continue;
            const QString from = tally(source, table);
            const QString to = tally(target, table);
            if (from != to)
                throw Error(QStringLiteral("Pemindahan dibatalkan: tabel %1 berisi %2 di berkas "
                                           "tetapi %3 di server")
                                .arg(QLatin1String(table), from, to));
        }
        target.commit();
    } catch (...) {
        try {
            target.rollback();
        } catch (...) {
        }
        throw;
    }
    if (progress)
        progress(2, 2);
}

} // namespace korvat

bool ServerRegister::isServerName(const QString &name)
{
    return korvat::isServerName(name);
}

QString ServerRegister::label(const QString &name)
{
    return korvat::serverLabel(name);
}

QString ServerRegister::withoutPassword(const QString &name)
{
    return korvat::withoutPassword(name);
}

QString ServerRegister::siapkan(const QString &name)
{
    try {
        // Errors from opening or from preparing are wrapped with the server label, not the raw
        // name.
        auto db = korvat::openServer(name);
        return korvat::siapkanServer(*db);
    } catch (const korvat::Error &e) {
        throw korvat::Error(QStringLiteral("Register di server \"%1\" tidak dapat disiapkan: %2")
                                .arg(korvat::serverLabel(name), e.message()));
    }
}

void ServerRegister::pindahkan(TdmAset &dm, const QString &name)
{
    // The aset query is closed before the copy and is not reopened here.
    dm.quAset.Close();
    korvat::Engine &file = dm.database();
    try {
        auto server = korvat::openServer(name);
        // A server without aset has not been prepared. It is refused with the menu step to run,
        // before any copy starts.
        if (!server->tableExists("aset"))
            throw korvat::Error(QStringLiteral("register di server belum disiapkan; jalankan "
                                               "File > Siapkan Register di Server dahulu"));
        korvat::pindahkanKeServer(file, *server);
    } catch (const korvat::Error &e) {
        throw korvat::Error(QStringLiteral("Register tidak dapat dipindahkan ke \"%1\": %2")
                                .arg(korvat::serverLabel(name), e.message()));
    }
}
