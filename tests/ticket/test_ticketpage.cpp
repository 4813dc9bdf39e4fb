// The ticket page: format strings laid out as tokens on 20 rows of 80 cells and composed back,
// tokens placed with the push to the right, and random valid strings surviving the round trip.

#include <random>

#include <QStringList>
#include <gtest/gtest.h>

#include "ticket/ticketlayout.h"
#include "ticket/ticketpage.h"

namespace {

QString RoundTrip(const QString& format)
{
    TTicketPage page;
    EXPECT_TRUE(LayOut(format, page)) << format.toStdString();
    return page.Compose();
}

// The definitions of the tokens in page order, each with its row and column ("0,3:AB").
QStringList Layout(const TTicketPage& page)
{
    QStringList out;
    for (const int id : page.PageOrder()) {
        const QPoint cell = *page.CellOf(id);
        out << QStringLiteral("%1,%2:%3").arg(cell.y()).arg(cell.x()).arg(page.Token(id)->Definition);
    }
    return out;
}

TEST(TicketPage, FormatsComeBackAsTheyWereWritten)
{
    for (const QString format :
         {R"(AB\C1CD)", R"(AB\C1\C1CD)", R"(\B5\E0)", R"(\BE\E0)", R"(\C2\C3\C1\C4)",
          // the simulator's own button format: leading blanks, empty lines, a trailing new line
          R"(   \CC\C1\C6 \C7\C1\C1GROSS  \BF\C1TARE   \C5\C1NET    \C0\C1\C1TICKET \D0\C1)",
          // a literal "|" and "_", a high code kept in the text by 0x1A, an escape with a non-hex digit
          R"(A|B\C1_\C1X\1A\C1Y\C1\G1 \41\0D)",
          // one selector for two values, a selector travelling with format codes, lower-case digits
          R"(\B5\E0\E1 \B5\D7)", R"(\95\B5\96\E0)", R"(\b5\e0\C1\9a\c0)",
          // trailing spaces of a line, margins around text
          R"(AB  \C1  CD)", R"(\C2\C3TOP\C1\C4)", R"(\C1\C4)", ""}) {
        EXPECT_EQ(RoundTrip(format), format);
    }
    EXPECT_EQ(RoundTrip(R"(\C2\C3\C1\C4)").size(), 12);
}

TEST(TicketPage, LinesLieOnTheirRowsAndAValueWithoutSelectorGetsTheFirstGroup)
{
    TTicketPage page;
    ASSERT_TRUE(LayOut(R"(AB\C1\C1  CD \95\C0)", page));
    EXPECT_EQ(Layout(page), (QStringList{"0,0:AB", "1,0:", "2,0:  ", "2,2:CD", "2,4: ", "2,5:\\95", "2,8:  :\\C0"}));
    EXPECT_EQ(page.Token(2)->Shown, "_"); // the empty line shows, and writes nothing
    EXPECT_EQ(page.CellText(2, 3), "ed4:1");
    EXPECT_EQ(page.CellText(2, 9), "0");

    ASSERT_TRUE(LayOut(R"(\E0)", page));
    EXPECT_EQ(page.Compose(), R"(\BE\E0)");
    ASSERT_TRUE(LayOut(R"(\0D\80)", page));
    EXPECT_EQ(page.Token(1)->Shown, "[CR][NUL]");
    EXPECT_EQ(page.CellText(0, 8), "ed1:8");
}

TEST(TicketPage, MarginsAreWrittenAroundThePage)
{
    TTicketPage page;
    page.TopMargin = page.BottomMargin = true;
    EXPECT_EQ(page.Compose(), R"(\C2\C3\C1\C4)");
    ASSERT_TRUE(LayOut(R"(A\C3\C1B\C1\C4)", page));
    EXPECT_TRUE(page.TopMargin);
    EXPECT_TRUE(page.BottomMargin);
    EXPECT_EQ(page.Compose(), R"(\C2\C3A\C1B\C1\C4)");
}

// A margin code between a plain backslash and hexadecimal digits goes to the page's flags, so the
// backslash meets the digits: it is written as its own escape, not read back as a code.
TEST(TicketPage, ABackslashThatMeetsHexDigitsStaysAPlainCharacter)
{
    for (const auto& [format, composed] :
         {std::pair(R"(A\\C3C3)", R"(\C2\C3A\5CC3)"), std::pair(R"(A\\C2BC)", R"(\C2\C3A\5CBC)")}) {
        EXPECT_EQ(RoundTrip(format), composed) << format;
        EXPECT_EQ(RoundTrip(composed), composed) << format;
    }
}

// A format that ends in keep-high codes gets the bottom margin's line break after them on the way
// back: those codes keep nothing and are left out, or the break would read back as text.
TEST(TicketPage, KeepHighCodesAtTheEndAreLeftOutBeforeTheBottomMargin)
{
    for (const QString format : {R"(\C4X\1A)", R"(\C4X\1A\1A)", R"(\C4X\1A\1A\1A)"}) {
        EXPECT_EQ(RoundTrip(format), R"(X\C1\C4)") << format.toStdString();
        EXPECT_EQ(RoundTrip(RoundTrip(format)), R"(X\C1\C4)") << format.toStdString();
    }
}

TEST(TicketPage, AFormatLargerThanThePageDoesNotFit)
{
    TTicketPage page;
    EXPECT_FALSE(LayOut(QString(81, u'x'), page));
    EXPECT_TRUE(LayOut(QString(80, u'x'), page));
    EXPECT_FALSE(LayOut(QStringList(21, "x").join(R"(\C1)"), page));
    EXPECT_TRUE(LayOut(QStringList(20, "x").join(R"(\C1)"), page));
    // A full page with a bottom margin: the margin's own line after the last row takes no row.
    const QString full = QStringList(20, "x").join(R"(\C1)") + R"(\C1\C4)";
    ASSERT_TRUE(LayOut(full, page));
    EXPECT_TRUE(page.BottomMargin);
    EXPECT_EQ(page.Compose(), full);
    EXPECT_FALSE(LayOut(QStringList(21, "x").join(R"(\C1)") + R"(\C1\C4)", page));
    EXPECT_FALSE(LayOut(QString(20, u'x') + QString(R"(\0D)").repeated(16), page)) << "[CR] takes four cells";
}

// A new text token dropped on the cell of `row` and `column`; its id, or 0 when it was refused.
int Drop(TTicketPage& page, const QString& text, int row, int column)
{
    const int id = page.Add(TTokenKind::Text, text, text);
    page.Token(id)->Geometry.moveTopLeft(TTicketPage::CellPosition(row, column));
    return page.Place(id, true) ? id : 0;
}

TEST(TicketPage, PlacingOnAnotherTokenPushesTheRestOfTheRowRight)
{
    TTicketPage page;
    ASSERT_TRUE(Drop(page, "AB", 0, 5));
    ASSERT_TRUE(Drop(page, "CD", 0, 9));
    // The three cells of xyz: the second and third fall on AB, which moves two cells with all after it.
    ASSERT_TRUE(Drop(page, "xyz", 0, 4));
    EXPECT_EQ(Layout(page), (QStringList{"0,4:xyz", "0,7:AB", "0,11:CD"}));
    EXPECT_EQ(page.Token(1)->Geometry.topLeft(), TTicketPage::CellPosition(0, 7));
    EXPECT_EQ(page.CellText(0, 8), "ed1:1");

    // Dropped on an occupied cell: it goes to the first free cell right of it.
    ASSERT_TRUE(Drop(page, "y", 0, 5));
    EXPECT_EQ(Layout(page), (QStringList{"0,4:xyz", "0,7:AB", "0,9:y", "0,11:CD"}));
    EXPECT_EQ(page.Compose(), "    xyzABy CD");

    // Off the page, or a push that would drop a token off the row: refused, nothing moves.
    EXPECT_FALSE(Drop(page, "far", 20, 0));
    ASSERT_TRUE(LayOut(QString(78, u'x') + " y", page));
    EXPECT_FALSE(Drop(page, "z", 0, 78));
    EXPECT_EQ(page.Compose(), QString(78, u'x') + " y");
}

TEST(TicketPage, AResizedTokenKeepsWhatFollowsItAtItsDistance)
{
    TTicketPage page;
    ASSERT_TRUE(LayOut(R"(\C0  kg)", page)); // the value, "  ", "kg"
    ASSERT_TRUE(page.Resize(1, 8));
    EXPECT_EQ(Layout(page), (QStringList{"0,0:  :\\C0", "0,8:  ", "0,10:kg"}));
    ASSERT_TRUE(page.Resize(1, 2));
    EXPECT_EQ(Layout(page), (QStringList{"0,0:  :\\C0", "0,2:  ", "0,4:kg"}));
    EXPECT_EQ(page.Compose(), R"(\C0  kg)");
    EXPECT_FALSE(page.Resize(1, 80)) << "kg would leave the row";
    EXPECT_EQ(page.Compose(), R"(\C0  kg)");
}

TEST(TicketPage, AMovedValueTakesItsGroupAlong)
{
    TTicketPage page;
    ASSERT_TRUE(LayOut(R"(\B5\E0\C1\E1)", page)); // E1 read in group B5, written without its selector
    EXPECT_EQ(page.Compose(), R"(\B5\E0\C1\E1)");
    // The value with the selector goes below the other: the other now needs its own.
    page.Lift(1);
    page.Token(1)->Geometry.moveTopLeft(TTicketPage::CellPosition(2, 0));
    ASSERT_TRUE(page.Place(1, true));
    EXPECT_EQ(page.Compose(), R"(\C1\B5\E1\C1\B5\E0)");
}

// ---------------------------------------------------------------- random valid strings

// Valid strings as the instrument stores them and the editor writes them: margins at the ends,
// lines that fit a row, a value of a group either right after its selector or after a selector
// the string has already written.
class FormatGenerator
{
public:
    explicit FormatGenerator(unsigned seed) : m_random(seed) {}

    QString Next()
    {
        m_groupWritten = false;
        const bool top = Chance(10), bottom = Chance(10);
        const int lines = Between(1, 20 - (bottom ? 1 : 0));
        QStringList out;
        for (int i = 0; i < lines; ++i)
            out << Line();
        QString format = out.join(R"(\C1)");
        if (top)
            format.prepend(R"(\C2\C3)");
        if (bottom)
            format += R"(\C1\C4)";
        return format;
    }

private:
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    QString Hex(int code)
    {
        QString digits = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0'));
        return "\\" + (Chance(50) ? digits.toUpper() : digits);
    }
    // A code of [low, high] other than the line and margin codes 0xC1-0xC4.
    int Code(int low, int high)
    {
        int code;
        do
            code = Between(low, high);
        while (code >= 0xC1 && code <= 0xC4);
        return code;
    }

    QString Line()
    {
        QString line;
        int cells = 0; // a generous estimate: an escape in text may show as five characters
        for (int items = Between(0, 6); items > 0; --items) {
            const bool groupWritten = m_groupWritten;
            const QString item = Item();
            if (cells + item.size() * 2 > 80) {
                m_groupWritten = groupWritten; // the item is not written
                break;
            }
            cells += item.size() * 2;
            line += item;
        }
        return line;
    }

    QString Item()
    {
        switch (Between(0, 5)) {
        case 0:
        case 1:
            return Text();
        case 2: { // format codes, perhaps a selector among them
            QString codes;
            for (int n = Between(1, 3); n > 0; --n)
                codes += Hex(Between(0x95, 0xB2));
            if (Chance(20)) {
                codes += Hex(Between(0xB3, 0xBE));
                m_groupWritten = true;
            }
            return codes;
        }
        case 3:
            return Hex(Code(0xBF, 0xD6));
        default: // a value of a group
            if (m_groupWritten && Chance(30))
                return Hex(Between(0xD7, 0xFF));
            m_groupWritten = true;
            return Hex(Between(0xB3, 0xBE)) + Hex(Between(0xD7, 0xFF));
        }
    }

    QString Text()
    {
        static const QString plain = QStringLiteral(" ABCxyz019 .:-|_/\\G");
        QString text;
        for (int n = Between(1, 8); n > 0; --n) {
            switch (Between(0, 9)) {
            case 0:
                text += Hex(Between(0x01, 0x1F));
                break;
            case 1:
                text += Hex(Between(0x20, 0x7F));
                break;
            case 2:
                text += Hex(0x1A) + Hex(Between(0x80, 0xFF));
                break;
            case 3:
                text += Hex(Between(0x80, 0x94));
                break;
            default: { // a plain backslash here never starts an escape
                const QChar c = plain.at(Between(0, int(plain.size()) - 1));
                text += c == u'\\' ? QStringLiteral("\\G") : QString(c);
            }
            }
        }
        // 0x1A at the end would take the high code that follows into the text.
        return text.endsWith(QStringLiteral("1A"), Qt::CaseInsensitive) ? text + u'G' : text;
    }

    std::mt19937 m_random;
    bool m_groupWritten = false;
};

TEST(TicketPage, TenThousandRandomValidFormatsComeBackUnchanged)
{
    FormatGenerator generator(20260114);
    int failures = 0;
    for (int i = 0; i < 10000 && failures < 5; ++i) {
        const QString format = generator.Next();
        TTicketPage page;
        const bool fits = LayOut(format, page);
        const QString composed = page.Compose();
        if (!fits || composed != format) {
            ++failures;
            ADD_FAILURE() << "string " << i << (fits ? "" : " (does not fit)") << "\n  " << format.toStdString()
                          << "\n  " << composed.toStdString();
        }
    }
}

} // namespace
