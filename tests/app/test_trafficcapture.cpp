// The Test page's capture and send history as logic: the 10,000-row bound, the CSV of a capture,
// the walk through the lines sent, and both kept in config.ini across runs.

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/dmViewer.h"
#include "app/sendhistory.h"
#include "app/trafficcapture.h"
#include "common/testfiles.h"

namespace {

TTrafficRow RowOf(const QString& raw, TTrafficDirection direction = TTrafficDirection::Received)
{
    static TTrafficDecoder decoder([] { return qint64(3'723'004'000); }); // 01:02:03.004 UTC
    return decoder.Decode(raw, direction);
}

// Serials start at 0, so after 10,005 adds the oldest five (0 to 4) are dropped, the front row is
// serial 5 with data "5", and EndSerial is the next serial to be given.
TEST(TrafficCapture, KeepsTheNewestTenThousandRows)
{
    TTrafficCapture capture;
    for (int i = 0; i < 10'005; ++i)
        capture.Add(RowOf(QString::asprintf("20110009:%X\n", i)));
    ASSERT_EQ(capture.Rows().size(), 10'000u);
    EXPECT_EQ(capture.Rows().front().serial, 5);
    EXPECT_EQ(capture.Rows().front().message.DataText, "5");
    EXPECT_EQ(capture.Rows().back().serial, 10'004);
    EXPECT_EQ(capture.EndSerial(), 10'005);
    // Clear empties the rows but does not reset the serial count, so the next row gets 10,005.
    capture.Clear();
    capture.Add(RowOf("20110009:1\n"));
    EXPECT_EQ(capture.Rows().front().serial, 10'005) << "numbers go on after Clear";
}

TEST(TrafficCapture, CsvHasAHeaderRowAndQuotesWhereNeeded)
{
    TTrafficCapture capture;
    // A sent frame shows its SOH and EOT as [SOH] and [EOT] and its CRC is checked; a field
    // holding a comma or quote is wrapped in quotes with inner quotes doubled, and CR and LF show
    // as [CR][LF].
    capture.Add(RowOf("\x01"
                      "20110009:2ABD\x04",
                      TTrafficDirection::Sent));
    capture.Add(RowOf("2011A10F:a,\"b\"\r\n"));
    capture.Add(RowOf("6012001A:1000\n"));
    EXPECT_EQ(TrafficCsv(capture.Rows(), {}),
              "Time,Dir,Unit,Command,Register,Item,Data,Decimal,CRC,Error,Round trip (ms),Raw\r\n"
              "01:02:03.004,TX,0 R,read,0009,,,,right,,,[SOH]20110009:2ABD[EOT]\r\n"
              "01:02:03.004,RX,0 R,read,A10F,,\"a,\"\"b\"\"\",,,,,\"2011A10F:a,\"\"b\"\"[CR][LF]\"\r\n"
              "01:02:03.004,RX,0 R E,write,001A,,1000,,,Access Denied,,6012001A:1000[LF]\r\n");
    // The filter "001a" matches the register 001A regardless of case, so only that row follows the
    // header.
    EXPECT_EQ(TrafficCsv(capture.Rows(), "001a"),
              "Time,Dir,Unit,Command,Register,Item,Data,Decimal,CRC,Error,Round trip (ms),Raw\r\n"
              "01:02:03.004,RX,0 R E,write,001A,,1000,,,Access Denied,,6012001A:1000[LF]\r\n");
}

TEST(SendHistory, UpAndDownWalkTheLinesSent)
{
    TSendHistory history;
    // Neither the repeated "20110002:" nor the empty line is kept.
    for (const char* line : {"20110001:", "20110002:", "20110002:", "", "20110003:"})
        history.Add(line);
    EXPECT_EQ(history.Lines(), (QStringList{"20110001:", "20110002:", "20110003:"})) << "a repeat is kept once";
    // Text that is not in the history starts the walk at the newest line, and Newer past the
    // newest gives back that text.
    EXPECT_EQ(history.Older("typed"), "20110003:");
    EXPECT_EQ(history.Older("20110003:"), "20110002:");
    EXPECT_EQ(history.Older("20110002:"), "20110001:");
    EXPECT_EQ(history.Older("20110001:"), "20110001:") << "the oldest stays";
    EXPECT_EQ(history.Newer("20110001:"), "20110002:");
    EXPECT_EQ(history.Newer("20110002:"), "20110003:");
    EXPECT_EQ(history.Newer("20110003:"), "typed") << "past the newest: the text that was typed";
    EXPECT_EQ(history.Newer("typed"), "typed");
}

TEST(SendHistory, KeepsTheLastFifty)
{
    TSendHistory history;
    // Sixty lines go in and the first ten ("1" to "10") are dropped, leaving "11" to "60".
    for (int i = 1; i <= 60; ++i)
        history.Add(QString::number(i));
    ASSERT_EQ(history.Lines().size(), 50);
    EXPECT_EQ(history.Lines().front(), "11");
    EXPECT_EQ(history.Lines().back(), "60");
}

// Lines come back exactly as sent, blanks at their ends and "%" included; a shorter history
// leaves no old lines behind.
TEST(SendHistory, KeptInConfigIniAcrossRuns)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("config.ini"), "[Options]\nFirstRun=0\n");
    const QStringList lines{" 20120100:A B ", "20120101:100%", "20110009:"};
    {
        TdatViewer config(dir.path());
        EXPECT_FALSE(config.ShowDecoded());
        config.SetShowDecoded(true);
        config.SetSendHistory(lines);
    }
    {
        TdatViewer config(dir.path());
        EXPECT_TRUE(config.ShowDecoded());
        EXPECT_EQ(config.SendHistory(), lines);
        config.SetSendHistory({"only"});
    }
    TdatViewer config(dir.path());
    EXPECT_EQ(config.SendHistory(), QStringList{"only"});
}

} // namespace
