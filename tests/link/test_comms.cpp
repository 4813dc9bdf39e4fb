// Register messages, their CRC frame and the cutting of received characters into messages.
// Wire bytes are restated here rather than taken from the code under test.

#include <algorithm>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include "link/comms.h"
#include "link/tracesink.h"

namespace {

const QByteArray SOH("\x01", 1);
const QByteArray STX("\x02", 1);
const QByteArray EOT("\x04", 1);
const QByteArray CRLF("\r\n");

// ---------------------------------------------------------------- parsing and formatting

struct ParseCase
{
    const char* text;
    bool flag7, errorFlag, flag5;
    int32_t address, command, reg;
    const char* dataText;
    uint32_t dataValue;
};

class ParseGood : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseGood, FillsEveryField)
{
    const ParseCase& c = GetParam();
    Tcommsobj m;
    ASSERT_TRUE(m.Parse(QString::fromLatin1(c.text)));
    EXPECT_EQ(m.Flag7, c.flag7);
    EXPECT_EQ(m.ErrorFlag, c.errorFlag);
    EXPECT_EQ(m.Flag5, c.flag5);
    EXPECT_EQ(m.Address, c.address);
    EXPECT_EQ(m.Command, c.command);
    EXPECT_EQ(m.Register, c.reg);
    EXPECT_EQ(m.DataText, QString::fromLatin1(c.dataText));
    EXPECT_EQ(m.DataValue, c.dataValue);
}

INSTANTIATE_TEST_SUITE_P(Messages, ParseGood,
                         testing::Values(
                             // a read request with no data
                             ParseCase{"20110009:", false, false, true, 0, 0x11, 0x0009, "", 0},
                             // an error reply: access denied
                             ParseCase{"6012001A:1000", false, true, true, 0, 0x12, 0x001A, "1000", 0x1000},
                             // lower-case digits are read too
                             ParseCase{"2a110009:ff", false, false, true, 0x0A, 0x11, 0x0009, "ff", 0xFF},
                             // every flag and the highest address; a bad data character resets the value
                             ParseCase{"DF10FFFF:1G2", true, true, false, 0x1F, 0x10, 0xFFFF, "1G2", 2},
                             // text data is kept as it came, blanks included
                             ParseCase{"2005ABCD: 12.5 kg", false, false, true, 0, 0x05, 0xABCD, " 12.5 kg", 0}));

// A message with every field set to a value no parse of the texts below would produce.
Tcommsobj Prefilled()
{
    Tcommsobj m;
    m.Flag7 = true;
    m.ErrorFlag = true;
    m.Flag5 = false;
    m.Address = 7;
    m.Command = 0x99;
    m.Register = 0x4321;
    m.DataText = QStringLiteral("old");
    m.DataValue = 0xDEAD;
    return m;
}

TEST(CommsParse, ShortTextFailsAndChangesNothing)
{
    for (const char* text : {"20110009", "", "2011"}) {
        Tcommsobj m = Prefilled();
        EXPECT_FALSE(m.Parse(QString::fromLatin1(text))) << text;
        EXPECT_EQ(m.Format(), Prefilled().Format()) << text;
        EXPECT_EQ(m.DataValue, 0xDEADu) << text;
    }
}

TEST(CommsParse, BadFieldFailsButKeepsWhatItCouldRead)
{
    // The register has a non-hex digit: the address byte and command are read, the register is left alone,
    // and the data is taken all the same.
    Tcommsobj m = Prefilled();
    EXPECT_FALSE(m.Parse(QStringLiteral("2011000X:5")));
    EXPECT_FALSE(m.Flag7);
    EXPECT_FALSE(m.ErrorFlag);
    EXPECT_TRUE(m.Flag5);
    EXPECT_EQ(m.Address, 0);
    EXPECT_EQ(m.Command, 0x11);
    EXPECT_EQ(m.Register, 0x4321);
    EXPECT_EQ(m.DataText, QStringLiteral("5"));
    EXPECT_EQ(m.DataValue, 5u);

    // A bad address byte leaves the flags and the address as they were.
    m = Prefilled();
    EXPECT_FALSE(m.Parse(QStringLiteral("2G110009:")));
    EXPECT_TRUE(m.Flag7);
    EXPECT_TRUE(m.ErrorFlag);
    EXPECT_EQ(m.Address, 7);
    EXPECT_EQ(m.Command, 0x11);
    EXPECT_EQ(m.Register, 9);

    // Any one bad part fails the whole parse.
    for (const char* text : {"201G0009:", "20110009;", "20110009 12", " 0110009:",
                             "20110\xB0"
                             "09:"}) {
        Tcommsobj other;
        EXPECT_FALSE(other.Parse(QString::fromLatin1(text))) << text;
    }
}

TEST(CommsFormat, UpperCaseZeroPaddedFieldsAndDataAsGiven)
{
    Tcommsobj m;
    EXPECT_EQ(m.Format(), QStringLiteral("00000000:"));

    ASSERT_TRUE(m.Parse(QStringLiteral("2a110009:ff")));
    EXPECT_EQ(m.Format(), QStringLiteral("2A110009:ff"));

    Tcommsobj w;
    w.Flag5 = true;
    w.Address = 1;
    w.Command = 0x12;
    w.Register = 0x0ABC;
    w.DataText = QStringLiteral("1F");
    EXPECT_EQ(w.Format(), QStringLiteral("21120ABC:1F"));

    w.Flag7 = true;
    w.ErrorFlag = true;
    w.Address = 0x1F;
    w.Command = 0xFF;
    w.Register = 0xFFFF;
    w.DataText.clear();
    EXPECT_EQ(w.Format(), QStringLiteral("FFFFFFFF:"));

    w.Register = 0x12345; // wider than its field: printed whole, never cut
    EXPECT_EQ(w.Format(), QStringLiteral("FFFF12345:"));
}

// ---------------------------------------------------------------- error replies

struct ErrorCase
{
    const char* reply;
    const char* text;
};

TEST(CommsErrors, TextOfTheHighestPriorityBit)
{
    const ErrorCase cases[] = {
        // each bit alone
        {"40110000:0008", " CRC Required "},
        {"40110000:0010", " Session Timed Out "},
        {"40110000:0040", " Bad Parameter "},
        {"40110000:0080", " Save Settings Failed "},
        {"40110000:0100", " Illegal Operation "},
        {"40110000:0200", " Illegal Value "},
        {"40110000:0400", " Over Range "},
        {"40110000:0800", " Under Range "},
        {"40110000:1000", " Access Denied "},
        {"40110000:2000", " Feature Not implemented "},
        {"40110000:4000", " Unknown Error "},
        // priority among several bits
        {"6012001A:1008", " CRC Required "},
        {"40110000:7C00", " Over Range "},
        {"40110000:6010", " Session Timed Out "},
        // bits without a text, and replies that are not errors
        {"40110000:0020", ""},
        {"40110000:8007", ""},
        {"40110000:", ""},
        {"20110000:1000", ""},
    };
    for (const ErrorCase& c : cases) {
        Tcommsobj m;
        ASSERT_TRUE(m.Parse(QString::fromLatin1(c.reply))) << c.reply;
        EXPECT_EQ(m.ErrorText(), QString::fromLatin1(c.text)) << c.reply;
    }
}

TEST(CommsErrors, HasErrorBitsNeedsTheErrorFlagAndEveryBit)
{
    Tcommsobj denied;
    ASSERT_TRUE(denied.Parse(QStringLiteral("6012001A:1000")));
    EXPECT_TRUE(denied.HasErrorBits(0x1000));
    EXPECT_FALSE(denied.HasErrorBits(0x4000));
    EXPECT_FALSE(denied.HasErrorBits(0x5000));

    Tcommsobj both;
    ASSERT_TRUE(both.Parse(QStringLiteral("6012001A:5000")));
    EXPECT_TRUE(both.HasErrorBits(0x1000));
    EXPECT_TRUE(both.HasErrorBits(0x5000));

    Tcommsobj plain; // same value, no error flag
    ASSERT_TRUE(plain.Parse(QStringLiteral("2012001A:1000")));
    EXPECT_FALSE(plain.HasErrorBits(0x1000));
}

// ---------------------------------------------------------------- CRC and framing

TEST(CommsCrc, KnownValues)
{
    EXPECT_EQ(Crc16(QByteArray("123456789")), 0x29B1);
    EXPECT_EQ(Crc16(QStringLiteral("123456789")), 0x29B1);
    EXPECT_EQ(Crc16(QByteArray()), 0xFFFF);
    EXPECT_EQ(Crc16(QString()), 0xFFFF);
    EXPECT_EQ(Crc16(QStringLiteral("20110009:")), 0x2ABD);
    // characters above 0x7F count as the single byte they are on the wire
    EXPECT_EQ(Crc16(QString::fromLatin1("20050025:12.5\xB0")), 0xAEF0);

    EXPECT_EQ(CrcText(QStringLiteral("20110009:")), QStringLiteral("2ABD"));
    EXPECT_EQ(CrcText(QStringLiteral("20120265:265")), QStringLiteral("003B")); // zero padded
    EXPECT_EQ(CrcText(QString()), QStringLiteral("FFFF"));
}

TEST(CommsCrc, SuffixMustMatchExactly)
{
    EXPECT_TRUE(CheckCrcSuffix(QStringLiteral("20110009:2ABD")));
    EXPECT_TRUE(CheckCrcSuffix(QStringLiteral("FFFF"))); // empty body
    EXPECT_FALSE(CheckCrcSuffix(QStringLiteral("20110009:2abd")));
    EXPECT_FALSE(CheckCrcSuffix(QStringLiteral("20110008:2ABD")));
    EXPECT_FALSE(CheckCrcSuffix(QStringLiteral("FFF")));
    EXPECT_FALSE(CheckCrcSuffix(QString()));
}

TEST(CommsFrame, FramedAndPlainForms)
{
    EXPECT_EQ(FrameMessage(QStringLiteral("20110009:"), true), SOH + "20110009:2ABD" + EOT);
    EXPECT_EQ(FrameMessage(QStringLiteral("20110009:"), false), "20110009:" + CRLF);
    // a text ending in ';' goes plain as it stands, framed as usual
    EXPECT_EQ(FrameMessage(QStringLiteral("00110005;"), false), QByteArray("00110005;"));
    EXPECT_EQ(FrameMessage(QStringLiteral("00110005;"), true), SOH + "00110005;B996" + EOT);
    EXPECT_EQ(FrameMessage(QString::fromLatin1("20050025:12.5\xB0"), true), SOH +
                                                                                "20050025:12.5\xB0"
                                                                                "AEF0" +
                                                                                EOT);
}

// ---------------------------------------------------------------- assembler

// Records what the assembler hands on, and when the traffic flush comes, in one ordered log.
class Assembler : public testing::Test
{
protected:
    std::vector<std::string> log;
    std::vector<QString> messages;
    MessageAssembler assembler{[this](const QString& m) { OnMessage(m); }, [this] { log.push_back("flush"); }};

    void OnMessage(const QString& m)
    {
        messages.push_back(m);
        log.push_back("msg " + m.toStdString());
    }

    void Feed(const QByteArray& bytes) { assembler.Feed(bytes); }
};

TEST_F(Assembler, FramedMessageIsHandedOnWithoutItsCrc)
{
    Feed(SOH + "20110009:2ABD" + EOT);
    EXPECT_EQ(log, (std::vector<std::string>{"flush", "msg 20110009:"}));
}

TEST_F(Assembler, DamagedFramesAreDiscardedSilently)
{
    Feed(SOH + "20110009:2abd" + EOT); // lower-case CRC digits
    Feed(SOH + "20110009:2ABE" + EOT); // wrong CRC
    Feed(SOH + "2ABD" + EOT);          // too short to hold the CRC of anything but empty text
    Feed(SOH + "FFFF" + EOT);          // valid CRC of an empty message: nothing to hand on
    Feed(SOH + EOT);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(assembler.Pending().isEmpty());
}

TEST_F(Assembler, PlainMessagesEndAtLineFeed)
{
    Feed("20110009:1\n20110009:2\n\n");
    Feed("2011");
    Feed("0009:3");
    EXPECT_EQ(assembler.Pending(), QStringLiteral("20110009:3"));
    Feed("\n");
    EXPECT_EQ(messages, (std::vector<QString>{"20110009:1", "20110009:2", "20110009:3"}));
}

TEST_F(Assembler, ControlCharactersOtherThanTerminatorsAreDropped)
{
    Feed("2011\r0009:5\x03\t\r\n");
    Feed(SOH + "2011\r0009:\r2ABD\r" + EOT);
    EXPECT_EQ(messages, (std::vector<QString>{"20110009:5", "20110009:"}));
}

TEST_F(Assembler, CharactersAfterEndOfFrameJoinTheNextMessageUntilAStart)
{
    // Without a start byte, stray characters become part of the next message and spoil its CRC ...
    Feed(SOH + "20110009:2ABD" + EOT + "xy" + "20110009:2ABD" + EOT);
    // ... or make a plain message of their own ...
    Feed("abc\n");
    // ... while SOH or STX throws them away.
    Feed("xy" + SOH + "20110009:2ABD" + EOT);
    Feed("xy" + STX + "20110009:2ABD" + EOT);
    EXPECT_EQ(messages, (std::vector<QString>{"20110009:", "abc", "20110009:", "20110009:"}));
}

TEST_F(Assembler, ThreeHundredCharactersAreKept)
{
    const QByteArray longest(300, 'A');
    Feed(longest + "\n");
    const QByteArray text(296, 'T'); // with its CRC, the buffer holds 300 characters
    Feed(SOH + text + CrcText(QString::fromLatin1(text)).toLatin1() + EOT);
    EXPECT_EQ(messages, (std::vector<QString>{QString::fromLatin1(longest), QString::fromLatin1(text)}));
}

// A line longer than any message goes whole, up to its terminator or the next start byte, with one
// trace line: no tail of it is handed on as a message, and the buffer never holds more than a message.
TEST(AssemblerOverlong, LineIsDroppedWholeWithOneTraceLine)
{
    const QByteArray tail = "20120100:5"; // would pass for a write's reply if handed on
    struct Case
    {
        const char* name;
        QByteArray bytes;
        std::vector<QString> messages;
        int traceLines;
    } cases[] = {
        {"301 characters and a line end", QByteArray(301, 'A') + "\n20110009:\n", {"20110009:"}, 1},
        {"a tail after the overflow", QByteArray(301, 'A') + tail + "\n", {}, 1},
        {"a framed reply of 100 KB",
         SOH + "20110009:" + QByteArray(100000, '7') + "ABCD" + EOT + tail + "\n",
         {tail},
         1},
        {"a start byte ends the dropping", QByteArray(400, 'A') + SOH + "20110009:2ABD" + EOT, {"20110009:"}, 1},
        {"STX likewise", QByteArray(400, 'A') + STX + tail + "\n", {tail}, 1},
        {"a megabyte without a line end", QByteArray(1 << 20, 'B') + "\n" + tail + "\n", {tail}, 1},
        {"each over-long line is told", QByteArray(400, 'A') + "\n" + QByteArray(400, 'A') + EOT, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList trace;
        const TTraceSink sink("n7.link", [&trace](const QString& line) { trace << line; });
        std::vector<QString> messages;
        qsizetype longestPending = 0;
        MessageAssembler assembler([&](const QString& m) { messages.push_back(m); });
        // Fed as a port hands it over: in chunks.
        for (qsizetype at = 0; at < c.bytes.size(); at += 512) {
            assembler.Feed(c.bytes.mid(at, 512));
            longestPending = std::max(longestPending, assembler.Pending().size());
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_LE(longestPending, 300);
        EXPECT_EQ(trace.size(), c.traceLines) << trace.join("\n").toStdString();
    }
}

TEST_F(Assembler, FlushComesBeforeEveryTerminatorActs)
{
    Feed("A\n");
    Feed("\n");
    Feed(SOH + "20110009:2ABE" + EOT);
    Feed(SOH + "20110009:2ABD" + EOT);
    EXPECT_EQ(log, (std::vector<std::string>{"flush", "msg A", "flush", "flush", "flush", "msg 20110009:"}));
}

TEST_F(Assembler, BytesAboveAsciiAreTextNotControlCharacters)
{
    // 0xB0 (a degree sign in the instrument's character set) must be kept, and the frame's CRC still match.
    const QString text = QString::fromLatin1("20050025:12.5\xB0");
    Feed(FrameMessage(text, true));
    Feed(FrameMessage(text, false));
    EXPECT_EQ(messages, (std::vector<QString>{text, text}));
}

// The raw pieces for a traffic analyser: every message as it came, the damaged ones too, before
// it is handed on; what a start byte or an overflow throws away as a piece of its own; lone line
// ends after a frame are nothing to show.
TEST_F(Assembler, RawFramesComeAsTheyCameBeforeTheMessage)
{
    assembler.SetRawFrameHandler([this](const QString& raw) { log.push_back("raw " + raw.toStdString()); });
    Feed(SOH + "20110009:2ABD" + EOT + CRLF);
    Feed(SOH + "20110009:2ABE" + EOT);
    Feed("xy" + SOH + "20110009:2ABD" + EOT);
    Feed("20110009:7\r\n");
    Feed(QByteArray(301, 'A'));
    Feed("\n");
    const std::string soh = "\x01", eot = "\x04";
    EXPECT_EQ(log, (std::vector<std::string>{
                       "flush", "raw " + soh + "20110009:2ABD" + eot, "msg 20110009:", // good
                       "flush", "flush", "raw " + soh + "20110009:2ABE" + eot,         // wrong CRC: dropped
                       "raw xy", "flush", "raw " + soh + "20110009:2ABD" + eot, "msg 20110009:", "flush",
                       "raw 20110009:7\r\n", "msg 20110009:7", "raw " + std::string(301, 'A'), "flush"}));
}

// Control characters are no part of a message, so they never make a line over-long: while the raw
// pieces are wanted, a megabyte of them must still come out in pieces rather than gathered whole.
TEST_F(Assembler, RawPiecesStayBoundedWithoutALineEnd)
{
    qsizetype longest = 0, total = 0;
    assembler.SetRawFrameHandler([&](const QString& raw) {
        longest = std::max(longest, raw.size());
        total += raw.size();
    });
    const QByteArray controls(1 << 20, '\x03'); // ETX
    for (qsizetype at = 0; at < controls.size(); at += 4096)
        Feed(controls.mid(at, 4096));
    Feed(SOH + "20110009:2ABD" + EOT);
    EXPECT_LE(longest, 601);
    EXPECT_EQ(total, controls.size() + 15); // nothing lost: the frame's own 15 characters come last
    EXPECT_EQ(messages, (std::vector<QString>{"20110009:"}));
}

TEST(AssemblerNesting, CharactersFedFromACallbackComeAfterTheRestOfTheChunk)
{
    // A callback that waits in a nested event loop may receive more characters meanwhile: they are
    // tapped and cut after the rest of the chunk.
    std::string log;
    MessageAssembler* self = nullptr;
    MessageAssembler assembler(
        [&](const QString& m) {
            log += "<" + m.toStdString() + ">";
            if (m == QStringLiteral("A"))
                self->Feed(QByteArray("C\n"));
        },
        [&] { log += "|"; }, [&](char c) { log += c; });
    self = &assembler;
    assembler.Feed(QByteArray("A\nB\n"));
    EXPECT_EQ(log, "A\n|<A>B\n|<B>C\n|<C>");
}

} // namespace
