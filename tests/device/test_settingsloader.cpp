// File > Open against the simulated instrument on a pseudo-terminal: a saved settings file puts a
// changed instrument back, the preview marks what the file would change and the user leaves lines
// out, the calibration and the products ask first, and a file without a connection or of another
// model says so.

#include <set>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/qtprinters.h"
#include "device/settingsloader.h"
#include "device/settingswriter.h"
#include "tests/device/sessionfixture.h"

namespace {

const TReadSettingsChoice kSafeMenuWhole{0, true};
const TReadSettingsChoice kFullMenuWhole{1, true};
constexpr int kSafeLevel = 1;
constexpr int kFullLevel = 2;

using State = TSettingsPreview::ValueState;
using Answer = ScriptedPrompts::SendSettingsAnswer;

class LoaderOnSim : public SessionOnSimFixture
{
protected:
    // A session on the whole menu at `choice`'s level, saved to "n7.RIS"; its tree's texts.
    QStringList StartAndSave(const TReadSettingsChoice& choice, const QString& passcode)
    {
        prompts.readSettings.push_back(choice);
        prompts.passcodes.push_back(passcode);
        EXPECT_TRUE(session.StartSession());
        EXPECT_EQ(SettingsWriter::Save(path, tree, device.CalibrationRecord()), "");
        return Texts();
    }
    QStringList Texts() const
    {
        QStringList texts;
        tree.ForEachNode([&](TMenuNode* node) { texts << QString(node->Depth(), u' ') + node->Text(); });
        return texts;
    }
    // Writes of settings to the instrument at its `level`, as the panel would make them.
    void Change(int level, const QStringList& writes)
    {
        instrument.OpenLevel(level);
        for (const QString& write : writes) {
            Tcommsobj reply;
            ASSERT_TRUE(reply.Parse(instrument.HandleMessage(write).value_or("")) && !reply.ErrorFlag)
                << write.toStdString();
        }
        instrument.CloseLevels();
    }
    // The registers the preview showed as changed.
    std::set<int> MarkedChanged() const
    {
        std::set<int> changed;
        for (const TSettingsPreview::Value& value : prompts.previewValues)
            if (value.state == State::Changed)
                changed.insert(value.registerNumber);
        return changed;
    }
    int ValueIndex(int reg) const
    {
        for (size_t i = 0; i < prompts.previewValues.size(); ++i)
            if (prompts.previewValues[i].registerNumber == reg)
                return static_cast<int>(i);
        return -1;
    }
    // The settings written, leaving out the passcode levels that access and lock write.
    QStringList SettingWrites() const
    {
        QStringList writes = Writes();
        writes.removeIf([](const QString& w) { return w.startsWith("0019:") || w.startsWith("001A:"); });
        return writes;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("n7.RIS");
    TSettingsLoader loader{engine, device, tree, session, prompts};
};

TEST_F(LoaderOnSim, SaveChangeOpenAndSendPutsTheInstrumentBack)
{
    Connect();
    const QStringList saved = StartAndSave(kFullMenuWhole, "1234");
    // An option, a signed and an unsigned number, a string, a print format, a product renamed and one added.
    Change(kFullLevel, {"20121106:0000", "20121108:FFFFFFF6", "2012110B:00017ED0", "2012A302:CHANGED", "2012A304:\\C1",
                        "2012B010:1", "2010B012:RENAMED", "2010B001:EXTRA"});

    // The session ends first (its levels locked), the comparison asks for the full passcode, the
    // file recreates the products, and the session starts again at the end (on that passcode).
    prompts.passcodes = {"1234"};
    prompts.sendSettings.push_back(Answer{true, {}});
    prompts.answers = {TPromptAnswer::Yes};
    prompts.readSettings.push_back(kFullMenuWhole);
    sim->ClearRequests();
    prompts.shown.clear();
    EXPECT_TRUE(loader.Load(path));

    EXPECT_EQ(MarkedChanged(), (std::set<int>{0x1106, 0x1108, 0x110B, 0xA302, 0xA304}));
    EXPECT_EQ(prompts.previewNote, "");
    EXPECT_EQ(prompts.texts(), (QStringList{"Enter Passcode", "Settings to Send", TSettingsLoader::kTotalsCleared,
                                            TSettingsLoader::kTransferCaption, "Read Instrument Settings"}));
    EXPECT_EQ(Writes("00F8").size(), 1); // the calibration, ticked
    EXPECT_EQ(sim->Requests("201000ED"), QStringList{"201000ED:00"});
    EXPECT_EQ(sim->Requests("20100010").size(), 3); // saved at the session's end, after the transfer, at its start
    EXPECT_TRUE(session.SessionActive());
    EXPECT_EQ(Texts(), saved);
    EXPECT_EQ(engine.PollMode(), TPollMode::None);
}

// Only the lines the user leaves ticked are written; without the tick the calibration stays.
TEST_F(LoaderOnSim, ChangedValuesAreMarkedAndALineLeftOutIsNotWritten)
{
    Connect();
    const QStringList saved = StartAndSave(kFullMenuWhole, "1234");
    session.EndSession();
    Change(kFullLevel, {"20121106:0000", "20121108:FFFFFFF6", "2012A302:CHANGED"});

    prompts.passcodes = {"1234"};
    prompts.sendSettings.push_back(
        Answer{false, [this](TSettingsPreview& preview) { preview.SetChosen(ValueIndex(0x1108), false); }});
    prompts.answers = {TPromptAnswer::Yes};
    sim->ClearRequests();
    EXPECT_TRUE(loader.Load(path));

    EXPECT_EQ(MarkedChanged(), (std::set<int>{0x1106, 0x1108, 0xA302}));
    EXPECT_TRUE(prompts.previewCompared);
    EXPECT_EQ(sim->Requests("20120019:4D2").size(), 1) << "the full passcode, for a file with its calibration";
    const QStringList written = SettingWrites();
    EXPECT_EQ(written.filter(QRegularExpression("^(1106|A302):")).size(), 2);
    EXPECT_TRUE(written.filter(QRegularExpression("^1108:")).isEmpty());
    EXPECT_TRUE(written.filter(QRegularExpression("^00F8:")).isEmpty());
    EXPECT_FALSE(instrument.LevelOpen(kSafeLevel)); // locked after the transfer
    EXPECT_FALSE(session.SessionActive());          // none was open

    prompts.readSettings.push_back(kFullMenuWhole);
    prompts.passcodes.push_back("1234");
    ASSERT_TRUE(session.StartSession());
    QStringList expected = saved;
    expected.replaceInStrings(QRegularExpression("Z.LO     : -2$"), "Z.LO     : -10");
    EXPECT_EQ(Texts(), expected);
}

TEST_F(LoaderOnSim, NoToTheTotalsQuestionWritesNothingButLocks)
{
    Connect();
    StartAndSave(kSafeMenuWhole, "1111");
    session.EndSession();
    prompts.passcodes = {"1111"};
    prompts.sendSettings.push_back(Answer{});
    prompts.answers = {TPromptAnswer::No};
    sim->ClearRequests();
    prompts.shown.clear();
    EXPECT_FALSE(loader.Load(path));

    EXPECT_EQ(prompts.texts(), (QStringList{"Enter Passcode", "Settings to Send", TSettingsLoader::kTotalsCleared}));
    EXPECT_EQ(sim->Requests("2012001A:457").size(), 1) << "a file without calibration asks for the safe passcode";
    EXPECT_EQ(SettingWrites(), QStringList{});
    EXPECT_FALSE(sim->Requests("2012001A").filter(QRegularExpression("^2012001A:(?!457$)")).isEmpty())
        << "the lock writes a wrong passcode";
    EXPECT_FALSE(instrument.LevelOpen(kSafeLevel));
    EXPECT_TRUE(sim->Requests("20100010").isEmpty());
}

TEST_F(LoaderOnSim, WithoutAConnectionThePreviewShowsTheFileAlone)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1: SAFE SETUP\r\n2: OPTION\r\n3: AUTO.OFF : 5 MIN\r\n20121202:0002\r\n");
    file.close();
    prompts.sendSettings.push_back(Answer{});
    prompts.ExpectError(TSettingsLoader::kNotConnected);
    EXPECT_FALSE(loader.Load(path));
    EXPECT_EQ(prompts.previewNote, TSettingsLoader::kNotComparedOffline);
    EXPECT_FALSE(prompts.previewCompared);
    EXPECT_EQ(prompts.texts(), (QStringList{"Settings to Send", TSettingsLoader::kNotConnected}));
}

// The root's text is the program's caption of the menu; the menus below it are the instrument's own.
TEST_F(LoaderOnSim, AFileOfAnotherModelIsAskedAboutBeforeAnythingIsWritten)
{
    Connect();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1: SAFE SETUP\r\n2: NETWORK\r\n3: IP.MODE  : DHCP\r\n20121202:0002\r\n2: OPTION\r\n2: ALARMS\r\n");
    file.close();
    prompts.passcodes = {"1111"};
    prompts.sendSettings.push_back(Answer{});
    prompts.answers = {TPromptAnswer::No};
    sim->ClearRequests();
    EXPECT_FALSE(loader.Load(path));
    EXPECT_EQ(prompts.previewNote, TSettingsLoader::kOtherModelNote);
    ASSERT_EQ(prompts.shown.size(), 3);
    EXPECT_EQ(prompts.shown[2].kind, TPromptKind::Warning);
    EXPECT_EQ(prompts.shown[2].text, TSettingsLoader::kOtherModelQuestion);
    EXPECT_EQ(SettingWrites(), QStringList{});
    EXPECT_FALSE(instrument.LevelOpen(kSafeLevel));

    // A file of the instrument's own operator menu is no other model; one of a menu it lacks is.
    for (const auto& [root, other] :
         {std::pair{"FILLING Operator Menu", false}, std::pair{"MIXING Operator Menu", true}}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString("1: %1\r\n2: TKT.NUM  : 7\r\n2012A305:0007\r\n").arg(root).toLatin1());
        file.close();
        prompts.passcodes = {"1111"};
        prompts.sendSettings.push_back(std::nullopt);
        loader.Load(path);
        EXPECT_EQ(prompts.previewNote == TSettingsLoader::kOtherModelNote, other) << root;
    }
}

TEST_F(LoaderOnSim, ABadFileIsToldAndTheSessionStaysOpen)
{
    Connect();
    StartAndSave(kSafeMenuWhole, "1111");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02 not text");
    file.close();
    prompts.ExpectError("is not a settings file");
    prompts.files = {path};
    prompts.shown.clear();
    loader.Open();
    EXPECT_EQ(prompts.texts(), (QStringList{TSettingsLoader::kOpenCaption, "\"n7.RIS\" is not a settings file: it "
                                                                           "holds binary data."}));
    EXPECT_TRUE(session.SessionActive());
}

} // namespace
