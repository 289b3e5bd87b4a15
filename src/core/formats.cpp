#include "formats.h"

#include <QLocale>
#include <QRegularExpression>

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
    const QString digits = QString::number(std::fabs(rounded), 'f', 0);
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

QString tanggal(const QDate &date)
{
    return QLocale::system().toString(date, shortDateFormat());
}

QDate parseTanggal(const QString &text)
{
    const QDate date = QLocale::system().toDate(text.trimmed(), shortDateFormat());
    if (!date.isValid())
        throw std::runtime_error(
            QStringLiteral("\"%1\" bukan tanggal yang sah").arg(text).toStdString());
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
