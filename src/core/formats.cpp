#include "formats.h"
#include "error.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace Formats {

namespace {
// Our own grouping: some locales leave out the separator for four-digit
// numbers, and a register of money wants it everywhere.
QString grouped(double value, bool zeroAsEmpty)
{
    const double rounded = std::round(value); // halves away from zero
    if (rounded == 0)
        return zeroAsEmpty ? QString() : QStringLiteral("0");
    const QLocale locale = QLocale::system();
    // Whole numbers this small are exact in 64 bits, and integers print many
    // times faster than doubles.
    const double magnitude = std::fabs(rounded);
    const QString digits =
        magnitude < 9e15 ? QString::number(qint64(magnitude)) : QString::number(magnitude, 'f', 0);
    const QString sep = locale.groupSeparator();
    QString out;
    out.reserve(digits.size() + digits.size() / 3 * sep.size() + 1);
    if (rounded < 0)
        out += locale.negativeSign();
    const int lead = digits.size() % 3;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0)
            out += sep;
        out += digits.at(i);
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

void appendNumber(QString &out, int value, int width)
{
    const QString digits = QString::number(value);
    for (int pad = width - int(digits.size()); pad > 0; --pad)
        out += u'0';
    out += digits;
}
} // namespace

QString tanggal(const QDate &date)
{
    // QLocale reads the pattern anew for every date, and a list formats one
    // per row; the common numeric pattern is spelt out here instead.
    static const QStringList parts = numericDateParts();
    if (parts.isEmpty() || !date.isValid() || date.year() < 1 || date.year() > 9999)
        return QLocale::system().toString(date, shortDateFormat());
    QString out;
    out.reserve(10);
    for (const QString &part : parts) {
        switch (part.at(0).unicode()) {
        case u'd':
            appendNumber(out, date.day(), int(part.size()));
            break;
        case u'M':
            appendNumber(out, date.month(), int(part.size()));
            break;
        case u'y':
            appendNumber(out, date.year(), 4);
            break;
        default:
            out += part;
        }
    }
    return out;
}

QDate parseTanggal(const QString &text)
{
    const QDate date = QLocale::system().toDate(text.trimmed(), shortDateFormat());
    if (!date.isValid())
        throw korvat::Error(QStringLiteral("\"%1\" bukan tanggal yang sah").arg(text));
    return date;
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

} // namespace Formats
