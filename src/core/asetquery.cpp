/*
 * Builds the SQL text and its bound parameters for the asset list. composeAsetQuery escapes the
 * search text through likeEscaped, joins the search condition and the room condition with "and",
 * puts the status filter in front unless deleted rows are shown, and appends the clause from
 * sortClause. The three-argument form passes idruang 0, so it narrows by nothing.
 */
#include "asetquery.h"

namespace {
// SortBy::None, like any value not listed, returns empty text, so the statement gets no order
// clause.
QString sortClause(SortBy sort)
{
    switch (sort) {
    case SortBy::User:
        return QStringLiteral(" order by useraset ");
    case SortBy::NoAset:
        return QStringLiteral(" order by noaset ");
    case SortBy::TglPembelian:
        return QStringLiteral(" order by tglbeli ");
    case SortBy::NamaBarang:
        return QStringLiteral(" order by namaaset ");
    case SortBy::Harga:
        return QStringLiteral(" order by harga ");
    case SortBy::None:
        break;
    }
    return {};
}

// The search text as a LIKE pattern body with our escape character.
QString likeEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    // A backslash goes before each backslash, percent or underscore, matching the escape '\\' in
    // the statement; "50%_a" becomes "50\%\_a".
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}
} // namespace

AsetQuery composeAsetQuery(const QString &search, SortBy sort, bool showDeleted)
{
    return composeAsetQuery(search, sort, showDeleted, 0);
}

AsetQuery composeAsetQuery(const QString &search, SortBy sort, bool showDeleted, qint64 idruang)
{
    AsetQuery q;
    QString condition;
    if (!search.isEmpty()) {
        const QString t = likeEscaped(search);
        condition = QStringLiteral(" ( noaset like ? escape '\\' or "
                                   "   useraset like ? escape '\\' or "
                                   "   namaaset like ? escape '\\' or "
                                   "   noserial like ? escape '\\' ) ");
        // The parameters follow the placeholder order: noaset and noserial get t + "%" (begins
        // with), useraset and namaaset get "%" + t + "%" (contains); search "AB" gives "AB%",
        // "%AB%", "%AB%", "AB%".
        q.params = {t + u'%', u'%' + t + u'%', u'%' + t + u'%', t + u'%'};
    }
    if (idruang != 0) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" and ");
        // A negative idruang adds a condition that is never true and binds no parameter, so no
        // rows come back.
        if (idruang < 0) {
            condition += QStringLiteral(" 0 = 1 ");
        } else {
            condition += QStringLiteral(" noidx in (select noidx from asetlokasi where idruang = ?) ");
            // Appended after the four search parameters, as its placeholder comes after theirs in
            // the text.
            q.params.append(idruang);
        }
    }
    if (showDeleted)
        q.sql = condition.isEmpty() ? QStringLiteral("select * from aset ")
                                    : QStringLiteral("select * from aset where ") + condition;
    else
        q.sql = condition.isEmpty()
                    ? QStringLiteral("select * from aset where status='1' ")
                    : QStringLiteral("select * from aset where status='1'  and ") + condition;
    q.sql += sortClause(sort);
    return q;
}
