// Text and number helpers: each helper as a table of inputs and results.

#include <cmath>
#include <cstdint>
#include <limits>

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

#include "link/texthelpers.h"

namespace {

template <typename T> struct Case
{
    const char* text;
    T expected;
};

// Each helper is checked against a table. The loop prints a failing input between quotes, so
// spaces at either end of the text stay visible.
TEST(TextHelpers, HexToInt)
{
    // Hex digits build up the value. Any character that is neither a hex digit nor a space clears
    // what was read so far, so "1G2" keeps only the 2. A ninth digit pushes the first one out of
    // the 32 bits: "123456789" leaves 0x23456789.
    const Case<uint32_t> cases[] = {
        {"", 0},
        {"12", 0x12},
        {"ff", 0xFF},
        {"aBcD", 0xABCD},
        {" 1 2 ", 0x12}, // spaces skipped
        {"1G2", 2},      // another character resets and reading goes on
        {"12-", 0},
        {"\t5", 5}, // only spaces are skipped
        {"FFFFFFFF", 0xFFFFFFFF},
        {"123456789", 0x23456789}, // wraps at 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexToInt(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

// Only digits and '-' count. Any '-' makes the result negative, even a trailing or doubled one:
// "--3" is -3, not 3. Every other character, the point included, is passed over, so "+1,234.5"
// reads as 12345.
TEST(TextHelpers, StrToIntLoose)
{
    // 4294967297 is 2^32 + 1, which a 32-bit wrap would turn into 1. The table checks that it
    // clamps to the maximum instead, and that both limits themselves come back unchanged.
    const Case<int32_t> cases[] = {
        {"", 0},
        {"123", 123},
        {"-12", -12},
        {"12-", -12}, // a "-" anywhere
        {"--3", -3},
        {"+1,234.5", 12345}, // "+", "," and "." skipped
        {" 1 2 ", 12},
        {"1a2kg", 12}, // other characters skipped
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        // too many digits saturate rather than wrap into a small value
        {"4294967297", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToIntLoose(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

// Leading tabs are skipped here, unlike in HexToInt, and reading stops at the first non-digit. A
// sign is not accepted, so "-5" gives 0. The 64-bit result holds 4294967296, and a 20-digit number
// clamps to the int64 maximum.
TEST(TextHelpers, LeadingDecimal)
{
    const Case<int64_t> cases[] = {
        {"", 0},
        {"x42", 0},
        {"-5", 0},
        {" \t 42abc", 42},
        {"007", 7},
        {"12 34", 12},
        {"4294967296", 4294967296LL},
        {"99999999999999999999", std::numeric_limits<int64_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDecimal(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

// The integer is shown as value / 10^decimals, with exactly that many digits after the point,
// padded with zeros: -12 with 3 decimals is "-0.012". A decimals count of 10 or -1 gives an empty
// string.
TEST(TextHelpers, FormatScaled)
{
    struct Scaled
    {
        int32_t value;
        int decimals;
        const char* text;
    };
    const Scaled cases[] = {
        {0, 0, "0"},
        {-5, 0, "-5"},
        {12345, 2, "123.45"},
        {5, 1, "0.5"},
        {-5, 1, "-0.5"}, // the sign survives for values between -1 and 0
        {-12, 3, "-0.012"},
        {-30000, 4, "-3.0000"},
        {0, 3, "0.000"},
        {std::numeric_limits<int32_t>::min(), 0, "-2147483648"},
        {std::numeric_limits<int32_t>::max(), 9, "2.147483647"},
        {std::numeric_limits<int32_t>::min(), 9, "-2.147483648"},
        {1, 10, ""},
        {1, -1, ""},
    };
    for (const Scaled& c : cases)
        EXPECT_EQ(FormatScaled(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value << '/' << c.decimals;
}

// The unsigned form reaches 4294967295, past the signed range. The float form rounds to a whole
// count of its last digit, so 1234.6 with 0 decimals is "1235". -0.4 rounds to zero and prints
// without a minus sign.
TEST(TextHelpers, FormatScaledUnsignedAndFloat)
{
    EXPECT_EQ(FormatScaledUnsigned(4294967295u, 0), QStringLiteral("4294967295"));
    EXPECT_EQ(FormatScaledUnsigned(4294967295u, 2), QStringLiteral("42949672.95"));
    EXPECT_EQ(FormatScaledUnsigned(7, 3), QStringLiteral("0.007"));
    EXPECT_EQ(FormatScaledUnsigned(7, 10), QString());

    EXPECT_EQ(FormatScaledFloat(12345.0, 2), QStringLiteral("123.45"));
    EXPECT_EQ(FormatScaledFloat(-5.0, 1), QStringLiteral("-0.5"));
    EXPECT_EQ(FormatScaledFloat(1234.6, 0), QStringLiteral("1235"));
    EXPECT_EQ(FormatScaledFloat(-0.4, 0), QStringLiteral("0")); // no "-0"
    EXPECT_EQ(FormatScaledFloat(1.0, 10), QString());
}

// The text is reshaped to exactly `places` digits after the point. Extra digits are cut, missing
// ones are padded with zeros, and a missing integer part becomes "0". With 0 places the point
// itself goes.
TEST(TextHelpers, FixDecimals)
{
    struct Fix
    {
        const char* text;
        int places;
        const char* result;
    };
    const Fix cases[] = {
        {"1.23456", 4, "1.2345"}, // cut, no rounding
        {"2", 4, "2.0000"},       {".5", 2, "0.50"}, {"", 2, "0.00"},
        {"12.", 1, "12.0"},       {"3.7", 0, "3"}, // no point without decimals
        {"-1.5", 3, "-1.500"},
    };
    for (const Fix& c : cases)
        EXPECT_EQ(FixDecimals(QString::fromLatin1(c.text), c.places), QString::fromLatin1(c.result)) << c.text;
}

// A second point, a letter or even a leading space turns the whole text into 0, while a trailing
// '-' still negates. The last check makes sure "-0" yields positive zero, so std::signbit is
// false.
TEST(TextHelpers, ParseDecimal)
{
    const Case<double> cases[] = {
        {"", 0.0},   {"12.5", 12.5}, {"-12.5", -12.5}, {"12.5-", -12.5},
        {".5", 0.5}, {"5.", 5.0},    {"0.1", 0.1},     {"1.2.3", 0.0}, // a second point
        {"1a", 0.0},                                                   // any other character
        {" 1", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseDecimal(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
    EXPECT_FALSE(std::signbit(ParseDecimal(QStringLiteral("-0"))));
}

// QLocale::setDefault changes the locale used by default-constructed QLocale objects, and German
// writes a decimal comma. The EXPECTs do not abort the test, so the old default is always restored
// for later tests.
TEST(TextHelpers, NumbersUseAPointWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatScaled(-12345, 2), QStringLiteral("-123.45"));
    EXPECT_EQ(FormatScaledFloat(-12345.0, 2), QStringLiteral("-123.45"));
    EXPECT_DOUBLE_EQ(ParseDecimal(QStringLiteral("123.45")), 123.45);
    QLocale::setDefault(before);
}

// Fields are counted from 1. Position 0, a position past the last field and an empty field all
// give a null QString. Only the given separator splits, so ';' is plain text when ',' is the
// separator.
TEST(TextHelpers, ExtractField)
{
    EXPECT_EQ(ExtractField(QStringLiteral("a;b;c"), 1, u';'), QStringLiteral("a"));
    EXPECT_EQ(ExtractField(QStringLiteral("a;b;c"), 3, u';'), QStringLiteral("c"));
    EXPECT_EQ(ExtractField(QStringLiteral("a;;c"), 2, u';'), QString());
    EXPECT_EQ(ExtractField(QStringLiteral("a;b;c"), 4, u';'), QString());
    EXPECT_EQ(ExtractField(QStringLiteral("a;b;c"), 0, u';'), QString());
    EXPECT_EQ(ExtractField(QStringLiteral("a,b;c"), 2, u','), QStringLiteral("b;c"));
}

// Spaces, a sign and trailing unit letters are passed over, and counting goes back to the last
// point: in "12.34.5" only the "5" counts, giving 1.
TEST(TextHelpers, CountDecimals)
{
    const Case<int> cases[] = {
        {"", 0},       {"12", 0},      {"12 kg", 0},
        {"kg", 0},     {"12.345", 3},  {"  -1.250lb", 3}, // trailing units passed over
        {"0.5 t ", 1}, {"12.34.5", 1},                    // counted back to the last point
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountDecimals(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
}

// Spaces are appended up to the width; a string that is already longer comes back whole.
TEST(TextHelpers, PadRight)
{
    EXPECT_EQ(PadRight(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
    EXPECT_EQ(PadRight(QString(), 2), QStringLiteral("  "));
    EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 3), QStringLiteral("abcdef")); // never cut
}

} // namespace
