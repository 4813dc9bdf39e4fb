/*
 * Reads and writes the escapes of the ticket language. EscapeAt recognises a single escape, and
 * Codes, Items and ShownText walk a text with it, skipping the escape's other two characters after
 * each one.
 */
#include "ticket/ticketcodes.h"

#include "link/texthelpers.h"
#include "link/trafficdisplay.h"

namespace TicketCode {

QString Escape(int code)
{
    // Two digits, padded with 0 and upper-cased: 10 gives "\0A", and 0xC1 gives "\C1".
    return QStringLiteral("\\%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

std::optional<int> EscapeAt(const QString& text, qsizetype pos)
{
    // Both digits must lie inside the text, so "\4" at the end is no escape.
    if (pos + 2 >= text.size() || text.at(pos) != u'\\')
        return std::nullopt;
    const int high = HexDigitValue(text.at(pos + 1));
    const int low = HexDigitValue(text.at(pos + 2));
    if (high < 0 || low < 0)
        return std::nullopt;
    return high * 16 + low;
}

std::vector<int> Codes(const QString& text)
{
    std::vector<int> codes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const std::optional<int> code = EscapeAt(text, i)) {
            codes.push_back(*code);
            i += kEscapeLength - 1;
        }
    }
    return codes;
}

std::vector<Item> Items(const QString& format)
{
    std::vector<Item> items;
    QString text;
    const auto endText = [&] {
        if (!text.isEmpty())
            items.push_back({false, 0, text});
        text.clear();
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const std::optional<int> code = EscapeAt(format, i);
        if (!code) {
            text += format.at(i);
            continue;
        }
        const QString raw = format.mid(i, kEscapeLength);
        i += kEscapeLength - 1;
        // \1A keeps itself, and a following escape of 0x80 or above, in the text, so "\1A\C1"
        // stays text. By contrast, "A\C1B" splits into text A, escape C1 and text B.
        if (*code == kKeepHigh) {
            text += raw;
            if (const std::optional<int> next = EscapeAt(format, i + 1); next && *next >= 0x80) {
                text += format.mid(i + 1, kEscapeLength);
                i += kEscapeLength;
            }
        } else if (*code < 0x95) {
            text += raw;
        } else {
            endText();
            items.push_back({true, *code, raw});
        }
    }
    endText();
    return items;
}

QString ShownText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const std::optional<int> code = EscapeAt(text, i)) {
            // Escaped codes and plain characters go through the same renderer, so "\41" and "A"
            // show alike.
            shown += RenderTrafficChar(QChar(*code == 0x80 ? 0 : *code), true);
            i += kEscapeLength - 1;
        } else {
            shown += RenderTrafficChar(text.at(i), true);
        }
    }
    return shown;
}

QString ShownPlain(const QString& text)
{
    QString shown;
    for (const QChar c : text)
        shown += RenderTrafficChar(c, true);
    return shown;
}

} // namespace TicketCode
