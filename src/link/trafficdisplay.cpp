/*
 * Renders raw characters for display and keeps a memo's text as lines capped in number and length.
 * RenderTrafficChar maps one character, and the two render functions differ only in where they
 * break lines. TTrafficText splits rendered text at "\n", wraps long lines and drops the oldest
 * lines.
 */
#include "link/trafficdisplay.h"

namespace {

const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
                                       "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                       "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

constexpr char16_t kEtx = 0x03;
constexpr char16_t kEot = 0x04;
constexpr char16_t kLf = 0x0A;
constexpr char16_t kCr = 0x0D;

} // namespace

QString RenderTrafficChar(QChar c, bool showControl)
{
    const char16_t code = c.unicode();
    if (code >= 0x20 && code <= 0x7E)
        return QString(c);
    if (!showControl)
        return {};
    if (code < 0x20)
        return QLatin1Char('[') + QLatin1String(kControlNames[code]) + QLatin1Char(']');
    // From 0x7F up, the code shows in upper-case hex with at least two digits: 0x7F gives "[7F]".
    return QStringLiteral("[%1]").arg(uint(code), 2, 16, QLatin1Char('0')).toUpper();
}

QString RenderTraffic(const QString& text, bool showControl)
{
    QString out;
    for (const QChar c : text) {
        out += RenderTrafficChar(c, showControl);
        const char16_t code = c.unicode();
        if (code == kEtx || code == kEot || code == kLf || code == u';')
            out += QLatin1Char('\n');
    }
    return out;
}

QString RenderStringTestTraffic(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() == kLf)
            out += QLatin1Char('\n');
        else if (c.unicode() != kCr)
            out += RenderTrafficChar(c, true);
    }
    return out;
}

void TTrafficText::Append(const QString& rendered)
{
    const QStringList pieces = rendered.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            m_lines.append(QString());
        AppendToLastLine(pieces[i]);
    }
    const int excess = LineCount() - kMaxLines;
    if (excess > 0)
        m_lines.remove(0, excess);
}

int TTrafficText::LineCount() const
{
    // The open last line counts only when it holds something, so text that ends in a line break
    // does not count the empty line after it.
    return int(m_lines.size()) - (m_lines.last().isEmpty() ? 1 : 0);
}

void TTrafficText::AppendToLastLine(QStringView piece)
{
    while (!piece.isEmpty()) {
        if (m_lines.last().size() >= kMaxLineLength)
            m_lines.append(QString());
        QString& last = m_lines.last();
        // A piece of 900 characters on an empty line fills two lines of 400 and leaves 100
        // characters on a third.
        const qsizetype room = kMaxLineLength - last.size();
        last += piece.left(room);
        piece = piece.mid(room);
    }
}
