// Row copies between engines: a server register written to a backup file,
// a backup or a file register brought onto a server.
#include "engine.h"
#include "error.h"
#include "schema.h"

namespace korvat {

// Builds one insert with a "?" per column, then for each row the source statement yields binds
// source column c to parameter c + 1 by its stored type, so integers, floats and nulls keep their
// type. It returns the number of rows inserted, and it relies on the source selecting exactly
// these columns in this order.
qint64 Engine::appendRows(const char *table, const QStringList &columns, Statement &source)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("insert into \"%1\" (\"%2\") values (%3)")
                               .arg(QLatin1String(table), columns.join(QStringLiteral("\", \"")),
                                    marks.join(QStringLiteral(", ")))
                               .toUtf8();
    auto insert = prepare(std::string_view(sql.constData(), size_t(sql.size())));
    qint64 rows = 0;
    while (source.step()) {
        // Clears the previous step so the same insert can take the next row's values.
        insert->reset();
        for (int c = 0; c < columns.size(); ++c) {
            switch (source.columnType(c)) {
            case ValueType::Null:
                insert->bindNull(c + 1);
                break;
            case ValueType::Integer:
                insert->bindInt64(c + 1, source.columnInt64(c));
                break;
            case ValueType::Float:
                insert->bindDouble(c + 1, source.columnDouble(c));
                break;
            // Any value that is not null, integer or float is read and bound as text, with its
            // length.
            default: {
                int length = 0;
                const char *text = source.columnText(c, &length);
                insert->bindText(c + 1, std::string_view(text, size_t(length)));
            }
            }
        }
        insert->step();
        ++rows;
    }
    return rows;
}

// For each of our tables that the source has, the table is made in target and copied through the
// columns both sides have. They are taken in target's order, and the select names them in that
// same order so appendRows' positional binding lines up. A table with no shared column is skipped.
void copyRows(Engine &source, Engine &target)
{
    for (int t = 0; t < Schema::TableCount; ++t) {
        const auto table = Schema::Table(t);
        const char *name = Schema::name(table);
        if (!source.tableExists(name))
            continue;
        Schema::ensure(target, table);
        const QStringList present = source.columns(name);
        QStringList columns;
        for (const QString &column : target.columns(name))
            if (present.contains(column))
                columns << column;
        if (columns.isEmpty())
            continue;
        const QByteArray select =
            QStringLiteral("select \"%1\" from \"%2\"")
                .arg(columns.join(QStringLiteral("\", \"")), QLatin1String(name))
                .toUtf8();
        try {
            auto rows = source.prepare(std::string_view(select.constData(), size_t(select.size())));
            target.appendRows(name, columns, *rows);
        } catch (const Error &e) {
            // The table name is added so a failure says which table stopped the copy.
            throw Error(QStringLiteral("baris tabel %1 tidak dapat disalin: %2")
                            .arg(QLatin1String(name), e.message()));
        }
    }
}

} // namespace korvat
