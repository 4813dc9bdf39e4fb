// Traffic rendering: control characters made visible, line breaks where messages end, and the
// memo text kept to its last 500 lines.
#include <algorithm>

#include <gtest/gtest.h>

#include "link/trafficdisplay.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST(TrafficRendering, Characters)
{
    struct Case
    {
        char16_t c;
        bool showControl;
        const char* shown;
    };
    for (const Case& c :
         {Case{'A', false, "A"}, Case{' ', true, " "}, Case{'~', false, "~"}, Case{0x00, true, "[NUL]"},
          Case{0x01, true, "[SOH]"}, Case{0x04, true, "[EOT]"}, Case{0x0D, true, "[CR]"}, Case{0x0A, true, "[LF]"},
          Case{0x1B, true, "[ESC]"}, Case{0x1F, true, "[US]"}, Case{0x7F, true, "[7F]"}, Case{0xAB, true, "[AB]"},
          Case{0xFF, true, "[FF]"}, Case{0x01, false, ""}, Case{0x7F, false, ""}, Case{0xE9, false, ""}}) {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(RenderTrafficChar(QChar(c.c), c.showControl), QString(c.shown));
    }
}

TEST(TrafficRendering, TestPageBreaksLinesWhereMessagesEnd)
{
    // A framed request as sent with "Use CRC" is one line; its framed reply breaks at its EOT.
    EXPECT_EQ(RenderTraffic(">>>\x01"
                            "20110009:2ABD\x04",
                            true),
              ">>>[SOH]20110009:2ABD[EOT]\n");
    EXPECT_EQ(RenderTraffic(">>>\x01"
                            "20110009:2ABD\x04",
                            false),
              ">>>20110009:2ABD\n");
    // A plain reply without control characters: no [CR] or [LF], and the line ends.
    EXPECT_EQ(RenderTraffic("20110009:0123\r\n", false), "20110009:0123\n");
    EXPECT_EQ(RenderTraffic("20110009:0123\r\n", true), "20110009:0123[CR][LF]\n");
    // ETX and ';' end a line too; a piece without an end stays open.
    EXPECT_EQ(RenderTraffic("a\x03"
                            "b;c",
                            true),
              "a[ETX]\nb;\nc");
}

TEST(TrafficRendering, StringTestShowsControlsButNotLineEnds)
{
    EXPECT_EQ(RenderStringTestTraffic("\x01"
                                      "ab\x04;\r\ncd\x7F\n"),
              "[SOH]ab[EOT];\ncd[7F]\n");
}

TEST(TrafficText, KeepsTheLast500Lines)
{
    TTrafficText text;
    for (int i = 1; i <= 500; ++i)
        text.Append(QString("line %1\n").arg(i));
    EXPECT_EQ(text.LineCount(), 500);
    EXPECT_TRUE(text.Text().startsWith("line 1\nline 2\n"));

    text.Append("line 501\n");
    EXPECT_EQ(text.LineCount(), 500);
    EXPECT_TRUE(text.Text().startsWith("line 2\n"));
    EXPECT_TRUE(text.Text().endsWith("line 501\n"));

    // An open last line counts as a line; pieces join it until a line break.
    text.Append("open");
    EXPECT_EQ(text.LineCount(), 500);
    EXPECT_TRUE(text.Text().startsWith("line 3\n"));
    text.Append(" end\nnext");
    EXPECT_TRUE(text.Text().endsWith("line 501\nopen end\nnext"));

    text.Clear();
    EXPECT_EQ(text.LineCount(), 0);
    EXPECT_EQ(text.Text(), "");
}

// A sender that never ends a line: the memo keeps at most its lines of bounded length, the newest
// characters last; a line break right after a full line makes no empty line.
TEST(TrafficText, LineThatNeverEndsIsBrokenSoTheTextStaysBounded)
{
    TTrafficText text;
    text.Append(QString(400, 'a') + "\nb");
    EXPECT_EQ(text.Text(), QString(400, 'a') + "\nb");

    for (int i = 0; i < 64; ++i)
        text.Append(QString(16 * 1024, QChar('c' + i % 20)));
    text.Append("end");
    EXPECT_EQ(text.LineCount(), 500);
    const QStringList lines = text.Text().split('\n');
    EXPECT_LE(
        std::max_element(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.size() < b.size(); })->size(),
        400);
    EXPECT_TRUE(text.Text().endsWith("end"));
}

} // namespace
