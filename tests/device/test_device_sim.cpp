// The device model against the simulated instrument: identity, whole menu reads, the cache,
// error replies, the calibration snapshot and the data store reads.

#include <set>

#include <QAbstractItemModelTester>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "device/device.h"
#include "device/menutree.h"
#include "sim/simidentity.h"
#include "sim/simloadcell.h"
#include "tests/device/simmenufixture.h"

namespace {

// Collects the texts of a node's direct children in child order.
QStringList ChildTexts(const TMenuNode* node)
{
    QStringList texts;
    for (int i = 0; i < node->ChildCount(); ++i)
        texts << node->Child(i)->Text();
    return texts;
}

// Finds the first node, in ForEachNode order, whose record has this name; nodes without data are
// skipped, and nullptr is returned when none matches.
const TMenuNode* NodeNamed(const TMenuTree& tree, const QString& name)
{
    const TMenuNode* found = nullptr;
    tree.ForEachNode([&](TMenuNode* node) {
        if (!found && node->Data() && node->Data()->Name == name)
            found = node;
    });
    return found;
}

using DeviceSim = SimMenuTest;

TEST_F(DeviceSim, Identity)
{
    device.ReadIdentity();
    EXPECT_EQ(device.SerialNumber(), "20261234");
    EXPECT_EQ(device.InstrumentName(), sim.Module<SimIdentity>()->ModelName());
    EXPECT_EQ(device.SoftwareVersion(), "1.20");
    EXPECT_EQ(device.CommsType(), "00");
    EXPECT_EQ(device.Register00E1Text(), "01");
    EXPECT_EQ(device.TokenVersion(), "1.20");
    EXPECT_EQ(device.Register(), "00E0"); // left on the last register read

    // Clearing the snapshots also empties the identity fields.
    device.ClearSnapshots();
    EXPECT_TRUE(device.SerialNumber().isEmpty());
    EXPECT_TRUE(device.CommsType().isEmpty());
}

TEST_F(DeviceSim, FullSetupReadEntireReachesEveryItemType)
{
    // The tester is created before the read, so every row inserted during the whole read is
    // checked against the model rules, and any breach fails at once.
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ReadFullSetup();

    int items = 0;
    std::set<int> types;
    tree.ForEachNode([&](TMenuNode* node) {
        // A whole read at the full level leaves no placeholder and no invalid record anywhere.
        ASSERT_FALSE(node->IsPlaceholder()) << node->Parent()->Text().toStdString();
        EXPECT_TRUE(node->Data()->Valid) << node->Text().toStdString();
        types.insert(node->Data()->TypeNumber());
        ++items;
    });
    EXPECT_GE(items, 60);
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 15, 17}));

    EXPECT_EQ(ChildTexts(tree.Root()),
              (QStringList{"BUILD", "OPTION", "SERIAL", "PRINT", "SETPTS", "PRODUCTS", "SPECIAL", "SECURE"}));
    const std::pair<const char*, const char*> texts[] = {
        {"DP", "DP       : 0.0"},
        {"CAP.KG", "CAP.KG   : 3000.0"},
        {"Z.LO", "Z.LO     : -2"},
        {"GRAV", "GRAV     : 9.7960"},
        {"FILTER", "FILTER   : 0.5"},
        {"CABLE", "CABLE    : 6-WIRE"},
        {"PRN.DLY", "PRN.DLY  : 0.5"},
        {"HEADER2", "HEADER2  : WEIGHBRIDGE 1"},
        {"BUT.PRN", "BUT.PRN  :    \\CC\\C1\\C6 \\ ..."},
        {"TOT.PRN", "TOT.PRN  :   \\C8\\C1TOTAL  ..."},
        {"ADC.RATE", "ADC.RATE : 20"},
        {"PRN.TEST", "PRN.TEST"},
        {"VIEW.CAL", "VIEW.CAL"},
        {"ALL", "ALL"},
    };
    for (const auto& [name, text] : texts) {
        const TMenuNode* node = NodeNamed(tree, name);
        ASSERT_TRUE(node) << name;
        EXPECT_EQ(node->Text(), text);
    }
    EXPECT_EQ(ChildTexts(NodeNamed(tree, "ALL")), (QStringList{"TOTAL", "CLR.TOT"}));
    const TMenuItemData* buttonFormat = NodeNamed(tree, "BUT.PRN")->Data();
    EXPECT_EQ(buttonFormat->Register, "A304");
    // The text shows three leading blanks, but the record's Raw starts at "\CC".
    EXPECT_TRUE(buttonFormat->Raw.startsWith("\\CC")); // the record holds the trimmed text
}

TEST_F(DeviceSim, SafeSetupIsReadLazilyWithoutFullAccess)
{
    device.BuildMenuRoot(tree, 0x0011, false, "SAFE SETUP");
    const TMenuNode* root = tree.Root();
    ASSERT_EQ(root->ChildCount(), 8);
    for (int i = 0; i < root->ChildCount(); ++i)
        EXPECT_EQ(ChildTexts(root->Child(i)), QStringList{"..."}) << root->Child(i)->Text().toStdString();
    // Only the root's child list is asked for; the eight menus just hold placeholders.
    EXPECT_EQ(link.Sent({0x14}), 1);

    TMenuNode* build = root->Child(0);
    // BUILD is opened the way the editor opens a menu: placeholder removed, then one level read.
    tree.DeleteChildren(build);
    device.FillChildren(build, false);
    const TMenuItemData* dp = NodeNamed(tree, "DP")->Data();
    // At the safe level DP is listed but not read, while FILTER still shows its value.
    EXPECT_FALSE(dp->Valid); // needs the full setup level
    EXPECT_TRUE(dp->HasValue);
    EXPECT_TRUE(dp->Raw.isEmpty());
    EXPECT_EQ(NodeNamed(tree, "DP")->Text(), "DP       : ");
    EXPECT_EQ(NodeNamed(tree, "FILTER")->Text(), "FILTER   : 0.5");

    // Building again from register 001F replaces the tree with the operator menu.
    device.BuildMenuRoot(tree, 0x001F, false, "Operator Menu");
    EXPECT_EQ(ChildTexts(tree.Root()), (QStringList{"FILLING", "PRODUCT", "TICKET"}));
    EXPECT_EQ(tree.Root()->Child(0)->Data()->Register, "1F10");
}

TEST_F(DeviceSim, SecondReadAsksNothingTheCacheKnows)
{
    ReadFullSetup();
    device.ReadItemFacts(tree);
    const QStringList firstTexts = AllTexts(tree);
    // Reading the item facts asks for the type, minimum, maximum and option texts of every item.
    EXPECT_GT(link.Sent({0x01, 0x02, 0x03, 0x0D}), 100);

    device.SetRegister("1302");
    EXPECT_EQ(device.OptionTexts(), (QStringList{"2400", "4800", "9600", "19200", "38400", "57600"}));
    // The minimum from the cache still reads -20 as a signed value.
    device.SetRegister("1108"); // Z.LO, a small number from -20 to 0
    device.ReadMinimum();
    EXPECT_EQ(device.ReplySignedValue(), -20);

    link.ResetCounts();
    device.BuildMenuRoot(tree, 0x0011, true, "FULL SETUP");
    device.ReadItemFacts(tree);
    // The second build and facts read ask none of the cached facts again, though headers and
    // values are still read: more than 60 requests.
    EXPECT_EQ(link.Sent({0x01, 0x02, 0x03, 0x0D}), 0);
    EXPECT_GT(link.requests, 60);
    EXPECT_EQ(AllTexts(tree), firstTexts);
}

TEST_F(DeviceSim, ErrorRepliesAreFailures)
{
    device.SetRegister("1304"); // ADDRESS, 1 to 31, safe level
    device.Write("0005");
    EXPECT_TRUE(device.LastFailed());
    // At the safe level, writing ADDRESS is refused with error bits 0x1000.
    EXPECT_EQ(device.ReplyValue(), 0x1000u); // access denied

    sim.OpenLevel(1);
    device.Write("0020");
    EXPECT_TRUE(device.LastFailed());
    // With level 1 open, 0x20 = 32 is above ADDRESS's range of 1 to 31.
    EXPECT_EQ(device.ReplyValue(), 0x0400u); // over range
    device.Write("0005");
    EXPECT_FALSE(device.LastFailed());

    device.SetRegister("7777");
    device.ReadType();
    EXPECT_TRUE(device.LastFailed());
    EXPECT_EQ(device.ReplyValue(), 0x2000u); // not implemented
    device.ReadType();
    // The failed type read is not cached, so the second one is sent too.
    EXPECT_EQ(link.Sent({0x01}), 2);
}

TEST_F(DeviceSim, CalibrationSnapshot)
{
    SimLoadCell& loadCell = *sim.Module<SimLoadCell>();
    SimChannelCalibration calibration = loadCell.Calibration();
    // Points 1 and 4 of the calibration are set at half and at all of the 30000-count span, which
    // gives 50% and 100% in the list.
    calibration.points[0] = SimLinPoint{loadCell.FromDisplayUnits(15000), 1.0}; // half of 3000.0 kg
    calibration.points[3] = SimLinPoint{loadCell.FromDisplayUnits(30000), 2.0};
    loadCell.SetCalibration(calibration);

    device.ReadCalibrationInfo();
    EXPECT_EQ(device.Decimals(), 1);
    EXPECT_EQ(device.Units(), "kg");
    EXPECT_EQ(device.Value002F(), 30000u);
    EXPECT_FALSE(device.CalibrationRecord().isEmpty());
    EXPECT_NE(device.FullScale(), 0u);
    EXPECT_EQ(device.LinearisationList(),
              (QStringList{" 1:  50%", " 2:", " 3:", " 4: 100%", " 5:", " 6:", " 7:", " 8:", " 9:", "10:"}));

    device.ClearCalibrationInfo();
    // Clearing puts the units back to two blanks and zeroes the points.
    EXPECT_EQ(device.Units(), "  ");
    EXPECT_EQ(device.LinPoints()[0], 0);
    EXPECT_TRUE(device.CalibrationRecord().isEmpty());
}

TEST_F(DeviceSim, DataStoreReads)
{
    device.ReadDataStoreInfo();
    EXPECT_EQ(device.SerialNumber(), "20261234");
    EXPECT_TRUE(device.OldestRecordText().startsWith("1,2024/03/01,"));
    EXPECT_TRUE(device.NewestRecordText().startsWith("200,"));

    QString text = "stale";
    // 0x50 selects record 80, and the text starts with "80,".
    ASSERT_TRUE(device.SelectRecord(0x50, text));
    EXPECT_TRUE(text.startsWith("80,"));
    ASSERT_TRUE(device.ReadNextRecord(text));
    EXPECT_TRUE(text.startsWith("81,"));

    ASSERT_TRUE(device.ReadNewestRecord(text));
    // Past the newest record the read fails and empties the text.
    EXPECT_FALSE(device.ReadNextRecord(text)); // nothing after the newest
    EXPECT_TRUE(text.isEmpty());
}

} // namespace
