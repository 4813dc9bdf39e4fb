#pragma once
// How raw traffic is shown to a technician: control characters made visible ("[SOH]", "[7F]"),
// lines broken where messages end, and the traffic memo's text kept to its last 500 lines.

#include <QString>
#include <QStringList>
#include <QStringView>

// One character: printable ASCII as itself; with `showControl`, a control character as its
// mnemonic in brackets and 0x7F and above as two hexadecimal digits in brackets; else nothing.
QString RenderTrafficChar(QChar c, bool showControl);

// The Test page's rendering: a line ends after ETX, EOT, LF and ';' ("\n" in the result).
QString RenderTraffic(const QString& text, bool showControl);

// The string test's rendering: control characters always shown, CR and LF not; only LF ends a line.
QString RenderStringTestTraffic(const QString& text);

// The text of a traffic memo: rendered pieces are appended and the oldest lines dropped, so that
// at most kMaxLines lines remain (an unfinished last line counts; an empty one after the last
// line break does not). A line grown to kMaxLineLength goes on on the next one, so a sender that
// never ends a line cannot make the memo grow without end.
class TTrafficText
{
public:
    static constexpr int kMaxLines = 500;
    // The longest message with its frame, control characters shown, fits in one line.
    static constexpr int kMaxLineLength = 400;

    void Append(const QString& rendered);
    void Clear() { m_lines = QStringList{QString()}; }
    int LineCount() const;
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    void AppendToLastLine(QStringView piece);

    QStringList m_lines{QString()}; // complete lines, then the open last line
};
