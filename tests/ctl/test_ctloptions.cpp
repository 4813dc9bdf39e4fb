// n7ctl's command line and its offline diff of two settings files.

#include <gtest/gtest.h>

#include "ctl/ctldiff.h"
#include "ctl/ctloptions.h"
#include "device/settingsfile.h"

namespace {

TEST(CtlOptions, ReadsConnectionOptionsAnywhereAndCommandOptionsAfterTheCommand)
{
    const CtlParsed parsed = ParseCtlArguments({"--tcp", "127.0.0.1:4001", "--address", "7", "--timeout", "1.5",
                                                "restore", "a.RIS", "--only-changed", "--json", "--yes"});
    ASSERT_EQ(parsed.error, "");
    const CtlOptions& o = parsed.options;
    EXPECT_EQ(o.tcpHost, "127.0.0.1");
    EXPECT_EQ(o.tcpPort, 4001);
    EXPECT_EQ(o.address, 7);
    EXPECT_EQ(o.timeoutSeconds, 1.5);
    EXPECT_EQ(o.command, "restore");
    EXPECT_EQ(o.operands, QStringList{"a.RIS"});
    EXPECT_TRUE(o.onlyChanged && o.yes && o.json);
    EXPECT_FALSE(o.includeCalibration);

    // "-z" before the command leaves scrambled false. Each value option takes its value with it,
    // so the operands "f" and "o.csv" keep their order on either side of --from-date and
    // --to-date.
    const CtlOptions extract = ParseCtlArguments({"-z", "datastore", "extract", "f", "--from-date", "2024-03-01",
                                                  "--to-date", "2024-03-02T12:00:00", "o.csv"})
                                   .options;
    EXPECT_FALSE(extract.scrambled);
    EXPECT_EQ(extract.subcommand, "extract");
    EXPECT_EQ(extract.operands, (QStringList{"f", "o.csv"}));
    EXPECT_EQ(extract.toDate, "2024-03-02T12:00:00");

    const CtlOptions log =
        ParseCtlArguments({"log", "--seconds", "60", "--rate", "1HZ", "--signals", "motion,IN1", "o.csv"}).options;
    // The rate is kept lowercased ("1HZ" becomes "1hz"), and --signals is split at commas into a
    // list.
    EXPECT_EQ(log.rate, "1hz");
    EXPECT_EQ(log.signalNames, (QStringList{"motion", "IN1"}));
}

// Each case checks only that the error begins with the expected sentence, so a message may carry
// more after it, such as the date form that follows "takes a date".
TEST(CtlOptions, RefusesWhatItCannotMeanWithASentence)
{
    const struct
    {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"--address", "32", "identify"}, "The option --address takes a whole number from 0 to 31, not \"32\"."},
        {{"--passcode", "12x4", "identify"},
         "The option --passcode takes a whole number from 0 to 999999, not \"12x4\"."},
        {{"--tcp", "host", "identify"}, "The option --tcp takes HOST:PORT, not \"host\"."},
        {{"--port", "a", "--tcp", "h:1", "identify"}, "Give either --port or --tcp, not both."},
        {{"identify", "--port"}, "The option --port needs a value."},
        {{"diff", "a", "b", "c"}, "Too many operands for diff: \"c\". Run n7ctl diff --help."},
        {{"datastore", "copy"}, "The command datastore takes upload, verify or extract."},
        {{"log", "o.csv"}, "The command log needs --seconds N."},
        {{"log", "--seconds", "0", "o.csv"}, "The option --seconds takes a number of seconds above 0, not \"0\"."},
        {{"log", "--seconds", "1", "--rate", "5hz", "o"},
         "The option --rate takes 60hz, 10hz, 1hz or 10s, not \"5hz\"."},
        {{"log", "--seconds", "1", "--signals", "Net,Spin", "o"}, "Unknown signal \"Spin\"."},
        {{"log", "--seconds", "1", "--signals", "IN1,IN2,IN3,IN4,IN5", "o"},
         "At most four signals can be logged beside the weight."},
        {{"datastore", "extract", "f", "--from", "1", "--to-date", "2024-01-01", "o"},
         "Select records either by number (--from, --to) or by date (--from-date, --to-date), not both."},
        {{"datastore", "extract", "f", "--from-date", "01.03.2024", "o"}, "The option --from-date takes a date"},
        {{"backup", "a.RIS", "--only-changed"}, "Unknown option --only-changed. Run n7ctl backup --help"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The parse runs a second time only to print the actual error when the check fails.
        EXPECT_TRUE(ParseCtlArguments(c.args).error.startsWith(QString::fromUtf8(c.error)))
            << ParseCtlArguments(c.args).error.toStdString();
    }
    // With --help, backup needs no operands, unlike "backup" alone, which the other test refuses.
    EXPECT_EQ(ParseCtlArguments({"backup", "--help"}).error, "") << "help needs no operands";
}

// Parses `text` as a settings file named t.RIS. A parse failure becomes a test failure with its
// error, and a default TSettingsFile is returned so the test goes on.
TSettingsFile File(const QByteArray& text)
{
    QString error;
    std::optional<TSettingsFile> file = TSettingsFile::FromBytes(text, "t.RIS", error);
    EXPECT_TRUE(file) << error.toStdString();
    return file.value_or(TSettingsFile());
}

// Three items under SAFE SETUP, each a "3: NAME : value" line followed by its register line:
// "20121106:0003" is register 1106 holding 0003, as the diff lines below show it. Lines end in CR
// LF.
const QByteArray kSaved = "1: SAFE SETUP\r\n2: BUILD\r\n3: FILTER   : 0.5\r\n20121106:0003\r\n"
                          "3: MOTION   : 1.0\r\n20121107:0002\r\n2: OPTION\r\n3: USE.PROD : ON\r\n20121201:0001\r\n";

// A file against itself gives no differences. The other file has FILTER's 1106 changed from 0003
// to 0001, MOTION removed, and B.LIGHT added under OPTION. Each line shows the item's path, its
// register and old -> new, with "-" for the side that lacks it, in the order the items occur.
TEST(CtlDiff, TwoFilesDifferInChangedMissingAndExtraItems)
{
    EXPECT_TRUE(SettingsDiff::OfFiles(File(kSaved), File(kSaved)).empty());

    QByteArray other = kSaved;
    other.replace("20121106:0003", "20121106:0001");
    other.replace("3: MOTION   : 1.0\r\n20121107:0002\r\n", "");
    other += "3: B.LIGHT  : ON\r\n20121203:0001\r\n";
    QStringList lines;
    for (const TSettingsDifference& d : SettingsDiff::OfFiles(File(kSaved), File(other)))
        lines << SettingsDiff::Line(d);
    EXPECT_EQ(lines, (QStringList{"SAFE SETUP > BUILD > FILTER [1106] 0003 -> 0001",
                                  "SAFE SETUP > BUILD > MOTION [1107] 0002 -> -",
                                  "SAFE SETUP > OPTION > B.LIGHT [1203] - -> 0001"}));
}

} // namespace
