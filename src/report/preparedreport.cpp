#include "preparedreport.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace {

constexpr quint32 Magic = 0x4b525054; // "KRPT"
constexpr quint16 Version = 1;

} // namespace

// Global so that QList's stream operators find them.
static QDataStream &operator<<(QDataStream &out, const ReportStyle &s);
static QDataStream &operator>>(QDataStream &in, ReportStyle &s);
static QDataStream &operator<<(QDataStream &out, const ReportItem &i);
static QDataStream &operator>>(QDataStream &in, ReportItem &i);

namespace {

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
    return out << s.fontFamily << s.fontSize << s.bold << s.italic << s.color
               << qint32(s.align.toInt()) << qint32(s.frame.toInt()) << s.frameWidth << s.fill
               << s.wrap;
}

static QDataStream &operator>>(QDataStream &in, ReportStyle &s)
{
    qint32 align = 0, frame = 0;
    in >> s.fontFamily >> s.fontSize >> s.bold >> s.italic >> s.color >> align >> frame >>
        s.frameWidth >> s.fill >> s.wrap;
    s.align = Qt::Alignment(align);
    s.frame = Qt::Edges(frame);
    return in;
}

static QDataStream &operator<<(QDataStream &out, const ReportItem &i)
{
    return out << quint8(i.kind) << qint32(i.style) << i.rect << i.name << i.text;
}

static QDataStream &operator>>(QDataStream &in, ReportItem &i)
{
    quint8 kind = 0;
    qint32 style = 0;
    in >> kind >> style >> i.rect >> i.name >> i.text;
    i.kind = kind == quint8(ObjectKind::Line) ? ObjectKind::Line : ObjectKind::Text;
    i.style = style;
    return in;
}

namespace {

[[noreturn]] void fileError(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

QString PreparedPage::dump() const
{
    QString out;
    for (const ReportItem &i : items) {
        out += QStringLiteral("%1 %2 %3 %4 %5 |%6|\n")
                   .arg(i.name)
                   .arg(qRound(i.rect.x() * 10))
                   .arg(qRound(i.rect.y() * 10))
                   .arg(qRound(i.rect.width() * 10))
                   .arg(qRound(i.rect.height() * 10))
                   .arg(i.kind == ObjectKind::Line ? QStringLiteral("-") : i.text);
    }
    return out;
}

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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        fileError(QStringLiteral("Laporan tidak dapat disimpan ke \"%1\": %2")
                      .arg(fileName, file.errorString()));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    const int count = pageCount();
    out << Magic << Version << qint32(count);
    for (int p = 0; p < count; ++p) {
        if (progress && !progress(p, count))
            return false; // QSaveFile drops the partial file
        const PreparedPage page = this->page(p);
        out << page.size << page.styles << page.items;
    }
    if (out.status() != QDataStream::Ok || !file.commit())
        fileError(QStringLiteral("Laporan tidak dapat disimpan ke \"%1\": %2")
                      .arg(fileName, file.errorString()));
    return true;
}

PreparedReport PreparedReport::loadFromFile(const QString &fileName)
{
    return *loadFromFile(fileName, {});
}

std::optional<PreparedReport> PreparedReport::loadFromFile(const QString &fileName,
                                                           const ReportProgress &progress)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fileError(QStringLiteral("Laporan \"%1\" tidak dapat dibuka: %2")
                      .arg(fileName, file.errorString()));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 count = 0;
    in >> magic >> version >> count;
    if (magic != Magic || version != Version || count < 0 || in.status() != QDataStream::Ok)
        fileError(QStringLiteral("\"%1\" bukan berkas laporan KORVAT.").arg(fileName));
    QList<PreparedPage> pages;
    for (qint32 p = 0; p < count && in.status() == QDataStream::Ok; ++p) {
        if (progress && !progress(p, count))
            return std::nullopt;
        PreparedPage page;
        in >> page.size >> page.styles >> page.items;
        for (const ReportItem &item : std::as_const(page.items))
            if (item.style < 0 || item.style >= page.styles.size())
                in.setStatus(QDataStream::ReadCorruptData);
        pages.append(std::move(page));
    }
    if (in.status() != QDataStream::Ok)
        fileError(QStringLiteral("Berkas laporan \"%1\" rusak.").arg(fileName));
    return fromPages(std::move(pages));
}
