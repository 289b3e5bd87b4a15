/*
 * Saves prepared reports to a versioned binary file and loads them back, checking every value.
 * saveToFile() writes a header of magic, version and page count inside an AtomicFile writer that
 * is committed only after the last page. After the header it writes each page's size, styles and
 * items through the QDataStream operators defined here. loadFromFile() opens the file and hands it
 * to SavedReportReader, which reads the same layout in the same order. The reader throws
 * korvat::Error naming the file and the page at the first bad value. Loaded pages are kept in
 * memory as StoredPages behind the PageSource interface.
 */
#include "preparedreport.h"

#include "core/atomicfile.h"
#include "core/error.h"

#include <QDataStream>
#include <QFile>

#include <cmath>

namespace {

constexpr quint32 Magic = 0x4b525054; // "KRPT"
constexpr quint16 Version = 1;

} // namespace

// Global so that QList's stream operators find them.
static QDataStream &operator<<(QDataStream &out, const ReportStyle &s);
static QDataStream &operator<<(QDataStream &out, const ReportItem &i);

namespace {

// Holds a fixed list of pages in memory; page() uses at(), so the index must lie in
// 0..pageCount()-1.
class StoredPages : public PageSource
{
public:
    explicit StoredPages(QList<PreparedPage> pages) : m_pages(std::move(pages)) {}
    int pageCount() const override { return int(m_pages.size()); }
    PreparedPage page(int index) const override { return m_pages.at(index); }

private:
    QList<PreparedPage> m_pages;
};

} // namespace

static QDataStream &operator<<(QDataStream &out, const ReportStyle &s)
{
    // The field order here is the file format: readStyle() reads the same fields in the same
    // order, with align and frame stored as qint32 flag values.
    return out << s.fontFamily << s.fontSize << s.bold << s.italic << s.color
               << qint32(s.align.toInt()) << qint32(s.frame.toInt()) << s.frameWidth << s.fill
               << s.wrap;
}

static QDataStream &operator<<(QDataStream &out, const ReportItem &i)
{
    return out << quint8(i.kind) << qint32(i.style) << i.rect << i.name << i.text;
}

namespace {

[[noreturn]] void fileError(const QString &text)
{
    throw korvat::Error(text);
}

} // namespace

QString PreparedPage::dump() const
{
    QString out;
    for (const ReportItem &i : items) {
        // Lengths are multiplied by ten and rounded, so a rect at x 12.34 mm dumps as 123; lines
        // and boxes show "-" and "#" in place of their text.
        out += QStringLiteral("%1 %2 %3 %4 %5 |%6|\n")
                   .arg(i.name)
                   .arg(qRound(i.rect.x() * 10))
                   .arg(qRound(i.rect.y() * 10))
                   .arg(qRound(i.rect.width() * 10))
                   .arg(qRound(i.rect.height() * 10))
                   .arg(i.kind == ObjectKind::Line  ? QStringLiteral("-")
                        : i.kind == ObjectKind::Box ? QStringLiteral("#")
                                                    : i.text);
    }
    return out;
}

// A default report gets an empty page list as its source, so it has zero pages rather than no
// source at all.
PreparedReport::PreparedReport() : m_source(std::make_shared<StoredPages>(QList<PreparedPage>())) {}

PreparedReport::PreparedReport(std::shared_ptr<const PageSource> source)
    : m_source(std::move(source))
{}

PreparedReport PreparedReport::fromPages(QList<PreparedPage> pages)
{
    return PreparedReport(std::make_shared<StoredPages>(std::move(pages)));
}

bool PreparedReport::saveToFile(const QString &fileName, const ReportProgress &progress) const
{
    try {
        AtomicFile::Writer file(fileName);
        QDataStream out(&file.device());
        // The stream version is fixed so the bytes do not depend on the Qt version in use; the
        // reader sets the same version.
        out.setVersion(QDataStream::Qt_6_0);
        const int count = pageCount();
        out << Magic << Version << qint32(count);
        for (int p = 0; p < count; ++p) {
            // progress is called with (pages done, total) before each page, so a three-page save
            // calls it with 0, 1 and 2 of 3.
            if (progress && !progress(p, count))
                return false; // the writer drops the partial file
            const PreparedPage page = this->page(p);
            out << page.size << page.styles << page.items;
        }
        file.commit();
    } catch (const AtomicFile::Failure &e) {
        fileError(QStringLiteral("Laporan tidak dapat disimpan ke \"%1\": %2")
                      .arg(fileName, e.reason()));
    }
    return true;
}

namespace {

// Reads what saveToFile wrote and checks every value before it is used: a
// crafted or damaged file must not make the preview allocate gigabytes, spend
// minutes on one page or hold an enum value outside its set.
class SavedReportReader
{
public:
    SavedReportReader(const QString &fileName, QIODevice *device)
        : m_fileName(fileName), m_device(device), m_in(device)
    {
        m_in.setVersion(QDataStream::Qt_6_0);
    }

    // The report, or nothing when progress asked to stop.
    std::optional<PreparedReport> read(const ReportProgress &progress)
    {
        quint32 magic = 0;
        quint16 version = 0;
        qint32 count = 0;
        m_in >> magic >> version >> count;
        // The header fields are all checked together after reading; a file too short for them
        // leaves the stream status non-Ok and also fails here.
        if (magic != Magic || version != Version || count < 0 || m_in.status() != QDataStream::Ok)
            fileError(QStringLiteral("\"%1\" bukan berkas laporan KORVAT.").arg(m_fileName));
        QList<PreparedPage> pages;
        for (qint32 p = 0; p < count; ++p) {
            if (progress && !progress(p, count))
                return std::nullopt;
            // m_page is one-based so that errors name pages as a user counts them; it stays 0
            // while the header is read, and fail() then names no page.
            m_page = p + 1;
            pages.append(readPage());
        }
        return PreparedReport::fromPages(std::move(pages));
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        const QString where = m_page > 0 ? QStringLiteral(" (halaman %1)").arg(m_page) : QString();
        fileError(
            QStringLiteral("Berkas laporan \"%1\" rusak%2: %3.").arg(m_fileName, where, what));
    }

    void check()
    {
        if (m_in.status() != QDataStream::Ok)
            fail(QStringLiteral("data terpotong atau tidak terbaca"));
    }

    double number(double value, double min, double max, const QString &what)
    {
        check();
        // isfinite is needed because NaN would pass both range comparisons, as every comparison
        // with NaN is false.
        if (!std::isfinite(value) || value < min || value > max)
            fail(
                QStringLiteral("%1 %2 di luar batas %3 sampai %4")
                    .arg(what, QString::number(value), QString::number(min), QString::number(max)));
        return value;
    }

    // A list count from the file; each element takes at least a byte, so a
    // count beyond the bytes left is damage, not a reason to allocate.
    quint32 count(const QString &what)
    {
        quint32 n = 0;
        m_in >> n;
        check();
        // With 40 bytes left, for example, a count of 1000 fails at once instead of looping a
        // thousand times over a truncated stream.
        if (n > quint64(m_device->bytesAvailable()))
            fail(QStringLiteral("jumlah %1 (%2) melebihi isi berkas").arg(what).arg(n));
        return n;
    }

    QColor color(const QString &what)
    {
        // QColor's own reader takes any colour kind as its enum; check it first.
        qint8 kind = 0;
        // The kind byte is followed by five 16-bit parts, the layout in which QColor is streamed.
        quint16 parts[5] = {};
        m_in >> kind;
        for (quint16 &part : parts)
            m_in >> part;
        check();
        if (kind < qint8(QColor::Invalid) || kind > qint8(QColor::ExtendedRgb))
            fail(QStringLiteral("jenis warna %1 untuk %2 tidak dikenal").arg(kind).arg(what));
        // The checked bytes are written back into a private buffer with the same stream version
        // and read by QColor's own operator, so the colour is built exactly as Qt reads one.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(m_in.version());
        out << kind;
        for (quint16 part : parts)
            out << part;
        QDataStream back(bytes);
        back.setVersion(m_in.version());
        QColor c;
        back >> c;
        return c;
    }

    PreparedPage readPage()
    {
        PreparedPage page;
        QSizeF size;
        m_in >> size;
        // Width and height must each lie between 1 and MaxPaperSide millimetres, and these bounds
        // later limit every item's position.
        const double width = number(size.width(), 1, MaxPaperSide, QStringLiteral("lebar halaman"));
        page.size =
            QSizeF(width, number(size.height(), 1, MaxPaperSide, QStringLiteral("tinggi halaman")));
        const quint32 styles = count(QStringLiteral("gaya"));
        for (quint32 i = 0; i < styles; ++i)
            page.styles.append(readStyle());
        const quint32 items = count(QStringLiteral("objek"));
        for (quint32 i = 0; i < items; ++i)
            page.items.append(readItem(page));
        return page;
    }

    ReportStyle readStyle()
    {
        ReportStyle s;
        double fontSize = 0, frameWidth = 0;
        qint32 align = 0, frame = 0;
        m_in >> s.fontFamily >> fontSize >> s.bold >> s.italic;
        s.fontSize = number(fontSize, MinFontSize, MaxFontSize, QStringLiteral("ukuran huruf"));
        s.color = color(QStringLiteral("teks"));
        m_in >> align >> frame >> frameWidth;
        check();
        const int alignments = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
        if ((align & ~alignments) != 0)
            fail(QStringLiteral("perataan %1 tidak dikenal").arg(align));
        const int edges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
        if ((frame & ~edges) != 0)
            fail(QStringLiteral("sisi bingkai %1 tidak dikenal").arg(frame));
        s.align = Qt::Alignment(align);
        s.frame = Qt::Edges(frame);
        s.frameWidth = number(frameWidth, 0, MaxPen, QStringLiteral("tebal garis"));
        s.fill = color(QStringLiteral("latar"));
        m_in >> s.wrap;
        check();
        return s;
    }

    ReportItem readItem(const PreparedPage &page)
    {
        ReportItem item;
        quint8 kind = 0;
        qint32 style = 0;
        QRectF r;
        m_in >> kind >> style >> r >> item.name >> item.text;
        check();
        if (kind != quint8(ObjectKind::Text) && kind != quint8(ObjectKind::Line) &&
            kind != quint8(ObjectKind::Box))
            fail(QStringLiteral("jenis objek %1 tidak dikenal").arg(kind));
        item.kind = ObjectKind(kind);
        // style must index one of this page's styles; with 3 styles, for example, only 0, 1 and 2
        // pass.
        if (style < 0 || style >= page.styles.size())
            fail(QStringLiteral("objek \"%1\" memakai gaya %2 yang tidak ada")
                     .arg(item.name)
                     .arg(style));
        item.style = style;
        // Every object lies on its page.
        constexpr double Slack = 1e-3;
        const QString what = QStringLiteral("posisi objek \"%1\"").arg(item.name);
        // x and y must lie within the page, and width and height are then bounded by the room left
        // after them: on a 210 mm wide page, an item at x 200 may be at most 10.001 mm wide.
        const double x = number(r.x(), 0, page.size.width(), what);
        const double y = number(r.y(), 0, page.size.height(), what);
        const double w = number(r.width(), 0, page.size.width() - x + Slack,
                                QStringLiteral("lebar objek \"%1\"").arg(item.name));
        const double h = number(r.height(), 0, page.size.height() - y + Slack,
                                QStringLiteral("tinggi objek \"%1\"").arg(item.name));
        item.rect = QRectF(x, y, w, h);
        return item;
    }

    QString m_fileName;
    QIODevice *m_device;
    QDataStream m_in;
    int m_page = 0;
};

} // namespace

PreparedReport PreparedReport::loadFromFile(const QString &fileName)
{
    // With no progress callback the read cannot be cancelled, so the optional always holds a
    // report here; errors still throw.
    return *loadFromFile(fileName, {});
}

std::optional<PreparedReport> PreparedReport::loadFromFile(const QString &fileName,
                                                           const ReportProgress &progress)
{
    QFile file(fileName);
    // Opening is checked here because the reader only sees a device; a failure is reported with
    // the file's own error text.
    if (!file.open(QIODevice::ReadOnly))
        fileError(QStringLiteral("Laporan \"%1\" tidak dapat dibuka: %2")
                      .arg(fileName, file.errorString()));
    return SavedReportReader(fileName, &file).read(progress);
}
