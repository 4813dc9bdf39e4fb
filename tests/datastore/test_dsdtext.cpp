// The data store's small text helpers, its checksum and the names of its folder and files.

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/testfiles.h"
#include "datastore/dsdcrc.h"
#include "datastore/dsdfolder.h"
#include "datastore/dsdline.h"
#include "datastore/dsdtext.h"

using namespace Dsd;

namespace {

// The checksum a bit at a time, as the instrument's documentation states it.
uint16_t BitwiseCrc(uint16_t crc, const QByteArray& bytes)
{
    for (const char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

} // namespace

TEST(DsdChecksum, FastWaysEqualBitwiseAtEveryLengthAndAlignment)
{
    EXPECT_EQ(DsdCrc16(0, QByteArray("123456789")), 0xBB3D); // the CRC-16/ARC check value
    QRandomGenerator random(7);
    QByteArray bytes(300, '\0');
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    for (int start = 0; start < 8; ++start)
        for (int length = 0; length < 260; ++length) {
            const QByteArray piece = bytes.mid(start, length);
            const uint16_t expected = BitwiseCrc(0x7C19, piece);
            ASSERT_EQ(DsdCrc16(0x7C19, piece), expected) << start << " " << length;
            const QByteArray other = bytes.mid(7 - start, 259 - length);
            uint16_t first = 0, second = 0;
            DsdCrc16Pair(0x7C19, piece.constData(), size_t(piece.size()), first, other.constData(),
                         size_t(other.size()), second);
            ASSERT_EQ(first, expected) << start << " " << length;
            ASSERT_EQ(second, BitwiseCrc(0x7C19, other)) << start << " " << length;
        }
}

TEST(DsdLine, WritesTheKnownLineAndItsEndMarker)
{
    EXPECT_EQ(FormatLine(1, "1,20080218,152521,2975,kg,GROSS,0,kg,TARE,19,p", false).bytes,
              "3R5,1,1,20080218,152521,2975,kg,GROSS,0,kg,TARE,19,p");
    EXPECT_EQ(FormatLine(1, EndMarkerText(1), false).bytes, "Q9X,1,1,20080132,240101,1321,kg,GROSS,0,kg,TARE,3,px");

    // Scrambled: byte at place p (from 1) plus K plus p; the same checksum.
    const QByteArray plain = FormatLine(1, "1,20080218,152521,2975,kg,GROSS,0,kg,TARE,19,p", false).bytes;
    const QByteArray scrambled = FormatLine(1, "1,20080218,152521,2975,kg,GROSS,0,kg,TARE,19,p", true).bytes;
    ASSERT_EQ(scrambled.size(), plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i)
        ASSERT_EQ(uint8_t(scrambled[i]), uint8_t(uint8_t(plain[i]) + 7 + i + 1)) << i;
    QByteArray back = scrambled;
    UnscrambleLine(back.data(), size_t(back.size()));
    EXPECT_EQ(back, plain);

    // Past place 256 the offsets wrap; the walk back from a file's end reads lines of 256 bytes.
    QByteArray bytes(300, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 37);
    QByteArray stored = bytes;
    ScrambleLine(stored.data(), size_t(stored.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(uint8_t(stored[i]), uint8_t(uint8_t(bytes[i]) + 7 + i + 1)) << i;
    UnscrambleLine(stored.data(), size_t(stored.size()));
    EXPECT_EQ(stored, bytes);
}

TEST(DsdLine, RefusesLinesThatWouldNotReadBackAsWritten)
{
    // 199 bytes is the longest line the reader takes whole.
    const QString head = "1,20080218,152521,";
    bool took199 = false, refused = false;
    for (int n = 150; n < 200; ++n) // the checksum's width varies: some filler gives exactly 199
        for (const char filler : {'A', 'B', 'C', 'D'}) {
            const StoredLine stored = FormatLine(1, head + QString(n, filler), false);
            if (stored.refusal.isEmpty()) {
                EXPECT_LE(stored.bytes.size(), 199);
                took199 |= stored.bytes.size() == 199;
            } else {
                EXPECT_TRUE(stored.bytes.isEmpty());
                EXPECT_TRUE(stored.refusal.startsWith("Record too long for the data store file ("));
                EXPECT_TRUE(stored.refusal.contains(" characters, at most 199): 1,20080218,152521,"));
                refused = true;
            }
        }
    EXPECT_TRUE(took199 && refused);

    // A line end in the stored form: in a record as sent, or made by scrambling a long line.
    EXPECT_FALSE(FormatLine(1, "1,20080218,15\n2521,0", false).refusal.isEmpty());
    const QString wraps = head + QString(150, 'v'); // the "v" at place 141 is stored as 0x76 + 7 + 141 = 0x10A
    EXPECT_TRUE(FormatLine(1, wraps, true).refusal.contains("line end"));
    EXPECT_TRUE(FormatLine(1, wraps, false).refusal.isEmpty()); // the plain form has none
}

TEST(DsdText, NumberFieldsAsTheReaderTakesThem)
{
    const struct
    {
        const char* text;
        int base;
        uint32_t value;
        bool wellFormed;
        int stop; // where the cursor stays
    } cases[] = {
        {"3R5,", 36, 4865, true, 3},
        {"3r5,", 36, 4865, true, 3}, // either case
        {"  1 2,", 10, 12, true, 5}, // blanks skipped, before and inside
        {"19;", 10, 19, false, 2},   // ended by another character
        {"1Z141YR,", 36, 0xFFFFFFF3, true, 7},
        {"Z,", 10, 35, true, 1},          // letters count whatever the base
        {"4294967296,", 10, 0, true, 10}, // 32-bit wrap-around
        {"12345678901234567890123,", 10, uint32_t(12345678901234567890ull), true, 20}, // 20 characters at most
        {",", 10, 0, true, 0},
        {"1,", 1, 0, false, 0}, // no such base
        {"1,", 37, 0, false, 0},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        const NumberField field = ReadNumberField(cursor, c.base);
        EXPECT_EQ(field.value, c.value) << c.text;
        EXPECT_EQ(field.wellFormed, c.wellFormed) << c.text;
        EXPECT_EQ(cursor - c.text, c.stop) << c.text;
    }
}

TEST(DsdText, BaseDigitsFieldsAndPlurals)
{
    EXPECT_EQ(IntToBase(0, 36), "0");
    EXPECT_EQ(IntToBase(4865, 36), "3R5");
    EXPECT_EQ(IntToBase(0xFFFFFFFF, 2), QString(32, '1'));
    EXPECT_EQ(IntToBase(255, 16), "FF");
    EXPECT_EQ(IntToBase(5, 1), "");
    EXPECT_EQ(IntToBase(5, 37), "");

    const QString record = "1,20080218,152521,2975,kg";
    EXPECT_EQ(FieldAt(record, 1), "1");
    EXPECT_EQ(FieldAt(record, 3), "152521");
    EXPECT_EQ(FieldAt(record, 9), "kg"); // fewer fields: the text after the last separator
    EXPECT_EQ(ReplaceFieldAt(record, 2, "18/02/2008"), "1,18/02/2008,152521,2975,kg");
    EXPECT_EQ(ReplaceFieldAt(record, 5, "lb"), "1,20080218,152521,2975,lb");
    EXPECT_EQ(FieldsFrom(record, 3), "152521,2975,kg");
    EXPECT_EQ(FieldsFrom(record, 7), "");

    EXPECT_EQ(DateToYmd(2008, 2, 18), 20080218u);
    EXPECT_EQ(TimeToHms(15, 25, 21), 152521u);
    EXPECT_EQ(PluralSuffix(0, "s", "", "s"), "s");
    EXPECT_EQ(PluralSuffix(1, "s", "", "s"), "");
    EXPECT_EQ(PluralSuffix(2, "s", "", "s"), "s");
}

TEST(DsdFolder, SerialNumbersInFileNamesAndTheList)
{
    EXPECT_EQ(PadLeftTo(" 1234 ", 10, '0'), "0000001234");
    EXPECT_EQ(PadLeftTo("123456789012", 10, '0'), "1234567890");
    EXPECT_EQ(EncodeIsnDigits("0123456789-A"), "bdfgjkmqwx-A");
    EXPECT_EQ(DecodeIsnLetters("bdfgjkmqwx-A"), "0123456789-A");
    EXPECT_EQ(LeadingZerosToSpaces("0000001234"), "      1234");
    EXPECT_EQ(LeadingZerosToSpaces("0000000000"), "         0"); // the last character stays
    EXPECT_EQ(LeadingZerosToSpaces("00A0"), " 0A0");             // only zeros followed by a digit

    const QString folder = DataStoreFolder("/opt/n7");
    EXPECT_EQ(folder, "/opt/n7/.NfaiZrsvd");
    EXPECT_EQ(DsdIsnToDataStoreName(folder, "1234"), "/opt/n7/.NfaiZrsvd/.isn.bbbbbbdfgj");
    EXPECT_EQ(TemporaryName("/x/.isn.bbbbbbdfgj"), "/x/.isn.bbbbbbdfgj.tmp");
    EXPECT_EQ(BackupName("/x/.isn.bbbbbbdfgj"), "/x/.isn.bbbbbbdfgj.bak");

    EXPECT_EQ(ListedSerialNumber(".isn.bbbbbbdfgj"), "      1234");
    EXPECT_EQ(ListedSerialNumber(".isn.xxxxxxxxxx"), "9999999999");
    EXPECT_EQ(ListedSerialNumber(".isn.zzzzzzzzzz"), "zzzzzzzzzz"); // no encoder wrote it

    // Names sort as the numbers do; only data store files are listed.
    QTemporaryDir program;
    ASSERT_TRUE(CreateDataStoreFolder(program.path()));
    const QString made = DataStoreFolder(program.path());
    for (const char* serial : {"52", "1234", "987654321"})
        WriteFile(DsdIsnToDataStoreName(made, serial), "");
    WriteFile(DsdIsnToDataStoreName(made, "1234") + ".bak", "");
    WriteFile(made + "/notes.txt", "");
    QStringList listed;
    for (const QString& name : DataStoreFileNames(made))
        listed << ListedSerialNumber(name);
    EXPECT_EQ(listed, (QStringList{"        52", "      1234", " 987654321"}));
}
