// The display record (register 0x0009) and the keys (register 0x0008) that change what it shows.

#include <gtest/gtest.h>

#include "panelgen/panelgeometry.h"
#include "sim/simdatastore.h"
#include "sim/simdisplay.h"
#include "sim/simloadcell.h"
#include "sim/simmenu.h"
#include "sim/simmenu_table.h"
#include "simrequests.h"

namespace {

using N7Panel::LcdLayout;

// The record as the viewer reads it: "00", one hexadecimal digit per four segments (8 = first),
// then red, green, blue and the flags byte.
struct Record
{
    QList<bool> lit;
    QString trailer;
};

Record Decode(const QString& data, int segmentCount)
{
    Record r;
    const QString digits = data.mid(2, segmentCount / 4);
    for (const QChar c : digits) {
        const int v = QString(c).toInt(nullptr, 16);
        for (int bit = 0; bit < 4; ++bit)
            r.lit.append((v & (8 >> bit)) != 0);
    }
    r.trailer = data.right(8);
    return r;
}

class SimDisplayTest : public ::testing::Test
{
protected:
    SimInstrument sim{3};

    QString Shown() { return DataOf(sim, "20050009:"); }
    QString RecordData() { return DataOf(sim, "20110009:"); }
    LcdLayout Layout() { return sim.Module<SimDisplay>()->Layout(); }
    bool AnnunciatorLit(N7Panel::Annunciator a)
    {
        const Record r = Decode(RecordData(), N7Panel::SegmentCount(Layout()));
        return r.lit.at(N7Panel::AnnunciatorSegment(Layout(), a));
    }
    void Press(const char* code) { ASSERT_EQ(ErrorOf(sim, QString("20120008:") + code), 0u) << code; }
    // The setup menu's top-level item names, read as the program reads them: the child list of
    // register 0x0011, then each child's header (type, permission, name).
    QStringList TopLevelNames()
    {
        QStringList names;
        const QString children = DataOf(sim, "20140011:0000");
        for (qsizetype at = 0; at + 8 <= children.size(); at += 8) {
            const QString header = DataOf(sim, "2015" + children.mid(at, 4) + ":" + children.mid(at + 4, 4));
            names.append(header.mid(4));
        }
        return names;
    }
    void Settle(double kg)
    {
        sim.Module<SimLoadCell>()->PlaceLoad(static_cast<SimMicroWeight>(kg * 1'000'000));
        Wait(sim, 3000);
    }
};

TEST_F(SimDisplayTest, RecordCarriesSegmentsBacklightAndLayoutFlags)
{
    struct Case
    {
        LcdLayout layout;
        const char* model;
        const char* flags;
    };
    for (const Case& c : {Case{LcdLayout::N7_107, "N7-107", "01"}, Case{LcdLayout::N7_110, "N7-110", "00"}}) {
        sim.Module<SimDisplay>()->SetLayout(c.layout);
        const QString data = RecordData();
        EXPECT_TRUE(data.startsWith("00"));
        EXPECT_EQ(data.size(), 2 + N7Panel::SegmentCount(c.layout) / 4 + 8);
        EXPECT_EQ(data.right(8), QString("FF5B2B") + c.flags) << "white backlight";
        EXPECT_EQ(DataOf(sim, "20110003:"), c.model);
    }
    sim.Module<SimDisplay>()->SetBacklight(3);
    EXPECT_TRUE(RecordData().endsWith("FF000000"));
    EXPECT_EQ(ErrorOf(sim, "20120009:1"), 0x0100u);
}

TEST_F(SimDisplayTest, WeightAndItsAnnunciators)
{
    Settle(0);
    EXPECT_EQ(Shown(), "0.0");
    EXPECT_TRUE(AnnunciatorLit(N7Panel::AnnZero));
    EXPECT_TRUE(AnnunciatorLit(N7Panel::AnnKg));
    Settle(125.3);
    const QString weight = sim.Module<SimLoadCell>()->WeightText();
    EXPECT_TRUE(weight.startsWith("125.")) << weight.toStdString();
    EXPECT_EQ(Shown(), weight);
    EXPECT_FALSE(AnnunciatorLit(N7Panel::AnnZero));
    EXPECT_FALSE(AnnunciatorLit(N7Panel::AnnNet));

    // The digits are lit as the text reads: "125.x" on the right of the row, point after the 5.
    const Record r = Decode(RecordData(), N7Panel::SegmentCount(Layout()));
    const int last = N7Panel::DigitCount(Layout()) - 1;
    EXPECT_TRUE(r.lit.at(N7Panel::DecimalPointSegment(Layout(), last - 1)));
    EXPECT_FALSE(r.lit.at(N7Panel::DecimalPointSegment(Layout(), last)));
    EXPECT_FALSE(r.lit.at(N7Panel::DigitSegment(Layout(), 0, 6))) << "leading cells are blank";
}

TEST_F(SimDisplayTest, ZeroTareAndGrossNetKeys)
{
    Settle(125.3);
    const QString gross = Shown();
    Press("000C"); // TARE
    EXPECT_EQ(Shown(), "0.0");
    EXPECT_TRUE(AnnunciatorLit(N7Panel::AnnNet));

    Press("000D"); // G/N
    EXPECT_EQ(Shown(), "GroSS");
    Wait(sim, 1500);
    EXPECT_EQ(Shown(), gross);
    EXPECT_TRUE(AnnunciatorLit(N7Panel::AnnGross));

    Press("008C"); // TARE held: the tare goes
    Press("000B"); // ZERO: 125.3 kg is far outside the zero range
    EXPECT_EQ(Shown(), "Error");
    Wait(sim, 1500);
    EXPECT_EQ(Shown(), gross);

    Settle(0.4);
    Press("000B");
    EXPECT_EQ(Shown(), "0.0");
}

TEST_F(SimDisplayTest, PrintFunctionAndSetupTexts)
{
    const QString weight = RecordData();
    const quint32 ticket = sim.Module<SimMenu>()->Setting(SimMenuReg::TicketNumber);
    const qint64 records = sim.Module<SimDataStore>()->Count();
    Press("000E"); // PRINT
    EXPECT_EQ(Shown(), "Print");
    // The printed weighing counts towards the totals and is kept as a data store record.
    EXPECT_EQ(sim.Module<SimMenu>()->Setting(SimMenuReg::TicketNumber), ticket + 1);
    EXPECT_EQ(sim.Module<SimDataStore>()->Count(), records + 1);
    EXPECT_TRUE(AnnunciatorLit(N7Panel::AnnPrint));
    EXPECT_NE(RecordData(), weight);
    Wait(sim, 1500);
    EXPECT_EQ(RecordData(), weight);
    Press("008E");
    EXPECT_EQ(Shown(), "totAL");
    EXPECT_EQ(sim.Module<SimMenu>()->Setting(SimMenuReg::TicketNumber), ticket + 1); // showing totals prints nothing

    // FUNC shows the instrument's time (08:00 at start), held its date.
    Press("000F");
    EXPECT_TRUE(Shown().startsWith("08.00.0")) << Shown().toStdString();
    Press("008F");
    EXPECT_EQ(Shown(), "01.01.26");
    Wait(sim, 1500);

    // SETUP held opens the panel's menu on the setup menu's top-level names (as the menu commands
    // give them); the arrows step through them and on to "End", ESC leaves.
    Press("0010");
    EXPECT_EQ(Shown(), "HoLd");
    Wait(sim, 1500);
    const QStringList names = TopLevelNames();
    ASSERT_GE(names.size(), 2);
    Press("0090");
    EXPECT_EQ(Shown(), names[0]);
    Press("0014"); // down
    EXPECT_EQ(Shown(), names[1]);
    Press("0013"); // up
    Press("0013");
    EXPECT_EQ(Shown(), "End");
    Press("0016"); // ENT on End leaves
    EXPECT_EQ(Shown(), "0.0");
    Press("0090");
    Press("0015"); // ESC
    EXPECT_EQ(Shown(), "0.0");
}

TEST_F(SimDisplayTest, DigitKeysMakeAnEntry)
{
    Press("0001");
    Press("0002");
    Press("0011"); // point
    Press("0007");
    EXPECT_EQ(Shown(), "12.7");
    Press("0012"); // CLR takes the last character back
    EXPECT_EQ(Shown(), "12.");
    Press("000B"); // ZERO is held back during an entry
    EXPECT_EQ(Shown(), "12.");
    Press("0016"); // ENT
    EXPECT_EQ(Shown(), "donE");
    Wait(sim, 1500);
    EXPECT_EQ(Shown(), "0.0");

    Press("0009");
    Press("0015"); // ESC drops it
    EXPECT_EQ(Shown(), "0.0");
}

TEST_F(SimDisplayTest, KeyCodesOutsideThePanelAreRefused)
{
    EXPECT_EQ(ErrorOf(sim, "20120008:0017"), 0x0200u); // 23
    EXPECT_EQ(ErrorOf(sim, "20120008:0100"), 0x0200u);
    EXPECT_EQ(ErrorOf(sim, "20120008:"), 0x0040u);
    EXPECT_EQ(ErrorOf(sim, "20100008:"), 0x0100u);
    Press("008E");
    EXPECT_EQ(DataOf(sim, "20110008:"), "008E");
}

TEST_F(SimDisplayTest, KeysMeanWhatThePanelSays)
{
    // The simulator's key functions against the legends our panel prints on the keys.
    const QMap<int, QString> legends{
        {11, "ZERO"}, {12, "TARE"}, {13, "G/N"},    {14, "PRINT"},  {15, "FUNC"}, {16, "SETUP"},
        {17, "."},    {18, "CLR"},  {19, "\u25B2"}, {20, "\u25BC"}, {21, "ESC"},  {22, "ENT"},
    };
    for (const N7Panel::PanelKey& key : N7Panel::Keys()) {
        const QString expected = key.code <= 9 ? QString::number(key.code) : legends.value(key.code);
        EXPECT_EQ(key.label, expected) << "key " << key.number;
    }
}

TEST_F(SimDisplayTest, OverloadShowsAndTurnsTheBacklightRed)
{
    Settle(3500);
    EXPECT_EQ(Shown(), "-OL-");
    EXPECT_TRUE(RecordData().endsWith("FF000001"));
}

TEST_F(SimDisplayTest, RestartGreetsAndLeavesKeyModes)
{
    Press("0090");
    ASSERT_EQ(Shown(), TopLevelNames().value(0));
    Ask(sim, "20100016:");
    EXPECT_EQ(Shown(), "n7");
    Wait(sim, 2000);
    EXPECT_EQ(Shown(), "0.0");
}

} // namespace
