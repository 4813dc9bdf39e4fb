// The settings editors against the simulated instrument on a pseudo-terminal: each kind of item
// shown and changed, the writes on the wire, the questions, and what is read again afterwards.

#include <QStringList>
#include <gtest/gtest.h>

#include "common/qtprinters.h"
#include "tests/device/settingseditorfixture.h"

namespace {

TEST_F(EditorOnSim, NumbersAreNormalisedToTheirDecimalsAndWrittenRaw)
{
    Open(TAccessLevel::Full, "1234");
    Select("SETPTS/SP1.VAL"); // opened first, so that the change of decimals reaches it
    Select("BUILD/DP");
    ASSERT_EQ(editor.View().Page, TEditorPage::Options);
    editor.ChooseOption(2); // "0.00"
    EXPECT_EQ(editor.View().Options.value(editor.View().OptionIndex), "0.00");

    TMenuNode* node = Select("SETPTS/SP1.VAL");
    ASSERT_EQ(editor.View().Page, TEditorPage::Number);
    EXPECT_EQ(editor.View().Decimals, 2);
    EXPECT_EQ(editor.View().NumberText, "100.00"); // the instrument keeps the weight, now in 0.01
    EXPECT_EQ(node->Text(), "SP1.VAL  : 100.00");  // read again when the capacity's text changed
    EXPECT_EQ(editor.View().MinimumText, "-9999.99");
    EXPECT_EQ(editor.View().RegisterText, "1411");
    sim->ClearRequests();

    const std::pair<const char*, const char*> entries[] = {
        {"12.3", "12.30"}, {"12.345", "12.34"}, {"5", "5.00"}, {".5", "0.50"}};
    for (const auto& [typed, shown] : entries) {
        EXPECT_TRUE(editor.EnterNumber(typed));
        EXPECT_EQ(editor.View().NumberText, shown) << typed;
    }
    EXPECT_EQ(Writes("1411"), (QStringList{"1411:04CE", "1411:04D2", "1411:01F4", "1411:0032"}));
    // The item alone is read again: its menu is not.
    EXPECT_EQ(node->Text(), "SP1.VAL  : 0.50");
    EXPECT_EQ(editor.Selected(), node);
    EXPECT_TRUE(sim->Requests("201000EE").isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(EditorOnSim, RangeChecksAreSignedOrUnsignedByType)
{
    Open(TAccessLevel::Full, "1234");
    struct Case
    {
        const char* path;
        const char* range;    // "min to max" as shown
        const char* accepted; // typed
        const char* written;  // "register:data"
        const char* refused;  // typed, out of range
    };
    const Case cases[] = {
        // A small number's minimum comes as 16 bits (FFEC) and is sign-extended; -10 goes out in 32.
        {"BUILD/Z.LO", "-20 to 0", "-10", "1108:FFFFFFF6", "-21"},
        {"BUILD/TEMP.TRM", "-10 to 10", "-10", "110D:FFFFFFF6", "11"}, // minimum FFF6, maximum 000A
        // Unsigned: bit 31 set is in range; a negative value is not wrapped into one.
        {"PRINT/TKT.NUM", "0 to 4294967295", "3000000000", "A305:B2D05E00", "-1"},
        {"PRINT/TKT.NUM", "0 to 4294967295", "4294967295", "A305:FFFFFFFF", "4294967296"},
        // No decimals: the fraction is cut, not rounded.
        {"PRINT/FEED", "0 to 20", "7.9", "A307:0007", "21"},
        {"BUILD/GRAV", "9.7500 to 9.8500", "9.81", "110B:17F34", "9.7499"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        editor.Select(nullptr);
        Select(c.path);
        ASSERT_EQ(editor.View().Page, TEditorPage::Number);
        EXPECT_EQ(editor.View().MinimumText + " to " + editor.View().MaximumText, c.range);
        const QString reg = QString(c.written).left(4);
        sim->ClearRequests();
        prompts.shown.clear();
        prompts.ExpectError("Out of Range");
        EXPECT_FALSE(editor.EnterNumber(c.refused));
        EXPECT_EQ(prompts.texts(), QStringList{"Out of Range: (" + QString(c.range) + ")"});
        EXPECT_TRUE(Writes(reg).isEmpty());
        EXPECT_TRUE(editor.EnterNumber(c.accepted));
        EXPECT_EQ(Writes(reg), QStringList{c.written});
        // The instrument saved, and the passcode opened the level again.
        EXPECT_EQ(sim->Requests("20100010").size(), 1);
        EXPECT_TRUE(instrument.LevelOpen(2));
    }
}

TEST_F(EditorOnSim, OptionPositionCountsFromTheListsMinimumAndItsMenuIsReadAgain)
{
    Open(TAccessLevel::Safe, "1111");
    TMenuNode* menu = tree.Root();
    Select("SETPTS/NUM.SP");
    ASSERT_EQ(editor.View().Page, TEditorPage::Options);
    EXPECT_EQ(editor.View().Options, (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(editor.View().OptionIndex, 1); // raw 2, minimum 1
    TMenuNode* setpoints = editor.Selected()->Parent();
    const int before = setpoints->ChildCount();
    sim->ClearRequests();

    editor.ChooseOption(3);
    EXPECT_EQ(Writes("1401"), QStringList{"1401:0004"});
    EXPECT_EQ(sim->Requests("201000EE"), QStringList{"201000EE:1401"}); // told before the menu is read
    EXPECT_EQ(setpoints->ChildCount(), before + 8);                     // two more setpoints
    ASSERT_TRUE(editor.Selected());
    EXPECT_EQ(editor.Selected()->Data()->Name, "NUM.SP"); // selected again, with fresh values
    EXPECT_EQ(editor.Selected()->Parent(), setpoints);
    EXPECT_EQ(editor.View().OptionIndex, 3);
    EXPECT_EQ(tree.Root(), menu);
}

TEST_F(EditorOnSim, StringsCountEscapesAsOneAndAskBeforeTrimming)
{
    Open(TAccessLevel::Safe, "1111");
    Select("PRINT/ID.PRFX");
    ASSERT_EQ(editor.View().Page, TEditorPage::String);
    EXPECT_EQ(editor.View().StringText, "TK-");
    EXPECT_EQ(editor.View().StringLimit, 18);
    EXPECT_FALSE(editor.View().TicketEditor); // capacity 6

    // Seven letters in six places: Yes goes on editing, nothing is written.
    editor.SetStringText("ABCDEFG");
    prompts.answers = {TPromptAnswer::Yes};
    EXPECT_FALSE(editor.SaveString());
    EXPECT_EQ(prompts.texts(), QStringList{TSettingsEditor::kStringTooLong});
    EXPECT_TRUE(Writes("A303").isEmpty());
    // No trims to what fits; the menu is read again and the menu itself is selected.
    prompts.answers = {TPromptAnswer::No};
    EXPECT_TRUE(editor.SaveString());
    EXPECT_EQ(Writes("A303"), QStringList{"A303:ABCDEF"});
    ASSERT_TRUE(editor.Selected());
    EXPECT_EQ(editor.Selected()->Data()->Name, "PRINT");
    EXPECT_EQ(editor.View().Page, TEditorPage::None);

    // An escape stores one character: six stored, no question.
    prompts.shown.clear();
    Select("PRINT/ID.PRFX");
    editor.SetStringText(R"(\41BCDEF)");
    EXPECT_TRUE(editor.SaveString());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(Writes("A303").last(), R"(A303:\41BCDEF)");

    // Room for three: four letters ask, No keeps three; three letters or an escape and two letters
    // are saved without a question.
    struct Case
    {
        const char* typed;
        bool asks;
        const char* written;
    };
    for (const Case& c : {Case{"ABCD", true, "ABC"}, Case{"XYZ", false, "XYZ"}, Case{R"(\41BC)", false, R"(\41BC)"}}) {
        SCOPED_TRACE(c.typed);
        prompts.shown.clear();
        Select("PRINT/ID.SFX");
        ASSERT_EQ(editor.View().Page, TEditorPage::String);
        EXPECT_EQ(editor.View().StringLimit, 9);
        editor.SetStringText(c.typed);
        if (c.asks)
            prompts.answers = {TPromptAnswer::No};
        EXPECT_TRUE(editor.SaveString());
        EXPECT_EQ(prompts.shown.size(), c.asks ? 1 : 0);
        EXPECT_EQ(Writes("A309").last(), "A309:" + QString(c.written));
    }

    // A print format keeps its leading blanks, shown and written back.
    Select("PRINT/BUT.PRN");
    EXPECT_TRUE(editor.View().TicketEditor);
    EXPECT_TRUE(editor.View().StringText.startsWith(R"(   \CC\C1)")) << editor.View().StringText.toStdString();
    const QString format = editor.View().StringText;
    EXPECT_TRUE(editor.SaveString());
    EXPECT_EQ(Writes("A304"), QStringList{"A304:" + format});
    EXPECT_TRUE(Select("PRINT/BUT.PRN")->Text().startsWith("BUT.PRN  :    \\CC"));
}

TEST_F(EditorOnSim, LeavingAnEditedStringAsksToSaveIt)
{
    Open(TAccessLevel::Safe, "1111");
    Select("PRINT/HEADER2");
    editor.SetStringText("SCALE 2");
    editor.SetStringText("SCALE 2"); // typing alone does not count as an edit
    Select("PRINT/HEADER1");
    EXPECT_TRUE(prompts.shown.isEmpty());

    editor.MarkStringEdited();
    editor.SetStringText("YARD 7");
    prompts.answers = {TPromptAnswer::No};
    Select("PRINT/FEED"); // declined: the new item is shown, nothing written
    EXPECT_EQ(prompts.texts(), QStringList{TSettingsEditor::kUnsavedString});
    EXPECT_EQ(editor.View().Page, TEditorPage::Number);
    EXPECT_TRUE(Writes("A301").isEmpty());

    Select("PRINT/HEADER1");
    editor.MarkStringEdited();
    editor.SetStringText("YARD 7");
    prompts.answers = {TPromptAnswer::Yes};
    Select("PRINT/FEED"); // saved instead; the menu is selected
    EXPECT_EQ(Writes("A301"), QStringList{"A301:YARD 7"});
    EXPECT_EQ(editor.Selected()->Data()->Name, "PRINT");
    EXPECT_FALSE(editor.StringEdited());
}

TEST_F(EditorOnSim, ItemsThatCannotBeEditedSayWhy)
{
    Open(TAccessLevel::Safe, "1111");
    Select("BUILD/CAP.KG"); // needs the full level
    EXPECT_EQ(editor.View().Page, TEditorPage::Denied);
    EXPECT_EQ(editor.View().DeniedText, "Access Denied");
    Select("SPECIAL/VIEW.CAL");
    EXPECT_EQ(editor.View().DeniedText, "Local Function only");
    Select("PRODUCTS");
    EXPECT_EQ(editor.View().Page, TEditorPage::Products);
    Select("BUILD/CABLE");                              // a switch lists its texts like the other option lists
    EXPECT_EQ(editor.View().Page, TEditorPage::Denied); // full level only
    Select("OPTION/KEY.ZERO");
    EXPECT_EQ(editor.View().Options, (QStringList{"OFF", "ON"}));
    EXPECT_EQ(editor.View().OptionIndex, 1);
}

TEST_F(EditorOnSim, PlaceholderOpensOnExpansionAndSendsNothingWhenSelected)
{
    Open(TAccessLevel::Safe, "1111");
    TMenuNode* serial = tree.Root()->Child(2);
    ASSERT_EQ(serial->Text(), "SERIAL");
    ASSERT_EQ(serial->ChildCount(), 1);
    TMenuNode* placeholder = serial->FirstChild();
    ASSERT_TRUE(placeholder->IsPlaceholder());
    sim->ClearRequests();
    editor.Select(placeholder);
    EXPECT_EQ(editor.View().Page, TEditorPage::None);
    EXPECT_TRUE(sim->Requests().isEmpty());

    EXPECT_TRUE(editor.Expand(serial)); // the selected placeholder leaves with it
    EXPECT_EQ(editor.Selected(), nullptr);
    EXPECT_EQ(serial->ChildCount(), 6);
    EXPECT_EQ(serial->Child(1)->Text(), "BAUD     : 9600");

    editor.ExpandAll(tree.Root());
    int placeholders = 0;
    tree.ForEachNode([&](TMenuNode* node) { placeholders += node->IsPlaceholder(); });
    EXPECT_EQ(placeholders, 0);
}

TEST_F(EditorOnSim, ChangingTheSessionsOwnPasscodeSendsTheNewOne)
{
    Open(TAccessLevel::Safe, "1111");
    Select("SECURE/OPER.PC"); // another level's passcode: not sent
    ASSERT_EQ(editor.View().Page, TEditorPage::Number);
    editor.EnterNumber("42");
    EXPECT_EQ(Writes("00D2"), QStringList{"00D2:002A"});
    EXPECT_TRUE(Writes("001B").isEmpty());

    sim->ClearRequests();
    Select("SECURE/SAFE.PC");
    editor.EnterNumber("2222");
    EXPECT_EQ(Writes("00D1"), QStringList{"00D1:08AE"});
    EXPECT_EQ(Writes("001A").last(), "001A:08AE");
    EXPECT_EQ(session.PasscodeText(), "08AE");
    EXPECT_TRUE(instrument.LevelOpen(1));
}

} // namespace
