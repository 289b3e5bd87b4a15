/*
 * Reads a report template from a .lrf XML file into a ReportTemplate, refusing the file at its
 * first problem by throwing korvat::Error through loadError. readTemplate checks the suffix, that
 * the file exists and that it opens, then hands the file to Reader, which walks the nesting
 * korvat-report → page → band → text or line in one pass. Every element's attributes are checked
 * against a fixed list, range-checked and turned into fields, and any unknown element or attribute
 * stops the load. readPage sets m_room from the paper size and margins before its bands are read,
 * and readBand and readObject bound heights, positions and widths by it, so objects cannot reach
 * past the printable area.
 */
#include "reporttemplate.h"

#include "core/error.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QXmlStreamReader>

#include <cmath>

// A linear search over every band in order with a case-insensitive name match; with duplicate
// names the first object found wins, and nullptr means no object has that name.
TemplateObject *TemplatePage::FindObject(const QString &name)
{
    for (TemplateBand &band : bands)
        for (TemplateObject &object : band.objects)
            if (object.name.compare(name, Qt::CaseInsensitive) == 0)
                return &object;
    return nullptr;
}

// Returns the first band of that type or nullptr; readPage relies on the nullptr to tell whether a
// band type is already on the page.
const TemplateBand *TemplatePage::band(BandType type) const
{
    for (const TemplateBand &b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

namespace {

// Every load failure in this file ends here: the file name and the reason are joined into one
// message and thrown, so nothing after a call runs.
[[noreturn]] void loadError(const QString &fileName, const QString &reason)
{
    throw korvat::Error(
        QStringLiteral("Error while loading report \"%1\":\n%2").arg(fileName, reason));
}

// Holds one QXmlStreamReader over the given device and reads it once, front to back; the element
// it stands on decides the wording of labels and the position in error messages.
class Reader
{
public:
    Reader(const QString &fileName, QIODevice *device) : m_fileName(fileName), m_xml(device) {}

    // The root must be korvat-report, with at most a version attribute that is empty or "1", and
    // every child must be page; a root with no pages gives a template with zero pages.
    ReportTemplate read()
    {
        ReportTemplate result;
        result.fileName = m_fileName;
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("berkas tidak memuat elemen <korvat-report>"));
        if (m_xml.name() != QLatin1String("korvat-report"))
            fail(QStringLiteral("elemen utama harus <korvat-report>, bukan <%1>")
                     .arg(m_xml.name().toString()));
        // Checked before the version is read, so a misspelt version attribute is refused instead
        // of being ignored.
        checkAttributes({QStringLiteral("version")});
        if (const QString v = attr(QStringLiteral("version"));
            !v.isEmpty() && v != QLatin1String("1"))
            fail(QStringLiteral("versi templat %1 tidak dikenal; KORVAT ini membaca versi 1")
                     .arg(v));
        // The loop stops at the root's end tag or at an XML error; hasError tells the two apart.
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
        // Line and column are where the reader stands, which for attribute errors is the element's
        // start tag just read.
        loadError(m_fileName, QStringLiteral("Baris %1, kolom %2: %3")
                                  .arg(m_xml.lineNumber())
                                  .arg(m_xml.columnNumber())
                                  .arg(what));
    }

    // The XML reader's own words are English; the clerk reads what is wrong
    // and what to do, the reader's text goes to the log for support.
    [[noreturn]] void failXml()
    {
        QString sentence;
        // Only two XML error codes get their own advice; any other code, such as a child element
        // inside a text element, gets the general sentence.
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
        qWarning("KORVAT: %s: %s", qUtf8Printable(m_fileName), qUtf8Printable(m_xml.errorString()));
        fail(sentence);
    }

    [[noreturn]] void unexpected()
    {
        // An XML error is reported first, so a malformed file is not described as holding an
        // unknown element.
        if (m_xml.hasError())
            failXml();
        fail(
            QStringLiteral("elemen <%1> tidak dikenal di tempat ini").arg(m_xml.name().toString()));
    }

    // What an attribute of the element being read is, in the clerk's words.
    QString label(const QString &name) const
    {
        // Labels are picked by the current element, so they are right only while the reader still
        // stands on the start tag whose attribute is being read.
        const bool page = m_xml.name() == QLatin1String("page");
        const bool band = m_xml.name() == QLatin1String("band");
        const bool line = m_xml.name() == QLatin1String("line");
        static const std::pair<const char *, const char *> labels[] = {
            {"x", "posisi x"},
            {"y", "posisi y"},
            {"size", "ukuran huruf"},
            {"pen", "tebal garis"},
            {"frame-width", "tebal bingkai"},
            {"margin-left", "margin kiri"},
            {"margin-top", "margin atas"},
            {"margin-right", "margin kanan"},
            {"margin-bottom", "margin bawah"},
            {"bold", "huruf tebal"},
            {"italic", "huruf miring"},
            {"wrap", "pindah baris"},
            {"first-page", "tampil di halaman pertama"},
            {"fill", "warna latar"}};
        // Width, height and colour are worded by element kind; other names come from the table,
        // and a name missing from the table is quoted as it is.
        if (name == QLatin1String("width"))
            return page ? QStringLiteral("lebar kertas") : QStringLiteral("lebar");
        if (name == QLatin1String("height"))
            return page   ? QStringLiteral("tinggi kertas")
                   : band ? QStringLiteral("tinggi pita")
                          : QStringLiteral("tinggi");
        if (name == QLatin1String("color"))
            return line ? QStringLiteral("warna garis") : QStringLiteral("warna huruf");
        for (const auto &l : labels)
            if (name == QLatin1String(l.first))
                return QString::fromUtf8(l.second);
        return QStringLiteral("atribut \"%1\"").arg(name);
    }

    QString attr(const QString &name) const
    {
        // Trimming makes " 5 " a valid number and a blank value count the same as an absent
        // attribute.
        return m_xml.attributes().value(name).toString().trimmed();
    }

    // Unknown attributes are refused so that a typo does not go unnoticed.
    void checkAttributes(std::initializer_list<QString> known)
    {
        // Attributes are checked in file order, so the first unknown one is the one named.
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            if (std::find(known.begin(), known.end(), a.name().toString()) == known.end())
                fail(QStringLiteral("atribut \"%1\" pada <%2> tidak dikenal")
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
        // A missing value gives the fallback, unless the attribute is required, in which case the
        // load stops.
        if (text.isEmpty()) {
            if (required)
                fail(QStringLiteral("%1 belum diisi (atribut \"%2\")").arg(label(name), name));
            return fallback;
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            fail(QStringLiteral("%1 \"%2\" bukan angka; tulis angka dengan titik desimal, "
                                "misalnya 1.5 (atribut \"%3\")")
                     .arg(label(name), text, name));
        // The slack lets sums such as x="248.8" width="28.2" end on 277.
        constexpr double Slack = 1e-6;
        // The value is not clamped: with max 1200, 1200.0000005 is accepted and returned as is,
        // while 1200.01 is refused.
        if (value < min - Slack || value > max + Slack)
            fail(QStringLiteral("%1 %2 di luar %3 sampai %4")
                     .arg(label(name), text, QString::number(min), QString::number(max)));
        return value;
    }

    bool flag(const QString &name, bool fallback)
    {
        // Lower-casing lets "Yes" or "TRUE" through; any other word reaches fail, which does not
        // return, so the method needs no last return.
        const QString text = attr(name).toLower();
        if (text.isEmpty())
            return fallback;
        if (text == QLatin1String("yes") || text == QLatin1String("true") ||
            text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("no") || text == QLatin1String("false") ||
            text == QLatin1String("0"))
            return false;
        fail(QStringLiteral("%1 \"%2\" harus yes atau no").arg(label(name), text));
    }

    QColor color(const QString &name, const QColor &fallback)
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        // Accepts whatever QColor::fromString accepts; an invalid result stops the load.
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(QStringLiteral("%1 \"%2\" bukan warna yang dikenal, misalnya #000000")
                     .arg(label(name), text));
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
        // Width and height are read only for a custom or unnamed paper, where both are required;
        // with a named paper they are allowed by checkAttributes but ignored.
        if (paper.isEmpty() || paper == QLatin1String("custom")) {
            const double width = number(QStringLiteral("width"), 0, 1, MaxPaperSide, true);
            size = QSizeF(width, number(QStringLiteral("height"), 0, 1, MaxPaperSide, true));
        } else {
            static const std::pair<const char *, QPageSize::PageSizeId> papers[] = {
                {"a3", QPageSize::A3},       {"a4", QPageSize::A4},
                {"a5", QPageSize::A5},       {"letter", QPageSize::Letter},
                {"legal", QPageSize::Legal}, {"folio", QPageSize::Folio},
                {"b5", QPageSize::B5}};
            // Names are compared in lower case; when none matches, size stays a default, empty
            // QSizeF, which the test below catches.
            for (const auto &p : papers)
                if (paper == QLatin1String(p.first))
                    size = QPageSize::size(p.second, QPageSize::Millimeter);
            if (size.isEmpty())
                fail(QStringLiteral("ukuran kertas \"%1\" tidak dikenal; pakai A3, A4, A5, "
                                    "Letter, Legal, Folio, B5 atau custom")
                         .arg(paper));
        }
        const QString orientation = attr(QStringLiteral("orientation")).toLower();
        // Sides are swapped only when needed, custom sizes included: 300×200 with portrait or no
        // orientation becomes 200×300.
        if (orientation == QLatin1String("landscape")) {
            if (size.width() < size.height())
                size.transpose();
        } else if (orientation == QLatin1String("portrait") || orientation.isEmpty()) {
            if (size.width() > size.height())
                size.transpose();
        } else {
            fail(QStringLiteral("arah kertas \"%1\" tidak dikenal; pakai portrait atau "
                                "landscape")
                     .arg(orientation));
        }
        page.paperSize = size;
        // One by one, so that an error names the first attribute in the file.
        const double left = number(QStringLiteral("margin-left"), 10, 0, size.width());
        const double top = number(QStringLiteral("margin-top"), 10, 0, size.height());
        const double right = number(QStringLiteral("margin-right"), 10, 0, size.width());
        const double bottom = number(QStringLiteral("margin-bottom"), 10, 0, size.height());
        page.margins = QMarginsF(left, top, right, bottom);
        // Margins that meet are refused too: on A4 portrait, 100 left plus 110 right equals the
        // 210 mm width and fails.
        if (page.margins.left() + page.margins.right() >= size.width() ||
            page.margins.top() + page.margins.bottom() >= size.height())
            fail(QStringLiteral("margin tidak menyisakan ruang di halaman"));
        // Must be set before any band is read, since readBand and readObject take their bounds
        // from it.
        m_room = QSizeF(size.width() - page.margins.left() - page.margins.right(),
                        size.height() - page.margins.top() - page.margins.bottom());

        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("band"))
                unexpected();
            TemplateBand band = readBand();
            // The duplicate band is read and validated in full before this check, so its own
            // errors come first and this one is reported at its end tag.
            if (page.band(band.type))
                fail(QStringLiteral("satu halaman hanya boleh memuat satu pita dari setiap "
                                    "jenis"));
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
        // The band's start-tag position is kept with it.
        band.line = int(m_xml.lineNumber());
        band.column = int(m_xml.columnNumber());
        // A missing type reads as an empty string and is refused as unknown; the names in the
        // table are distinct, so at most one matches.
        const QString type = attr(QStringLiteral("type")).toLower();
        bool known = false;
        for (const auto &t : types)
            if (type == QLatin1String(t.first)) {
                band.type = t.second;
                known = true;
            }
        if (!known)
            fail(QStringLiteral("jenis pita \"%1\" tidak dikenal").arg(type));
        // Height is required and limited to the printable height; zero is allowed for every band
        // type except master-data.
        band.height = number(QStringLiteral("height"), 0, 0, m_room.height(), true);
        if (band.type == BandType::MasterData && band.height <= 0)
            fail(QStringLiteral("pita data (master-data) harus lebih tinggi dari 0"));
        band.onFirstPage = flag(QStringLiteral("first-page"), true);

        // Each child is read through its end tag by readObject, so the loop resumes at the next
        // sibling.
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
        // Text and line objects accept different attribute lists; a line has a pen instead of
        // font, alignment, frame and fill attributes.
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
        // x is limited to the room and width to what is left after x, so x + width stays within
        // the room: with 190 mm of room and x = 150, width may be at most 40.
        const double x = number(QStringLiteral("x"), 0, 0, w);
        const double y = number(QStringLiteral("y"), 0, 0, h);
        // Width and height are required only for text; for a line they default to 0, so a line can
        // be drawn with one side left at zero.
        const double width = number(QStringLiteral("width"), 0, 0, w - x, kind == ObjectKind::Text);
        object.rect = QRectF(
            x, y, width, number(QStringLiteral("height"), 0, 0, h - y, kind == ObjectKind::Text));
        ReportStyle &s = object.style;
        s.color = color(QStringLiteral("color"), Qt::black);
        if (kind == ObjectKind::Line) {
            // A line's pen goes into frameWidth and its colour into color, and skipCurrentElement
            // passes over anything inside the line element unread.
            s.frameWidth = number(QStringLiteral("pen"), 0.2, 0, MaxPen);
            m_xml.skipCurrentElement();
            return object;
        }
        if (const QString font = attr(QStringLiteral("font")); !font.isEmpty())
            s.fontFamily = font;
        s.fontSize = number(QStringLiteral("size"), 10, MinFontSize, MaxFontSize);
        s.bold = flag(QStringLiteral("bold"), false);
        s.italic = flag(QStringLiteral("italic"), false);
        // Within each axis the last word wins, so "center middle" gives AlignHCenter |
        // AlignVCenter and an empty value gives left top.
        s.align = alignment(attr(QStringLiteral("align")));
        s.frame = edges(attr(QStringLiteral("frame")));
        s.frameWidth = number(QStringLiteral("frame-width"), 0.2, 0, MaxPen);
        s.fill = color(QStringLiteral("fill"), QColor());
        s.wrap = flag(QStringLiteral("wrap"), false);
        // ErrorOnUnexpectedElement makes a child element inside text an XML error, which failXml
        // then reports; the text is passed on untrimmed.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            failXml();
        object.setTemplateText(text);
        return object;
    }

    Qt::Alignment alignment(const QString &text)
    {
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
        // Words are split on single spaces only, so a tab between two words leaves one word that
        // is not recognised.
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
                fail(QStringLiteral("perataan \"%1\" tidak dikenal").arg(word));
        }
        return h | v;
    }

    Qt::Edges edges(const QString &text)
    {
        Qt::Edges e;
        for (const QString &word : text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // "all" sets every edge and the other words add one edge each; an empty value leaves
            // no frame.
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
                fail(QStringLiteral("sisi bingkai \"%1\" tidak dikenal").arg(word));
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
    // The suffix is compared without regard to case, so ".LRF" is accepted too.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("lrf"), Qt::CaseInsensitive) != 0)
        loadError(fileName, QStringLiteral("Jenis berkas tidak dikenal; templat laporan berakhiran "
                                           ".lrf"));
    QFile file(fileName);
    // Testing existence first gives a missing file its own message, apart from a file that exists
    // but cannot be opened.
    if (!file.exists())
        // The engine's words first, then what the clerk can do about it.
        loadError(fileName,
                  QStringLiteral("File not found: \"%1\"\n\nTemplat laporan \"%2\" tidak ada di "
                                 "folder register. Salin berkas itu dari templat bawaan KORVAT "
                                 "(paket Debian: /usr/share/korvat/templates; Windows: folder "
                                 "instalasi KORVAT) ke folder register, lalu ulangi. Di Linux, "
                                 "membuka KORVAT dari menu menyalinnya sendiri.")
                      .arg(fileName, QFileInfo(fileName).fileName()));
    if (!file.open(QIODevice::ReadOnly)) {
        // The system's reason goes to the log, and the user gets advice on what to do.
        qWarning("KORVAT: %s: %s", qUtf8Printable(fileName), qUtf8Printable(file.errorString()));
        loadError(fileName, QStringLiteral("Berkas tidak dapat dibaca; periksa izin baca berkas "
                                           "itu, atau salin lagi dari templat bawaan KORVAT"));
    }
    // Content errors are thrown from inside read; QFile closes the file in its destructor as the
    // exception unwinds.
    return Reader(fileName, &file).read();
}
