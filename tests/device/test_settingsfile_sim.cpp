// Settings files against the simulated instrument: a saved file, opened again and sent line by
// line, puts a changed instrument back as it was, and the comparison finds exactly the changes.

#include <set>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/device.h"
#include "device/menutree.h"
#include "device/settingsfile.h"
#include "device/settingspreview.h"
#include "device/settingswriter.h"
#include "tests/common/qtprinters.h"
#include "tests/device/simmenufixture.h"

namespace {

class SettingsFileSim : public SimMenuTest
{
protected:
    // Sends the lines one at a time as the traffic window does; the lines refused or not answered.
    QStringList Send(const QStringList& lines)
    {
        QStringList refused;
        for (const QString& line : lines) {
            const std::optional<QString> reply = sim.HandleMessage(line);
            Tcommsobj answer;
            if (!reply || !answer.Parse(*reply) || answer.ErrorFlag)
                refused << line + " -> " + reply.value_or("no reply");
        }
        return refused;
    }
};

TEST_F(SettingsFileSim, SaveChangeOpenAndSendPutsTheInstrumentBack)
{
    const QStringList saved = ReadFullSetup();
    device.ReadCalibrationInfo();
    ASSERT_FALSE(device.CalibrationRecord().isEmpty());
    QTemporaryDir dir;
    ASSERT_EQ(SettingsWriter::Save(dir.filePath("n7"), tree, device.CalibrationRecord()), "");

    // An option, a signed and an unsigned number, a string, a print format without its leading
    // blanks, a product renamed and one added.
    const QStringList changes{"20121106:0000", "20121108:FFFFFFF6", "2012110B:00017ED0", "2012A302:CHANGED",
                              "2012A304:\\C1", "2012B010:1",        "2010B012:RENAMED",  "2010B001:EXTRA"};
    ASSERT_EQ(Send(changes), QStringList{});
    ASSERT_NE(ReadFullSetup(), saved);

    QString error;
    std::optional<TSettingsFile> file = TSettingsFile::Load(dir.filePath("n7.RIS"), error);
    ASSERT_TRUE(file) << error.toStdString();
    TSettingsPreview preview;
    preview.Load(std::move(*file));
    QStringList menus;
    for (int row = 0; row < tree.Root()->ChildCount(); ++row)
        menus << tree.Root()->Child(row)->Text();
    EXPECT_FALSE(preview.FromOtherModel(menus));
    EXPECT_TRUE(preview.File().RecreatesProducts());

    preview.Compare(TSettingsPreview::ReadInstrumentValues(device, preview.RegistersToCompare()));
    std::set<int> changed;
    for (const TSettingsPreview::Value& value : preview.Values()) {
        EXPECT_NE(value.state, TSettingsPreview::ValueState::Unread) << Qt::hex << value.registerNumber;
        if (value.state == TSettingsPreview::ValueState::Changed)
            changed.insert(value.registerNumber);
    }
    EXPECT_EQ(changed, (std::set<int>{0x1106, 0x1108, 0x110B, 0xA302, 0xA304}));

    EXPECT_EQ(Send(preview.LinesToSend(true)), QStringList{});
    EXPECT_EQ(ReadFullSetup(), saved);
}

TEST_F(SettingsFileSim, AValueLeftOutKeepsTheInstrumentsValue)
{
    const QStringList saved = ReadFullSetup();
    QString error;
    std::optional<TSettingsFile> file =
        TSettingsFile::FromBytes(SettingsWriter::Encode(SettingsWriter::Lines(tree, QString())), "n7.RIS", error);
    ASSERT_TRUE(file) << error.toStdString();
    ASSERT_EQ(Send({"20121106:0000", "20121108:FFFFFFF6", "2012A302:CHANGED"}), QStringList{});

    TSettingsPreview preview;
    preview.Load(std::move(*file));
    preview.Compare(TSettingsPreview::ReadInstrumentValues(device, preview.RegistersToCompare()));
    EXPECT_EQ(preview.ChangedCount(), 3);
    for (int i = 0; i < static_cast<int>(preview.Values().size()); ++i) {
        if (preview.Values()[static_cast<size_t>(i)].registerNumber == 0x1108)
            preview.SetChosen(i, false);
    }
    EXPECT_EQ(Send(preview.LinesToSend(false)), QStringList{});

    QStringList expected = saved;
    const QStringList now = ReadFullSetup();
    const qsizetype zeroLow = expected.indexOf("   Z.LO     : -2");
    ASSERT_GE(zeroLow, 0);
    expected[zeroLow] = "   Z.LO     : -10";
    EXPECT_EQ(now, expected);
}

} // namespace
