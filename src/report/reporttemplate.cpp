#include "reporttemplate.h"

#include "core/error.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QXmlStreamReader>

#include <cmath>

TemplateObject *TemplatePage::FindObject(const QString &name)
{
    for (TemplateBand &band : bands)
        for (TemplateObject &object : band.objects)
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return &object;
    return nullptr;
}

const TemplateBand *TemplatePage::band(BandType type) const
{
    for (const TemplateBand &b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

namespace {

[[noreturn]] void loadError(const QString &fileName, const QString &reason)
{
    throw korvat::Error(
        QStringLiteral("Error while loading report \"%1\":\n%2").arg(fileName, reason));
}

class Reader
{
public:
    Reader(const QString &fileName, QIODevice *device) : m_fileName(fileName), m_xml(device) {}

    ReportTemplate read()
    {
        ReportTemplate result;
        result.fileName = m_fileName;
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("no root element"));
        if (m_xml.name() != QLatin1String("korvat-report"))
            fail(QStringLiteral("root element must be <korvat-report>, not <%1>")
                     .arg(m_xml.name().toString()));
        checkAttributes({QStringLiteral("version")});
        if (const QString v = attr(QStringLiteral("version"));
            !v.isEmpty() && v != QLatin1String("1"))
            fail(QStringLiteral("unsupported template version %1").arg(v));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("page"))
                unexpected();
            result.pages.push_back(readPage());
        }
        if (m_xml.hasError())
            failXml();
        // Anything after the root element is malformed too.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            failXml();
        return result;
    }

private:
    [[noreturn]] void fail(const QString &what)
    {
        loadError(m_fileName, QStringLiteral("Line %1, column %2: %3")
                                  .arg(m_xml.lineNumber())
                                  .arg(m_xml.columnNumber())
                                  .arg(what));
    }

    // The XML reader's own words are English; the clerk reads what is wrong
    // and what to do, the reader's text after it for support.
    [[noreturn]] void failXml()
    {
        QString sentence;
        switch (m_xml.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            sentence = QStringLiteral("berkas terpotong sebelum akhir templat; salin lagi "
                                      "templat dari instalasi KORVAT");
            break;
        case QXmlStreamReader::NotWellFormedError:
            sentence = QStringLiteral("isi berkas bukan XML yang sah atau memuat entitas yang "
                                      "tidak diizinkan; perbaiki berkas atau salin lagi templat "
                                      "dari instalasi KORVAT");
            break;
        default:
            sentence = QStringLiteral("isi berkas tidak dapat dibaca sebagai templat; salin lagi "
                                      "templat dari instalasi KORVAT");
            break;
        }
        fail(QStringLiteral("%1 (%2)").arg(sentence, m_xml.errorString()));
    }

    [[noreturn]] void unexpected()
    {
        if (m_xml.hasError())
            failXml();
        fail(QStringLiteral("unexpected element <%1>").arg(m_xml.name().toString()));
    }

    QString attr(const QString &name) const
    {
        return m_xml.attributes().value(name).toString().trimmed();
    }

    // Unknown attributes are refused so that a typo does not go unnoticed.
    void checkAttributes(std::initializer_list<QString> known)
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            if (std::find(known.begin(), known.end(), a.name().toString()) == known.end())
                fail(QStringLiteral("unknown attribute \"%1\" of <%2>")
                         .arg(a.name().toString(), m_xml.name().toString()));
        }
    }

    // A number attribute within [min, max]. Anything else is refused: a typo
    // such as size="700" for 7.00 or a length of "inf" would otherwise make
    // every page take minutes or gigabytes to draw.
    double number(const QString &name, double fallback, double min, double max,
                  bool required = false)
    {
        const QString text = attr(name);
        if (text.isEmpty()) {
            if (required)
                fail(QStringLiteral("attribute \"%1\" is missing").arg(name));
            return fallback;
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(QStringLiteral("\"%1\" is no valid number for \"%2\"").arg(text, name));
        // The slack lets sums such as x="248.8" width="28.2" end on 277.
        constexpr double Slack = 1e-6;
        if (value < min - Slack || value > max + Slack)
            fail(QStringLiteral("\"%1\" = %2 lies outside %3 to %4")
                     .arg(name, text, QString::number(min), QString::number(max)));
        return value;
    }

    bool flag(const QString &name, bool fallback)
    {
        const QString text = attr(name).toLower();
        if (text.isEmpty())
            return fallback;
        if (text == QLatin1String("yes") || text == QLatin1String("true") ||
            text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("no") || text == QLatin1String("false") ||
            text == QLatin1String("0"))
            return false;
        fail(QStringLiteral("\"%1\" is no valid yes/no value for \"%2\"").arg(text, name));
    }

    QColor color(const QString &name, const QColor &fallback)
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" is no valid colour for \"%2\"").arg(text, name));
        return c;
    }

    TemplatePage readPage()
    {
        checkAttributes({QStringLiteral("name"), QStringLiteral("paper"), QStringLiteral("width"),
                         QStringLiteral("height"), QStringLiteral("orientation"),
                         QStringLiteral("margin-left"), QStringLiteral("margin-top"),
                         QStringLiteral("margin-right"), QStringLiteral("margin-bottom")});
        TemplatePage page;
        page.name = attr(QStringLiteral("name"));
        const QString paper = attr(QStringLiteral("paper")).toLower();
        QSizeF size;
        if (paper.isEmpty() || paper == QLatin1String("custom")) {
            const double width = number(QStringLiteral("width"), 0, 1, MaxPaperSide, true);
            size = QSizeF(width, number(QStringLiteral("height"), 0, 1, MaxPaperSide, true));
        } else {
            static const std::pair<const char *, QPageSize::PageSizeId> papers[] = {
                {"a3", QPageSize::A3},       {"a4", QPageSize::A4},
                {"a5", QPageSize::A5},       {"letter", QPageSize::Letter},
                {"legal", QPageSize::Legal}, {"folio", QPageSize::Folio},
                {"b5", QPageSize::B5}};
            for (const auto &p : papers)
                if (paper == QLatin1String(p.first))
                    size = QPageSize::size(p.second, QPageSize::Millimeter);
            if (size.isEmpty())
                fail(QStringLiteral("unknown paper \"%1\"").arg(paper));
        }
        const QString orientation = attr(QStringLiteral("orientation")).toLower();
        if (orientation == QLatin1String("landscape")) {
            if (size.width() < size.height())
                size.transpose();
        } else if (orientation == QLatin1String("portrait") || orientation.isEmpty()) {
            if (size.width() > size.height())
                size.transpose();
        } else {
            fail(QStringLiteral("unknown orientation \"%1\"").arg(orientation));
        }
        page.paperSize = size;
        // One by one, so that an error names the first attribute in the file.
        const double left = number(QStringLiteral("margin-left"), 10, 0, size.width());
        const double top = number(QStringLiteral("margin-top"), 10, 0, size.height());
        const double right = number(QStringLiteral("margin-right"), 10, 0, size.width());
        const double bottom = number(QStringLiteral("margin-bottom"), 10, 0, size.height());
        page.margins = QMarginsF(left, top, right, bottom);
        if (page.margins.left() + page.margins.right() >= size.width() ||
            page.margins.top() + page.margins.bottom() >= size.height())
            fail(QStringLiteral("the margins leave no room on the page"));
        m_room = QSizeF(size.width() - page.margins.left() - page.margins.right(),
                        size.height() - page.margins.top() - page.margins.bottom());

        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("band"))
                unexpected();
            TemplateBand band = readBand();
            if (page.band(band.type))
                fail(QStringLiteral("a page may hold only one band of each type"));
            page.bands.push_back(std::move(band));
        }
        if (m_xml.hasError())
            failXml();
        return page;
    }

    TemplateBand readBand()
    {
        checkAttributes(
            {QStringLiteral("type"), QStringLiteral("height"), QStringLiteral("first-page")});
        static const std::pair<const char *, BandType> types[] = {
            {"report-title", BandType::ReportTitle},     {"page-header", BandType::PageHeader},
            {"column-header", BandType::ColumnHeader},   {"master-data", BandType::MasterData},
            {"report-summary", BandType::ReportSummary}, {"page-footer", BandType::PageFooter}};
        TemplateBand band;
        const QString type = attr(QStringLiteral("type")).toLower();
        bool known = false;
        for (const auto &t : types)
            if (type == QLatin1String(t.first)) {
                band.type = t.second;
                known = true;
            }
        if (!known)
            fail(QStringLiteral("unknown band type \"%1\"").arg(type));
        band.height = number(QStringLiteral("height"), 0, 0, m_room.height(), true);
        if (band.type == BandType::MasterData && band.height <= 0)
            fail(QStringLiteral("the master data band needs a height"));
        band.onFirstPage = flag(QStringLiteral("first-page"), true);

        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("text"))
                band.objects.push_back(readObject(ObjectKind::Text, band.height));
            else if (m_xml.name() == QLatin1String("line"))
                band.objects.push_back(readObject(ObjectKind::Line, band.height));
            else
                unexpected();
        }
        if (m_xml.hasError())
            failXml();
        return band;
    }

    TemplateObject readObject(ObjectKind kind, double bandHeight)
    {
        if (kind == ObjectKind::Text)
            checkAttributes(
                {QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"),
                 QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("font"),
                 QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic"),
                 QStringLiteral("color"), QStringLiteral("align"), QStringLiteral("frame"),
                 QStringLiteral("frame-width"), QStringLiteral("fill"), QStringLiteral("wrap")});
        else
            checkAttributes({QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"),
                             QStringLiteral("width"), QStringLiteral("height"),
                             QStringLiteral("color"), QStringLiteral("pen")});
        TemplateObject object;
        object.kind = kind;
        object.name = attr(QStringLiteral("name"));
        // Objects stay within their band, so every prepared page holds its
        // objects within the paper.
        const double w = m_room.width(), h = bandHeight;
        const double x = number(QStringLiteral("x"), 0, 0, w);
        const double y = number(QStringLiteral("y"), 0, 0, h);
        const double width = number(QStringLiteral("width"), 0, 0, w - x, kind == ObjectKind::Text);
        object.rect = QRectF(
            x, y, width, number(QStringLiteral("height"), 0, 0, h - y, kind == ObjectKind::Text));
        ReportStyle &s = object.style;
        s.color = color(QStringLiteral("color"), Qt::black);
        if (kind == ObjectKind::Line) {
            s.frameWidth = number(QStringLiteral("pen"), 0.2, 0, MaxPen);
            m_xml.skipCurrentElement();
            return object;
        }
        if (const QString font = attr(QStringLiteral("font")); !font.isEmpty())
            s.fontFamily = font;
        s.fontSize = number(QStringLiteral("size"), 10, MinFontSize, MaxFontSize);
        s.bold = flag(QStringLiteral("bold"), false);
        s.italic = flag(QStringLiteral("italic"), false);
        s.align = alignment(attr(QStringLiteral("align")));
        s.frame = edges(attr(QStringLiteral("frame")));
        s.frameWidth = number(QStringLiteral("frame-width"), 0.2, 0, MaxPen);
        s.fill = color(QStringLiteral("fill"), QColor());
        s.wrap = flag(QStringLiteral("wrap"), false);
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            failXml();
        object.setTemplateText(text);
        return object;
    }

    Qt::Alignment alignment(const QString &text)
    {
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
        for (const QString &word : text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word == QLatin1String("left"))
                h = Qt::AlignLeft;
            else if (word == QLatin1String("right"))
                h = Qt::AlignRight;
            else if (word == QLatin1String("center"))
                h = Qt::AlignHCenter;
            else if (word == QLatin1String("top"))
                v = Qt::AlignTop;
            else if (word == QLatin1String("middle"))
                v = Qt::AlignVCenter;
            else if (word == QLatin1String("bottom"))
                v = Qt::AlignBottom;
            else
                fail(QStringLiteral("unknown alignment \"%1\"").arg(word));
        }
        return h | v;
    }

    Qt::Edges edges(const QString &text)
    {
        Qt::Edges e;
        for (const QString &word : text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word == QLatin1String("all"))
                e = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
            else if (word == QLatin1String("left"))
                e |= Qt::LeftEdge;
            else if (word == QLatin1String("top"))
                e |= Qt::TopEdge;
            else if (word == QLatin1String("right"))
                e |= Qt::RightEdge;
            else if (word == QLatin1String("bottom"))
                e |= Qt::BottomEdge;
            else
                fail(QStringLiteral("unknown frame side \"%1\"").arg(word));
        }
        return e;
    }

    QString m_fileName;
    QXmlStreamReader m_xml;
    QSizeF m_room; // printable part of the page being read
};

} // namespace

ReportTemplate readTemplate(const QString &fileName)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("lrf"), Qt::CaseInsensitive) != 0)
        loadError(fileName, QStringLiteral("Unknown file type, expected a .lrf template"));
    QFile file(fileName);
    if (!file.exists())
        // The engine's words first, then what the clerk can do about it.
        loadError(fileName,
                  QStringLiteral("File not found: \"%1\"\n\nTemplat laporan \"%2\" tidak ada di "
                                 "folder register. Salin berkas itu dari templat bawaan KORVAT "
                                 "(paket Debian: /usr/share/korvat/templates; Windows: folder "
                                 "instalasi KORVAT) ke folder register, lalu ulangi. Di Linux, "
                                 "membuka KORVAT dari menu menyalinnya sendiri.")
                      .arg(fileName, QFileInfo(fileName).fileName()));
    if (!file.open(QIODevice::ReadOnly))
        loadError(fileName, QStringLiteral("Cannot read file: %1").arg(file.errorString()));
    return Reader(fileName, &file).read();
}
