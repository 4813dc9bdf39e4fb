// The device model against a small scripted instrument: request lines, reply parsing, the cache,
// and the menu edge cases that a well-behaved instrument never shows.

#include <functional>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "device/device.h"
#include "device/menutree.h"
#include "tests/device/scriptedinstrument.h"

namespace {

const QStringList kCachedCommands{"01", "02", "03", "0D"};

// Collects the texts of a node's direct children in child order; a node with no children gives an
// empty list.
QStringList ChildTexts(const TMenuNode* node)
{
    QStringList texts;
    for (int i = 0; i < node->ChildCount(); ++i)
        texts << node->Child(i)->Text();
    return texts;
}

// ---------------------------------------------------------------- requests and replies

TEST(DeviceRequests, EachOperationSendsItsLineOnTheCursor)
{
    // No reply is scripted, so every request goes unanswered and only the exact request line is
    // checked. Child list and header reads append the cursor's instance ("0003") as data, an
    // option text index of 10 travels as "0A", and the session touch and menu-changed notice use
    // the fixed registers 00EF and 00EE, the latter carrying the cursor's register as its data.
    TDevice device;
    ScriptedInstrument instrument;
    instrument.Attach(device);
    device.SetRegister("0102");
    device.SetInstance("0003");

    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { device.ReadType(); }, "20010102:"},
        {[&] { device.ReadMinimum(); }, "20020102:"},
        {[&] { device.ReadMaximum(); }, "20030102:"},
        {[&] { device.ReadFormatted(); }, "20050102:"},
        {[&] { device.ReadOptionText(10); }, "200D0102:0A"},
        {[&] { device.ReadPermission(); }, "200F0102:"},
        {[&] { device.Execute("5"); }, "20100102:5"},
        {[&] { device.ReadRaw(); }, "20110102:"},
        {[&] { device.Write("00FF"); }, "20120102:00FF"},
        {[&] { device.ReadChildList(); }, "20140102:0003"},
        {[&] { device.ReadItemHeader(); }, "20150102:0003"},
        {[&] { device.TouchSession(); }, "201200EF:FF"},
        {[&] { device.NotifyMenuChanged(); }, "201000EE:0102"},
    };
    for (const auto& [operation, line] : cases) {
        // Cleared per case so each case sees only the line its own operation sent.
        instrument.requests.clear();
        operation();
        EXPECT_EQ(instrument.requests, QStringList{line});
        // An unscripted line makes the instrument hand back empty text, which counts as a failure.
        EXPECT_TRUE(device.LastFailed()) << line; // nothing answered
    }
    // None of the operations moves the cursor.
    EXPECT_EQ(device.Register(), "0102");
    EXPECT_EQ(device.Instance(), "0003");

    // The number is shown as four upper-case hexadecimal digits: 0xa31e gives "A31E".
    device.SetRegisterNumber(0xa31e);
    EXPECT_EQ(device.Register(), "A31E");
}

TEST(DeviceRequests, ReplyTextValueAndFailure)
{
    // One reply line handed back verbatim, with the expected failure flag, reply text and unsigned
    // and signed values.
    struct Case
    {
        QString reply;
        bool failed;
        QString text;
        uint32_t value;
        int32_t signedValue;
    };
    // The text is everything after the first colon, trimmed of blanks and control characters and
    // cut to 300 characters. The unsigned value keeps at most 32 bits (400 'A's give 0xAAAAAAAA),
    // while the signed value sign-extends from bit 15 ("FFF6" gives -10). An error flag in the
    // first byte (40 or E0) marks a failure, but its text and value are still parsed.
    const Case cases[] = {
        {"00110102:00FF", false, "00FF", 0xFF, 0xFF},
        {"00110102: \t 12 \r", false, "12", 0x12, 0x12}, // blanks and control characters trimmed
        {"00110102:FFF6", false, "FFF6", 0xFFF6, -10},   // bit 15 extended
        {"00110102:1:2", false, "1:2", 2, 2},            // everything after the first colon
        {"00110102:" + QString(400, 'A'), false, QString(300, 'A'), 0xAAAAAAAA, int16_t(0xAAAA)},
        {"40110102:1000", true, "1000", 0x1000, 0x1000}, // error flag in the first byte
        {"E0110102:0040", true, "0040", 0x40, 0x40},
        {"", true, "", 0, 0}, // no reply
        {"0", true, "", 0, 0},
        {"00110102", true, "", 0, 0}, // no register message: no colon, a bad hex field
        {"0011010X:12", true, "", 0, 0},
    };
    for (const Case& c : cases) {
        TDevice device;
        // The exchange ignores the request and returns the case's reply whatever was asked.
        device.SetOnExchange([&](const QString&) { return c.reply; });
        device.SetRegister("0102");
        device.ReadRaw();
        EXPECT_EQ(device.LastFailed(), c.failed) << c.reply.toStdString();
        // The raw line is kept even when it is a failure or cannot be parsed.
        EXPECT_EQ(device.LastReply(), c.reply);
        EXPECT_EQ(device.ReplyText(), c.text) << c.reply.toStdString();
        EXPECT_EQ(device.ReplyValue(), c.value) << c.reply.toStdString();
        EXPECT_EQ(device.ReplySignedValue(), c.signedValue) << c.reply.toStdString();
    }
}

TEST(DeviceRequests, RequestsThatCannotBeMadeSendNothingAndChangeNothing)
{
    TDevice device;
    ScriptedInstrument instrument;
    // Only the raw read of 0005 is answered, and it sets the reply text "1234" that later steps
    // must leave untouched.
    instrument.On("11", "0005", "", "1234");
    instrument.Attach(device);
    device.SetRegister("0005");
    device.ReadRaw();
    ASSERT_FALSE(device.LastFailed());

    // A cursor that names no register (four hexadecimal digits).
    for (const char* text : {"", "102", "01020", "01G2"}) {
        // Empty, three-digit, five-digit and non-hexadecimal registers all fail without a request,
        // and the reply text from the last real reply stays as it was.
        device.SetRegister(text);
        device.ReadRaw();
        EXPECT_TRUE(device.LastFailed()) << text;
        EXPECT_EQ(device.ReplyText(), "1234") << text;
    }
    // Only the first, valid request reached the instrument.
    EXPECT_EQ(instrument.requests, QStringList{"20110005:"});

    // No exchange function.
    device.SetOnExchange({});
    // Without an exchange function the request also fails and the old reply text survives.
    device.SetRegister("0003");
    device.ReadRaw();
    EXPECT_TRUE(device.LastFailed()); // a request that could not be made is not a success
    EXPECT_EQ(device.ReplyText(), "1234");
    device.ReadType();
    // A failed type read sets no known-fact bit, so the stale "1234" is not taken as the type.
    EXPECT_EQ(device.CacheEntry("0003")->Known, 0u); // no fact taken from the old reply
    device.ReadIdentity();
    // The identity read gets nothing, so the serial number stays empty.
    EXPECT_TRUE(device.SerialNumber().isEmpty());
}

// ---------------------------------------------------------------- the cache

TEST(DeviceCache, FactsAreAskedOnceAndServedAsSuccess)
{
    TDevice device;
    ScriptedInstrument instrument;
    // Type, minimum and maximum of 0200 are each answered once.
    instrument.On("01", "0200", "", "02");
    instrument.On("02", "0200", "", "FFF6");
    instrument.On("03", "0200", "", "000A");
    instrument.Attach(device);
    device.SetRegister("0200");
    device.ReadType();
    device.ReadMinimum();
    device.ReadMaximum();
    // One request per fact on the first read.
    ASSERT_EQ(instrument.requests.size(), 3);

    device.SetRegister("0999");
    // The failure left by this read is cleared when the cached facts below are served.
    device.ReadRaw(); // unanswered: the facts below are served all the same
    ASSERT_TRUE(device.LastFailed());
    device.SetRegister("0200");
    device.ReadMinimum();
    EXPECT_FALSE(device.LastFailed());
    // The cached minimum comes back as eight hexadecimal digits, "0000FFF6", not as the four-digit
    // reply "FFF6". Read signed it is -10 and unsigned it is 0xFFF6 = 65526.
    EXPECT_EQ(device.ReplyText(), "0000FFF6");
    EXPECT_EQ(device.ReplySignedValue(), -10); // a small number's minimum
    EXPECT_EQ(device.ReplyValue(), 65526u);    // the same reply for any other type
    device.ReadMaximum();
    EXPECT_EQ(device.ReplyText(), "0000000A");
    device.ReadType();
    EXPECT_EQ(device.ReplyText(), "02");
    // Three fact reads plus the one read of 0999 make four requests, so no fact was asked again.
    EXPECT_EQ(instrument.requests.size(), 4);
    // Known is a bit mask in which type, minimum and maximum set 1, 2 and 4.
    EXPECT_EQ(device.CacheEntry("0200")->Known, 1u | 2u | 4u);
}

TEST(DeviceCache, FailedReadsAreNotCached)
{
    TDevice device;
    ScriptedInstrument instrument;
    // The type read gets an error reply on every try.
    instrument.OnError("01", "0300", "", "1000");
    instrument.Attach(device);
    device.SetRegister("0300");
    device.ReadType();
    device.ReadType();
    EXPECT_TRUE(device.LastFailed());
    // Both reads are sent because a failed read leaves nothing in the cache.
    EXPECT_EQ(instrument.requests.size(), 2);
    EXPECT_EQ(device.CacheEntry("0300")->Known, 0u);
}

TEST(DeviceOptions, ListFromMinimumToMaximumWithUnknownTextsCachedOnce)
{
    TDevice device;
    ScriptedInstrument instrument;
    // Type 0x11 = 17 has option texts. With a minimum of 2 and a maximum of 5, the texts 2 to 5
    // are asked with data "02" to "05".
    instrument.On("01", "0400", "", "11"); // type 17
    instrument.On("02", "0400", "", "0002");
    instrument.On("03", "0400", "", "0005");
    instrument.On("0D", "0400", "02", "LOW");
    instrument.On("0D", "0400", "03", "MID");
    // The refused text of option 4 is listed as "Unknown".
    instrument.OnError("0D", "0400", "04", "0040");
    instrument.On("0D", "0400", "05", "HIGH");
    instrument.On("01", "0401", "", "0C"); // type 12: no option texts of its own
    instrument.Attach(device);

    device.SetRegister("0400");
    const QStringList expected{"LOW", "MID", "Unknown", "HIGH"};
    EXPECT_EQ(device.OptionTexts(), expected);
    // The second call sends no request, so all four texts, "Unknown" included, came from the
    // cache.
    const int sent = static_cast<int>(instrument.requests.size());
    EXPECT_EQ(device.OptionTexts(), expected);
    EXPECT_EQ(instrument.requests.size(), sent);

    // Type 0x0C = 12 gives no list at all, an empty optional, rather than an empty list.
    device.SetRegister("0401");
    EXPECT_FALSE(device.OptionTexts());
    EXPECT_FALSE(device.OptionTexts());
    // One type read for 0400 and one for 0401, although 0401 was asked twice.
    EXPECT_EQ(instrument.Count({"01"}), 2); // one type read per register
}

TEST(DeviceOptions, UnreadableMinimumGivesEmptyListAndAskAgain)
{
    TDevice device;
    ScriptedInstrument instrument;
    // Type 7 is answered but the minimum is not, and the result is an empty list rather than no
    // list.
    instrument.On("01", "0500", "", "07");
    instrument.Attach(device);
    device.SetRegister("0500");
    EXPECT_EQ(device.OptionTexts(), QStringList());
    EXPECT_EQ(device.OptionTexts(), QStringList());
    // The failed minimum is not cached, so each call asks for it again.
    EXPECT_EQ(instrument.Count({"02"}), 2);
}

TEST(DeviceOptions, AnAbsurdRangeIsNotReadWithoutEnd)
{
    TDevice device;
    ScriptedInstrument instrument;
    instrument.On("01", "0600", "", "07");
    instrument.On("02", "0600", "", "0000");
    // A maximum of 0x7FFFFFFF would mean about two thousand million texts.
    instrument.On("03", "0600", "", "7FFFFFFF");
    instrument.Attach(device);
    device.SetRegister("0600");
    const auto options = device.OptionTexts();
    ASSERT_TRUE(options);
    // The list stops at kMaxOptionTexts, and exactly that many option text requests are sent.
    EXPECT_EQ(options->size(), TDevice::kMaxOptionTexts);
    EXPECT_EQ(instrument.Count({"0D"}), TDevice::kMaxOptionTexts);
}

// ---------------------------------------------------------------- menu reads

// A root menu 0011 holding: a number, a panel function, a menu with an empty child list, a menu
// whose child list fails, a child whose header fails, a long value, and an entry cut off (half a
// register: nothing is asked about it, and the read goes on).
void ScriptMenu(ScriptedInstrument& instrument)
{
    instrument.AcceptSessionTouch();
    // The child list is read in eight-digit entries of register and instance: 1001, 1002, 2000,
    // 3000, 1009 and 100A, each with instance 0000, then "0012", half an entry.
    instrument.On("14", "0011", "0000", "1001000010020000200000003000000010090000100A000012");
    // ITEM1 is type 01 with permission 01, raw "000C" and shown value "1.2".
    instrument.Item("1001", "01", "ITEM1", "01", "000C", "1.2");
    // Only a type 0F header is scripted, so any permission, raw or formatted read of 1002 would go
    // unanswered.
    instrument.On("15", "1002", "0000", "0F00PRN.TEST");
    instrument.Menu("2000", "EMPTY", "");
    instrument.On("15", "3000", "0000", "0800BROKEN");
    // BROKEN's header is answered, but its child list gets an error reply.
    instrument.OnError("14", "3000", "0000", "1000");
    instrument.OnError("15", "1009", "0000", "1000"); // a header refused: the item is left out
    // A 22-character value is used to show how a long value is cut in the node text.
    instrument.Item("100A", "06", "HEADER1", "01", "WEIGHBRIDGE NUMBER ONE", "WEIGHBRIDGE NUMBER ONE");
}

TEST(DeviceMenu, ChildListsPlaceholdersAndNodeTexts)
{
    TDevice device;
    ScriptedInstrument instrument;
    ScriptMenu(instrument);
    instrument.Attach(device);
    TMenuTree tree;
    // A cursor unrelated to the menu, used to check that it is restored after the read.
    device.SetRegister("ABCD");
    device.SetInstance("0007");

    ASSERT_TRUE(device.BuildMenuRoot(tree, 0x11, true, "SAFE SETUP"));
    ASSERT_EQ(tree.TopLevelCount(), 1);
    const TMenuNode* root = tree.Root();
    EXPECT_EQ(root->Text(), "SAFE SETUP");
    // Register number 0x11 is stored as "0011" with instance "0000".
    EXPECT_EQ(root->Data()->Register, "0011");
    EXPECT_EQ(root->Data()->Instance, "0000");
    // A value node reads as its name padded to nine characters, then ": " and the value. A value
    // longer than 14 characters is cut to 14 and followed by " ...", so "WEIGHBRIDGE NUMBER ONE"
    // shows as "WEIGHBRIDGE NU ...". The refused 1009 and the half entry leave no node.
    EXPECT_EQ(ChildTexts(root),
              (QStringList{"ITEM1    : 1.2", "PRN.TEST", "EMPTY", "BROKEN", "HEADER1  : WEIGHBRIDGE NU ..."}));
    // An empty child list gives no placeholder, so EMPTY shows as a leaf.
    EXPECT_EQ(root->Child(2)->ChildCount(), 0); // empty child list: no placeholder
    // A failed child list, even in a whole read, leaves the "..." placeholder so the menu can be
    // opened again later.
    EXPECT_EQ(ChildTexts(root->Child(3)), QStringList{"..."});
    EXPECT_TRUE(root->Child(3)->Child(0)->IsPlaceholder());
    EXPECT_EQ(device.Register(), "ABCD"); // the cursor is put back
    EXPECT_EQ(device.Instance(), "0007");

    const TMenuItemData* item = root->Child(0)->Data();
    EXPECT_EQ(item->Name, "ITEM1");
    EXPECT_EQ(item->ItemType, "01");
    EXPECT_EQ(item->Raw, "000C");
    EXPECT_EQ(item->Value, "1.2");
    // The permission "01" is parsed from hexadecimal.
    EXPECT_EQ(item->Permission, 1);
    EXPECT_TRUE(item->Valid);
    EXPECT_TRUE(item->HasValue);
    // A panel function gets no permission, raw or formatted read.
    EXPECT_FALSE(root->Child(1)->Data()->HasValue);
    EXPECT_FALSE(instrument.requests.contains("200F1002:"));
    EXPECT_FALSE(instrument.requests.contains("20111002:"));
    EXPECT_FALSE(instrument.requests.contains("20051002:"));
}

TEST(DeviceMenu, LazyReadLeavesPlaceholdersAndFillChildrenReadsOneLevel)
{
    TDevice device;
    ScriptedInstrument instrument;
    instrument.AcceptSessionTouch();
    // SUB lists SUBSUB, and SUBSUB lists the value item 1001.
    instrument.On("14", "0011", "0000", "20000000");
    instrument.Menu("2000", "SUB", "20010000");
    instrument.Menu("2001", "SUBSUB", "10010000");
    instrument.Item("1001", "05", "ITEM", "00", "0001", "1");
    instrument.Attach(device);
    TMenuTree tree;

    // In a lazy read each menu under the root only gets a placeholder, and SUB's child list is
    // never asked for.
    device.BuildMenuRoot(tree, 0x11, false, "SETUP");
    TMenuNode* sub = tree.Root()->Child(0);
    EXPECT_EQ(ChildTexts(sub), QStringList{"..."});
    EXPECT_FALSE(instrument.requests.contains("20142000:0000"));

    // Opening a menu means removing its placeholder and then reading one level, as the editor
    // does.
    tree.DeleteChildren(sub);
    device.FillChildren(sub, false);
    EXPECT_EQ(ChildTexts(sub), QStringList{"SUBSUB"});
    EXPECT_EQ(ChildTexts(sub->Child(0)), QStringList{"..."});
    // SUBSUB sits two levels under the root, at depth 3.
    EXPECT_EQ(sub->Child(0)->Depth(), 3);
}

TEST(DeviceMenu, AMenuListingItselfIsNotReadForEver)
{
    TDevice device;
    ScriptedInstrument instrument;
    instrument.AcceptSessionTouch();
    instrument.On("14", "0011", "0000", "20000000");
    // LOOP's child list names LOOP itself.
    instrument.Menu("2000", "LOOP", "20000000");
    instrument.Attach(device);
    TMenuTree tree;
    device.BuildMenuRoot(tree, 0x11, true, "SETUP");
    const TMenuNode* loop = tree.Root()->Child(0);
    // The whole read adds LOOP once under itself and then stops there with a placeholder instead
    // of recursing.
    ASSERT_EQ(ChildTexts(loop), QStringList{"LOOP"});
    EXPECT_EQ(ChildTexts(loop->Child(0)), QStringList{"..."});
}

TEST(DeviceMenu, ItemsNeedingFullAccessAreNotReadWithoutIt)
{
    for (const bool full : {false, true}) {
        TDevice device;
        ScriptedInstrument instrument;
        instrument.AcceptSessionTouch();
        instrument.On("14", "0011", "0000", "11010000");
        // DP has permission 0x82 and is read only when full access is set.
        instrument.Item("1101", "07", "DP", "82", "0001", "0.0");
        instrument.Attach(device);
        TMenuTree tree;
        device.SetFullAccess(full);
        device.BuildMenuRoot(tree, 0x11, true, "SETUP");
        const TMenuNode* node = tree.Root()->Child(0);
        const TMenuItemData* item = node->Data();
        // Without full access the item is marked invalid, keeps HasValue, gets no raw read, and
        // its text ends at ": ".
        EXPECT_EQ(item->Valid, full);
        EXPECT_TRUE(item->HasValue);
        EXPECT_EQ(item->Permission, 0x82);
        EXPECT_EQ(item->Raw, full ? "0001" : "");
        EXPECT_EQ(node->Text(), full ? "DP       : 0.0" : "DP       : ");
        EXPECT_EQ(instrument.requests.contains("20111101:"), full);
    }
}

TEST(DeviceMenu, PrintFormatsShowTheirLeadingBlanks)
{
    TDevice device;
    ScriptedInstrument instrument;
    instrument.AcceptSessionTouch();
    // Three value items: two print formats and a header.
    instrument.On("14", "0011", "0000", "A3040000A31E0000A3010000");
    instrument.Item("A304", "06", "BUT.PRN", "01", "   \\C1AB", "   \\C1AB");
    instrument.Item("A31E", "06", "TOT.PRN", "01", "  \\C8\\C1TOTAL  \\CA", "  \\C8\\C1TOTAL  \\CA");
    instrument.Item("A301", "06", "HEADER1", "01", "  N7", "  N7"); // not a print format: trimmed
    instrument.Attach(device);
    TMenuTree tree;
    device.BuildMenuRoot(tree, 0x11, true, "SETUP");
    EXPECT_EQ(ChildTexts(tree.Root()),
              (QStringList{"BUT.PRN  :    \\C1AB", "TOT.PRN  :   \\C8\\C1TOTAL  ...", "HEADER1  : N7"}));
    // The record's Raw holds the trimmed text, so the blanks appear only in the node text.
    EXPECT_EQ(tree.Root()->Child(0)->Data()->Raw, "\\C1AB"); // the record keeps the trimmed text
}

// ---------------------------------------------------------------- snapshots

TEST(DeviceSnapshots, CalibrationInfoAndLinearisationList)
{
    // The formatted weight text and the decimals and units expected from it.
    struct Case
    {
        QString shownWeight;
        int decimals;
        QString units;
    };
    // In each eleven-character row the units are the characters at positions 8 and 9, and the
    // decimals count the digits after the point. A text too short to hold units gives two blanks.
    const Case cases[] = {
        {"  12.345kg ", 3, "kg"},
        {"  1234.5lbN", 1, "lb"},
        {"     120t  ", 0, "t "},
        {"1", 0, "  "}, // too short to hold units
    };
    for (const Case& c : cases) {
        TDevice device;
        ScriptedInstrument instrument;
        // A zero full scale must leave the scaled span at 0 instead of dividing by it.
        instrument.On("11", "0112", "", "0"); // no full scale: the scaled span stays 0
        instrument.On("05", "0025", "", c.shownWeight);
        // 0x7530 = 30000, used below as Value002F.
        instrument.On("11", "002F", "", "7530");
        instrument.On("11", "00F8", "", "CAL RECORD");
        instrument.On("11", "0111", "", "100");
        instrument.On("11", "0113", "", "2000");
        instrument.On("11", "0121", "", "7530");
        // Execute replies are hexadecimal percentages: 0x32 = 50 and 0x64 = 100. Data "1" and "9"
        // fill entries 2 and 10, and every other entry stays blank because its request goes
        // unanswered.
        instrument.On("10", "0115", "1", "32");
        instrument.On("10", "0115", "9", "64");
        instrument.Attach(device);
        device.ReadCalibrationInfo();
        EXPECT_EQ(device.Decimals(), c.decimals) << c.shownWeight.toStdString();
        EXPECT_EQ(device.Units(), c.units) << c.shownWeight.toStdString();
        EXPECT_EQ(device.FullScale(), 0u);
        EXPECT_EQ(device.SpanValue(), 0x2000u);
        EXPECT_EQ(device.SpanScaled(), 0);
        EXPECT_EQ(device.ZeroValue(), 0x100u);
        EXPECT_EQ(device.Value002F(), 30000u);
        EXPECT_EQ(device.CalibrationRecord(), "CAL RECORD");
        // The cursor is left on the linearisation register, the last one used.
        EXPECT_EQ(device.Register(), "0115");
        EXPECT_EQ(device.LinearisationList(),
                  (QStringList{" 1:", " 2:  50%", " 3:", " 4:", " 5:", " 6:", " 7:", " 8:", " 9:", "10: 100%"}));
    }
}

TEST(DeviceSnapshots, SpanScaledFromTheFullScaleWithoutOverflow)
{
    TDevice device;
    ScriptedInstrument instrument;
    // Full scale 0x100000 and span 0x80000 are half of each other, so the scaled span is 30000 / 2
    // = 15000. 0x80000 × 30000 is about 1.6 × 10^10, which does not fit in 32 bits.
    instrument.On("11", "0112", "", "00100000");
    instrument.On("11", "0113", "", "00080000"); // half the full scale; times 30000 passes 32 bits
    instrument.On("11", "0121", "", "7530");
    instrument.Attach(device);
    device.ReadCalibrationInfo();
    EXPECT_EQ(device.SpanScaled(), 15000);

    device.SetRegister("0113");
    // Setting a span of 0x40000, a quarter of the full scale, rescales it to 7500.
    device.SetSpanValue(0x00040000);
    EXPECT_EQ(device.SpanValue(), 0x00040000u);
    EXPECT_EQ(device.SpanScaled(), 7500);
    EXPECT_EQ(device.Register(), "0113"); // the cursor is put back
}

} // namespace
