#include "escpos.h"

#include <limits>
#include <stdexcept>

namespace EscPos {

namespace {
const QByteArray kCentre("\x1b\x61\x01", 3);
const QByteArray kLeft("\x1b\x61\x00", 3);
const QByteArray kCrLf("\r\n", 2);

QByteArray command(const char (&prefix)[3], int number)
{
    // Printers take one byte here; larger numbers wrap, as they always have.
    return QByteArray(prefix, 2) + char(number & 0xff);
}
} // namespace

int toInt(const QString &text, const QString &field)
{
    bool ok = false;
    qlonglong value = 0;
    // QString::toLongLong would also accept surrounding blanks.
    if (!text.isEmpty() && !text.front().isSpace() && !text.back().isSpace())
        value = text.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw std::runtime_error(QStringLiteral("%1 \"%2\" bukan bilangan bulat yang sah.")
                                     .arg(field, text)
                                     .toStdString());
    return int(value);
}

void titleLine(const Sink &sink, const QString &title)
{
    if (title.isEmpty())
        return;
    sink(kCentre);
    sink(title.toUtf8() + kCrLf);
    sink(kLeft);
}

void barcodeBlock(const Sink &sink, const QString &symbology, const QString &code,
                  const QString &height, const QString &width)
{
    if (code.isEmpty())
        return;
    sink(kCentre);
    sink(command("\x1d\x68", toInt(height, QStringLiteral("Tinggi"))));
    if (!width.isEmpty() && width != QLatin1String("0"))
        sink(command("\x1d\x77", toInt(width, QStringLiteral("Lebar"))));
    sink(QByteArray("\x1d\x48\x32", 3));

    char system = 0;
    if (symbology == QLatin1String("code39"))
        system = 4;
    else if (symbology == QLatin1String("ean8"))
        system = 3;
    else if (symbology == QLatin1String("ean13"))
        system = 2;
    if (system) {
        sink(QByteArray("\x1d\x6b", 2) + system);
        sink(code.toUtf8());
    }
    sink(QByteArray(1, '\0'));
    sink(QByteArray(1, '\n'));
    sink(kLeft);
}

void spacingLines(const Sink &sink, const QString &spacing)
{
    const int lines = spacing.isEmpty() ? 0 : toInt(spacing, QStringLiteral("Spasi"));
    // 1 is the dialog's default and means no extra line, like 0.
    if (lines < 2)
        return;
    for (int i = 0; i < lines; ++i)
        sink(kCrLf);
}

void label(const Sink &sink, const QString &title, const QString &symbology, const QString &code,
           const QString &height, const QString &width, const QString &spacing)
{
    titleLine(sink, title);
    barcodeBlock(sink, symbology, code, height, width);
    spacingLines(sink, spacing);
}

QList<QByteArray> label(const QString &title, const QString &symbology, const QString &code,
                        const QString &height, const QString &width, const QString &spacing)
{
    QList<QByteArray> writes;
    label([&writes](const QByteArray &bytes) { writes.append(bytes); }, title, symbology, code,
          height, width, spacing);
    return writes;
}

} // namespace EscPos
