// Preparing a register on a PostgreSQL server: tables, rights and roles.
#include "engine.h"
#include "error.h"
#include "schema.h"
#include "server.h"

namespace korvat {

namespace {

bool roleExists(Engine &db, const char *role)
{
    auto st = db.prepare("select 1 from pg_roles where rolname = ?");
    st->bindText(1, role);
    return st->step();
}

bool mayCreateRoles(Engine &db)
{
    auto st = db.prepare("select rolcreaterole or rolsuper from pg_roles where rolname = current_user");
    return st->step() && st->columnInt64(0) == 1;
}

bool granted(Engine &db, const char *query)
{
    auto st = db.prepare(query);
    return st->step() && st->columnInt64(0) == 1;
}

QString quotedName(Engine &db, const char *query)
{
    auto st = db.prepare(query);
    st->step();
    int length = 0;
    const char *text = st->columnText(0, &length);
    return QString::fromUtf8(text, length);
}

} // namespace

QString siapkanServer(Engine &db)
{
    QStringList admin;
    Transaction trx(db);
    Schema::siapkan(db);
    const bool petugas = roleExists(db, "korvat_petugas");
    const bool pembaca = roleExists(db, "korvat_pembaca");
    if ((!petugas || !pembaca) && !mayCreateRoles(db)) {
        // The grants wait for the roles: the administrator makes them, then
        // the owner runs this again.
        if (!petugas)
            admin << QStringLiteral("CREATE ROLE korvat_petugas NOLOGIN;");
        if (!pembaca)
            admin << QStringLiteral("CREATE ROLE korvat_pembaca NOLOGIN;");
        trx.commit();
        return QStringLiteral("Tabel register sudah dibuat. Peran korvat_petugas dan "
                              "korvat_pembaca belum ada dan Anda tidak boleh membuatnya: "
                              "mintalah pengelola basis data menjalankan\n\n%1\n\nlalu jalankan "
                              "Siapkan Register di Server sekali lagi.")
            .arg(admin.join(u'\n'));
    }
    if (!petugas)
        db.exec("CREATE ROLE korvat_petugas NOLOGIN");
    if (!pembaca)
        db.exec("CREATE ROLE korvat_pembaca NOLOGIN");
    const QString schema = quotedName(db, "select quote_ident(current_schema())");
    const QString database = quotedName(db, "select quote_ident(current_database())");
    QStringList grants;
    // Most servers give every role these already; granting them again needs
    // rights (over schema public before version 15) an owner may lack.
    if (!granted(db, "select has_database_privilege('korvat_pembaca', current_database(), "
                     "'CONNECT') and has_database_privilege('korvat_petugas', "
                     "current_database(), 'CONNECT')"))
        grants << QStringLiteral("GRANT CONNECT ON DATABASE %1 TO korvat_petugas, korvat_pembaca")
                      .arg(database);
    if (!granted(db, "select has_schema_privilege('korvat_pembaca', current_schema(), 'USAGE') "
                     "and has_schema_privilege('korvat_petugas', current_schema(), 'USAGE')"))
        grants << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO korvat_petugas, korvat_pembaca")
                      .arg(schema);
    grants << QStringLiteral("GRANT SELECT ON korvat_versi TO korvat_petugas, korvat_pembaca")
           << QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO "
                             "korvat_petugas")
                  .arg(schema);
    for (int t = 0; t < Schema::TableCount; ++t) {
        const QLatin1String table(Schema::name(Schema::Table(t)));
        grants << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO korvat_petugas")
                      .arg(table)
               << QStringLiteral("GRANT SELECT ON %1 TO korvat_pembaca").arg(table)
               << QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %1 FROM "
                                 "korvat_pembaca")
                      .arg(table);
    }
    for (const QString &grant : grants)
        db.exec(grant.toUtf8().constData());
    trx.commit();
    return QStringLiteral(
        "Register di server \"%1\" sudah siap. Untuk setiap petugas, pengelola basis data "
        "menjalankan (ganti ani dengan nama petugas):\n\n"
        "CREATE ROLE ani LOGIN IN ROLE korvat_petugas;   -- boleh membaca dan mengubah\n"
        "CREATE ROLE ani LOGIN IN ROLE korvat_pembaca;   -- hanya boleh membaca\n"
        "\\password ani\n\n"
        "Kata sandinya diberikan lewat \\password di psql, bukan di perintah, dan tidak pernah "
        "disimpan oleh KORVAT.")
        .arg(db.location());
}

} // namespace korvat
