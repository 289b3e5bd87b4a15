/*
 * Turns an ESC/POS byte stream back into a list of drawable elements by walking it once with a
 * printer state: justification, bar height, module width, the text-below flag, and the pending QR
 * settings and data. Setting commands only change that state. A GS k or a QR print function copies
 * the current state into a new element. Text bytes collect into a line that LF, or the start of a
 * symbol, flushes. The state starts at the same values as Element's defaults.
 */
#include "escposreader.h"

namespace EscPosReader {

namespace {
struct State
{
    Align align = Align::Left;
    // These are the printer's power-on values, identical to Element's defaults.
    int height = 162;
    int moduleWidth = 3;
    bool textBelow = false;
    int qrModule = 3;
    char qrLevel = '0';
    QByteArray qrData;
};

// Reads past the end return 0, so a command cut off at the end of the stream takes zero
// parameters; i may then step past the size, which ends the loop.
quint8 at(const QByteArray &s, qsizetype i)
{
    return i < s.size() ? quint8(s[i]) : 0;
}
} // namespace

QList<Element> read(const QByteArray &s)
{
    QList<Element> out;
    State st;
    QByteArray line;
    // A pending line becomes a Text element with the justification current at flush time; an empty
    // line adds a Feed only when feed is asked for, so a bare LF shows as a blank line.
    const auto flushLine = [&](bool feed) {
        if (!line.isEmpty()) {
            Element e;
            e.kind = Element::Kind::Text;
            e.align = st.align;
            e.data = line;
            out.append(e);
            line.clear();
        } else if (feed) {
            Element e;
            e.kind = Element::Kind::Feed;
            out.append(e);
        }
    };

    qsizetype i = 0;
    while (i < s.size()) {
        const quint8 c = quint8(s[i]);
        if (c == 0x1b && at(s, i + 1) == 'a') {
            const quint8 n = at(s, i + 2);
            // The parameter is accepted as a binary value or an ASCII digit: both 1 and '1'
            // centre, 2 and '2' right-justify, and anything else, including 0, gives left.
            st.align = (n == 1 || n == '1')   ? Align::Centre
                       : (n == 2 || n == '2') ? Align::Right
                                              : Align::Left;
            i += 3;
        } else if (c == 0x1d && at(s, i + 1) == 'h') {
            st.height = at(s, i + 2);
            i += 3;
        } else if (c == 0x1d && at(s, i + 1) == 'w') {
            st.moduleWidth = at(s, i + 2);
            i += 3;
        } else if (c == 0x1d && at(s, i + 1) == 'H') {
            const quint8 n = at(s, i + 2);
            // Values 2 and 3, binary or ASCII, put the text below; any other value means none.
            st.textBelow = n == 2 || n == '2' || n == 3 || n == '3';
            i += 3;
        } else if (c == 0x1d && at(s, i + 1) == 'k') {
            // Text collected so far is closed as its own line before the symbol, without a Feed.
            flushLine(false);
            const quint8 m = at(s, i + 2);
            Element e;
            e.kind = Element::Kind::Barcode;
            e.align = st.align;
            e.height = st.height;
            e.moduleWidth = st.moduleWidth;
            e.textBelow = st.textBelow;
            i += 3;
            // An m of 6 or less is function A, whose data end at a NUL or at the end of the
            // stream; a higher m is function B, with a length byte in front of the data.
            if (m <= 6) {
                // Function A: data up to NUL.
                const qsizetype end = s.indexOf('\0', i);
                const qsizetype stop = end < 0 ? s.size() : end;
                e.data = s.mid(i, stop - i);
                i = end < 0 ? s.size() : end + 1;
            } else {
                const int n = at(s, i);
                e.data = s.mid(i + 1, n);
                // A length that runs past the end gives shorter data from mid and moves i past the
                // size.
                i += 1 + n;
            }
            switch (m) {
            case 2:
            case 67:
                e.symbology = "ean13";
                break;
            case 3:
            case 68:
                e.symbology = "ean8";
                break;
            case 4:
            case 69:
                e.symbology = "code39";
                break;
            case 73:
                e.symbology = "code128";
                // "{B" picks code set B and "{{" stands for one brace.
                if (e.data.startsWith("{B"))
                    e.data.remove(0, 2);
                e.data.replace("{{", "{");
                break;
            default:
                e.symbology = "unknown";
            }
            out.append(e);
        } else if (c == 0x1d && at(s, i + 1) == '(' && at(s, i + 2) == 'k') {
            // The body length is two bytes, low byte first: bytes 13, 0 give 13.
            const int n = at(s, i + 3) | (at(s, i + 4) << 8);
            const QByteArray body = s.mid(i + 5, n);
            i += 5 + n;
            // Only bodies of function group '1' are read; any other body is skipped whole, using
            // the length.
            if (body.size() < 2 || body[0] != '1')
                continue;
            switch (body[1]) {
            case 'C':
                st.qrModule = quint8(char(at(body, 2)));
                break;
            case 'E': {
                const char level = char(at(body, 2));
                // A binary level from 0 to 3 becomes '0' to '3'; a byte already in ASCII is kept
                // as it is.
                st.qrLevel = level >= 0 && level < 4 ? char('0' + level) : level;
                break;
            }
            case 'P':
                // Store keeps the bytes after the three-byte header; they are drawn only when a
                // 'Q' function follows, using the module size and level set by then.
                st.qrData = body.mid(3);
                break;
            case 'Q': {
                flushLine(false);
                Element e;
                e.kind = Element::Kind::Qr;
                e.align = st.align;
                e.data = st.qrData;
                e.qrModule = st.qrModule;
                e.qrLevel = st.qrLevel;
                out.append(e);
                break;
            }
            default:
                break;
            }
        } else if (c == '\n') {
            // A barcode's own LF only ends its line.
            const bool afterSymbol = line.isEmpty() && !out.isEmpty() &&
                                     (out.last().kind == Element::Kind::Barcode ||
                                      out.last().kind == Element::Kind::Qr) &&
                                     i > 0 && quint8(s[i - 1]) != '\n' && quint8(s[i - 1]) != '\r';
            // After a symbol, an LF whose previous byte is neither LF nor CR only closes the
            // symbol's line: a NUL then LF adds nothing, while a second LF right after it adds a
            // Feed.
            flushLine(!afterSymbol);
            ++i;
        } else if (c == '\r') {
            // CR is dropped, so CR LF ends a line exactly like LF alone.
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            // A command we do not send; its parameters print as text at worst.
            ++i;
        } else {
            // Printable bytes, including every byte of a UTF-8 sequence (all 0x80 or above), join
            // the current line unchanged.
            line.append(char(c));
            ++i;
        }
    }
    // A line left without a final LF still becomes a Text element, with no Feed added.
    flushLine(false);
    return out;
}

} // namespace EscPosReader
