// The Test page's decoded traffic: the cells of a row read back from the characters that went or
// came, the round trip of a reply, the item name beside a register, and the filter.
// Wire bytes and CRCs are restated here rather than taken from the code under test.

#include <map>

#include <QString>
#include <gtest/gtest.h>

#include "link/trafficdecoder.h"

namespace {

// A framed message sits between SOH and EOT, and its last four hex digits before EOT are the CRC.
// A plain message ends in CR and/or LF and leaves the Crc cell empty.
const QString SOH = QStringLiteral("\x01");
const QString EOT = QStringLiteral("\x04");

using Cells = std::map<TTrafficColumn, QString>;

// One row of the parameterised test holds the raw characters, whether they were sent or received,
// and the expected text of each column that should be filled.
struct DecodeCase
{
    const char* name;
    QString raw;
    TTrafficDirection direction;
    Cells cells; // the columns checked; every other one but time, direction and raw is empty
};

// Each DecodeCase in the INSTANTIATE list runs as its own test, named by its name field.
class DecodeRow : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeRow, CellsSayWhatTheMessageMeans)
{
    const DecodeCase& c = GetParam();
    // This clock always returns 0. Time, Direction and Raw are checked in TrafficCells instead, so
    // here they are skipped.
    TTrafficDecoder decoder([] { return qint64(0); });
    const TTrafficRow row = decoder.Decode(c.raw, c.direction);
    // The loop walks every column index below kTrafficColumns. A column added to the enum is
    // therefore checked too, and it must stay empty unless a case lists it.
    for (int column = 0; column < kTrafficColumns; ++column) {
        const auto col = static_cast<TTrafficColumn>(column);
        if (col == TTrafficColumn::Time || col == TTrafficColumn::Direction || col == TTrafficColumn::Raw)
            continue;
        const auto expected = c.cells.find(col);
        // The words are default-constructed, so the expected texts are the built-in English ones.
        EXPECT_EQ(TrafficCell(row, col, {}), expected == c.cells.end() ? QString() : expected->second)
            << "column " << column;
    }
}

using C = TTrafficColumn;
// In these cases the first two characters fill the Unit cell (20 gives "0 R", 60 "0 R E", 80 "0
// 7", 3F "31 R"). The next two name the command and the next four the register. Decimal is filled
// only for hex data that fits: "00FF" gives 255, while "N7-107" and "123456789" leave it empty.
// Text that does not parse still fills Command. A frame too short for a CRC is still checked
// against one.
INSTANTIATE_TEST_SUITE_P(
    Traffic, DecodeRow,
    testing::Values(
        DecodeCase{"FramedRead", SOH + "20110009:2ABD" + EOT, TTrafficDirection::Sent,
                   {{C::Unit, "0 R"}, {C::Command, "read"}, {C::Register, "0009"}, {C::Crc, "right"}}},
        DecodeCase{"PlainReplyWithANumber", "20110009:00FF\r\n", TTrafficDirection::Received,
                   {{C::Unit, "0 R"},
                    {C::Command, "read"},
                    {C::Register, "0009"},
                    {C::Data, "00FF"},
                    {C::Decimal, "255"}}},
        DecodeCase{"WrongCrcNamesTheRightOne", SOH + "20110009:00FF856E" + EOT, TTrafficDirection::Received,
                   {{C::Unit, "0 R"},
                    {C::Command, "read"},
                    {C::Register, "0009"},
                    {C::Data, "00FF"},
                    {C::Decimal, "255"},
                    {C::Crc, "wrong, expected 856F"}}},
        DecodeCase{"ErrorReply", SOH + "6012001A:10000BA8" + EOT, TTrafficDirection::Received,
                   {{C::Unit, "0 R E"},
                    {C::Command, "write"},
                    {C::Register, "001A"},
                    {C::Data, "1000"},
                    {C::Crc, "right"},
                    {C::Error, "Access Denied"}}},
        DecodeCase{"MenuRequestByCodeAndBitSeven", "80140100:0001\r\n", TTrafficDirection::Sent,
                   {{C::Unit, "0 7"}, {C::Command, "menu 14"}, {C::Register, "0100"}, {C::Data, "0001"},
                    {C::Decimal, "1"}}},
        DecodeCase{"OtherCommandsAndTextData", "3F3C0003:N7-107\n", TTrafficDirection::Received,
                   {{C::Unit, "31 R"}, {C::Command, "command 3C"}, {C::Register, "0003"}, {C::Data, "N7-107"}}},
        DecodeCase{"ExecuteWithANumberTooLong", "2210ABCD:123456789\n", TTrafficDirection::Sent,
                   {{C::Unit, "2 R"}, {C::Command, "execute"}, {C::Register, "ABCD"}, {C::Data, "123456789"}}},
        DecodeCase{"NotAMessage", "hello\r\n", TTrafficDirection::Received, {{C::Command, "not a message"}}},
        DecodeCase{"KeepAliveWithoutColon", "00110005;", TTrafficDirection::Sent, {{C::Command, "not a message"}}},
        DecodeCase{"FrameTooShortForACrc", SOH + "2AB" + EOT, TTrafficDirection::Received,
                   {{C::Command, "not a message"}, {C::Crc, "wrong, expected FFFF"}}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(TrafficCells, TimeDirectionAndRawAsTheTechnicianReadsThem)
{
    // The clock counts microseconds. The last six digits, 123456, show as ".123", so the Time cell
    // is cut to the millisecond.
    TTrafficDecoder decoder([] { return qint64(1'700'000'000'123'456); }); // 22:13:20.123 UTC
    const TTrafficRow row = decoder.Decode(SOH + "20050025:BF71" + EOT, TTrafficDirection::Received);
    EXPECT_EQ(TrafficCell(row, TTrafficColumn::Time, {}), "22:13:20.123");
    EXPECT_EQ(TrafficCell(row, TTrafficColumn::Direction, {}), "RX");
    EXPECT_EQ(TrafficCell(row, TTrafficColumn::Raw, {}), "[SOH]20050025:BF71[EOT]");
    EXPECT_EQ(TrafficCell(row, TTrafficColumn::Command, {}), "read formatted");
    TTrafficWords german;
    // crcWrong is a format whose %1 receives the expected CRC. This frame carries BF71 where BF70
    // is expected, so the Crc cell uses the given words.
    german.crcWrong = "falsch, erwartet %1";
    EXPECT_EQ(TrafficCell(row, TTrafficColumn::Crc, german), "falsch, erwartet BF70") << "the words given are used";
}

// A reply gets the time since the request for its register; a reply with a wrong CRC is dropped
// by the link, so the request still waits; a second reply answers nothing.
TEST(TrafficRoundTrip, FromTheRequestToItsReply)
{
    // `now` is captured by reference, so each Decode reads the value set just before it.
    qint64 now = 1000;
    TTrafficDecoder decoder([&] { return now; });
    const auto roundTrip = [&](const QString& raw, TTrafficDirection direction) {
        return TrafficCell(decoder.Decode(raw, direction), TTrafficColumn::RoundTrip, {});
    };
    // A sent request shows no round trip itself; it starts the wait for register 0009.
    EXPECT_EQ(roundTrip(SOH + "20110009:2ABD" + EOT, TTrafficDirection::Sent), "");
    now = 3000;
    // A reply for register 0023 matches no request, and the wait for 0009 goes on.
    EXPECT_EQ(roundTrip("20110023:0\n", TTrafficDirection::Received), "") << "another register";
    EXPECT_EQ(roundTrip(SOH + "20110009:00FF856E" + EOT, TTrafficDirection::Received), "") << "wrong CRC";
    now = 5600;
    // 5600 − 1000 = 4600 clock units show as "4.6". That is milliseconds with one decimal, given
    // that the Time test reads the clock in microseconds.
    EXPECT_EQ(roundTrip(SOH + "20110009:00FF856F" + EOT, TTrafficDirection::Received), "4.6");
    // The request was answered once, so a repeated reply finds nothing waiting.
    EXPECT_EQ(roundTrip(SOH + "20110009:00FF856F" + EOT, TTrafficDirection::Received), "");

    roundTrip("20110009:\r\n", TTrafficDirection::Sent);
    // ForgetRequests drops the request sent just before it, so the matching reply shows no round
    // trip.
    decoder.ForgetRequests();
    EXPECT_EQ(roundTrip("20110009:1\n", TTrafficDirection::Received), "");
}

TEST(TrafficItemNames, NamedWhereTheMenuKnowsTheRegister)
{
    // The second constructor argument maps a register number to an item name. An empty name leaves
    // the Item cell empty, as register A102 shows.
    TTrafficDecoder decoder([] { return qint64(0); }, [](int reg) { return reg == 0xA101 ? "SP1.VAL" : ""; });
    EXPECT_EQ(TrafficCell(decoder.Decode("2011A101:\n", TTrafficDirection::Sent), TTrafficColumn::Item, {}),
              "SP1.VAL");
    EXPECT_EQ(TrafficCell(decoder.Decode("2011A102:\n", TTrafficDirection::Sent), TTrafficColumn::Item, {}), "");
}

TEST(TrafficFilter, MatchesRegisterItemNameDataOrRawTextInAnyCase)
{
    // Every register is named SP1.VAL here, so the filter can match on the name.
    TTrafficDecoder decoder([] { return qint64(0); }, [](int) { return QStringLiteral("SP1.VAL"); });
    const TTrafficRow reply = decoder.Decode("2011A10F:Hello\n", TTrafficDirection::Received);
    const TTrafficRow garbage = decoder.Decode("xyz!\n", TTrafficDirection::Received);
    // Matching ignores case across register, item name and data, and an empty filter matches any
    // row.
    for (const char* filter : {"", "a10f", "sp1", "hELLo"})
        EXPECT_TRUE(TrafficRowMatches(reply, filter)) << filter;
    // For a row that decodes, the unit and command prefix "2011" and the direction text "RX" are
    // not searched.
    for (const char* filter : {"2011", "RX", "xyz"})
        EXPECT_FALSE(TrafficRowMatches(reply, filter)) << filter;
    // A row that is not a message is matched on its raw text instead, and it has no register to
    // match.
    EXPECT_TRUE(TrafficRowMatches(garbage, "XYZ"));
    EXPECT_FALSE(TrafficRowMatches(garbage, "A10F"));
}

} // namespace
