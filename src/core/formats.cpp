#include "formats.h"
#include "error.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Formats {

namespace {
// The locale's signs, looked up once: a list formats hundreds of thousands of
// amounts, and QLocale::system() costs more than the formatting itself.
struct Signs
{
    QString group = QLocale::system().groupSeparator();
    QString minus = QLocale::system().negativeSign();
};
const Signs &signs()
{
    static const Signs s;
    return s;
}

// Our own grouping: some locales leave out the separator for four-digit
// numbers, and a register of money wants it everywhere.
QString grouped(double value, bool zeroAsEmpty)
{
    const double rounded = std::round(value); // halves away from zero
    if (rounded == 0)
        return zeroAsEmpty ? QString() : QStringLiteral("0");
    const Signs &locale = signs();
    const double magnitude = std::fabs(rounded);
    // Whole numbers this small are exact in 64 bits, and integers print many
    // times faster than doubles.
    char16_t digits[24];
    int count = 0;
    QString wide;
    if (magnitude < 9e15) {
        char16_t reversed[24];
        for (quint64 rest = quint64(magnitude); rest; rest /= 10)
            reversed[count++] = char16_t(u'0' + rest % 10);
        for (int i = 0; i < count; ++i)
            digits[i] = reversed[count - 1 - i];
    } else {
        wide = QString::number(magnitude, 'f', 0);
    }
    const QStringView text = wide.isNull() ? QStringView(digits, count) : QStringView(wide);
    QString out(text.size() + (text.size() - 1) / 3 * locale.group.size() +
                    (rounded < 0 ? locale.minus.size() : 0),
                Qt::Uninitialized);
    QChar *at = out.data();
    auto put = [&at](QStringView piece) {
        for (const QChar c : piece)
            *at++ = c;
    };
    if (rounded < 0)
        put(locale.minus);
    const qsizetype lead = text.size() % 3;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            put(locale.group);
        *at++ = text[i];
    }
    return out;
}
} // namespace

QString harga(double value)
{
    return grouped(value, true);
}
QString nilai(double value)
{
    return grouped(value, false);
}

QString shortDateFormat()
{
    static const QString format = [] {
        QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
        // Any run of y that is not already four long becomes yyyy.
        static const QRegularExpression years(QStringLiteral("y+"));
        QString out;
        int last = 0;
        for (auto it = years.globalMatch(f); it.hasNext();) {
            const auto m = it.next();
            out += f.mid(last, m.capturedStart() - last);
            out += QStringLiteral("yyyy");
            last = m.capturedEnd();
        }
        out += f.mid(last);
        return out;
    }();
    return format;
}

namespace {
// The short date format as fields and separators, when it holds nothing but
// numeric day, month and four-digit year fields and the locale writes ASCII
// digits; empty otherwise. A field is its letter repeated ("dd"), anything
// else a separator.
QStringList numericDateParts()
{
    const QString format = shortDateFormat();
    if (QLocale::system().zeroDigit() != QLatin1String("0"))
        return {};
    QStringList parts;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        int end = i;
        while (end < format.size() && format.at(end) == c)
            ++end;
        const QString run = format.mid(i, end - i);
        if (c == u'd' || c == u'M') {
            if (run.size() > 2)
                return {}; // day or month spelt out
        } else if (c == u'y') {
            if (run.size() != 4)
                return {};
        } else if (c.isLetter() || c == u'\'') {
            return {};
        }
        parts << run;
        i = end;
    }
    return parts;
}

// value in at least width digits (value >= 0); returns the end.
QChar *putNumber(QChar *at, int value, int width)
{
    char16_t reversed[12];
    int count = 0;
    do {
        reversed[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value);
    for (int pad = width - count; pad > 0; --pad)
        *at++ = u'0';
    while (count)
        *at++ = reversed[--count];
    return at;
}
} // namespace

QString tanggal(const QDate &date)
{
    // QLocale reads the pattern anew for every date, and a list formats one
    // per row; the common numeric pattern is spelt out here instead.
    static const QStringList parts = numericDateParts();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day); // one calendar conversion, not one per field
    if (parts.isEmpty() || !date.isValid() || year < 1 || year > 9999)
        return QLocale::system().toString(date, shortDateFormat());
    static const qsizetype length = [] {
        qsizetype n = 0;
        for (const QString &part : parts)
            n += part.at(0) == u'y'                         ? 4
                 : part.at(0) == u'd' || part.at(0) == u'M' ? std::max<qsizetype>(part.size(), 2)
                                                            : part.size();
        return n;
    }();
    QString out(length, Qt::Uninitialized);
    QChar *at = out.data();
    for (const QString &part : parts) {
        switch (part.at(0).unicode()) {
        case u'd':
            at = putNumber(at, day, int(part.size()));
            break;
        case u'M':
            at = putNumber(at, month, int(part.size()));
            break;
        case u'y':
            at = putNumber(at, year, 4);
            break;
        default:
            for (const QChar c : part)
                *at++ = c;
        }
    }
    if (at != out.constData() + out.size()) // a one-letter day or month
        out.truncate(at - out.constData());
    return out;
}

QDate tanggalAwal()
{
    return QDate(1900, 1, 1);
}

QDate tanggalAkhir()
{
    return QDate(9999, 12, 31);
}

bool dalamRentang(const QDate &date)
{
    return date.isValid() && date >= tanggalAwal() && date <= tanggalAkhir();
}

bool readTanggal(const QString &text, QDate *date)
{
    const QDate read = QLocale::system().toDate(text, shortDateFormat());
    // Written back the same, or the parser was lenient (one-digit days,
    // signed or short years) about a text the program would not write.
    if (!dalamRentang(read) || tanggal(read) != text)
        return false;
    *date = read;
    return true;
}

bool hargaDalamBatas(double value)
{
    return value >= 0 && value <= double(kHargaMaks) && value == std::floor(value);
}

QString bilanganBulat(double value)
{
    if (!std::isfinite(value))
        return {};
    const double whole = std::round(value);
    if (std::fabs(whole) < 9e18)
        return QString::number(qint64(whole));
    return QString::number(whole, 'f', 0);
}

bool readHarga(const QString &text, double *value)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    const double read = text.toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

namespace {
QString kata(quint64 n)
{
    static const char *const satuan[] = {"",        "satu",     "dua",     "tiga",
                                         "empat",   "lima",     "enam",    "tujuh",
                                         "delapan", "sembilan", "sepuluh", "sebelas"};
    auto dengan = [](const QString &head, quint64 rest) {
        return rest == 0 ? head : head + u' ' + kata(rest);
    };
    if (n < 12)
        return QString::fromLatin1(satuan[n]);
    if (n < 20)
        return kata(n - 10) + QStringLiteral(" belas");
    if (n < 100)
        return dengan(kata(n / 10) + QStringLiteral(" puluh"), n % 10);
    if (n < 200)
        return dengan(QStringLiteral("seratus"), n - 100);
    if (n < 1000)
        return dengan(kata(n / 100) + QStringLiteral(" ratus"), n % 100);
    if (n < 2000)
        return dengan(QStringLiteral("seribu"), n - 1000);
    static const struct
    {
        quint64 unit;
        const char *name;
    } groups[] = {{1'000'000'000'000ULL, " triliun"},
                  {1'000'000'000ULL, " miliar"},
                  {1'000'000ULL, " juta"},
                  {1'000ULL, " ribu"}};
    for (const auto &g : groups)
        if (n >= g.unit)
            return dengan(kata(n / g.unit) + QString::fromLatin1(g.name), n % g.unit);
    return {};
}
} // namespace

QString terbilang(qint64 value)
{
    if (value == 0)
        return QStringLiteral("nol");
    if (value < 0)
        return QStringLiteral("minus ") + kata(quint64(-(value + 1)) + 1);
    return kata(quint64(value));
}

} // namespace Formats
