// The ticket editor's flow against the simulated instrument on a pseudo-terminal: the token
// definitions read once per session from the file the instrument's token version names (and no
// file outside the program's folder, whatever the version holds), the preview filling the value
// fields, the mouse's drops with their questions, and undo and redo.

#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/scriptedprompts.h"
#include "common/simonpty.h"
#include "link/linkengine.h"
#include "sim/simidentity.h"
#include "ticket/ticketeditor.h"
#include "ticket/ticketlayout.h"
#include "ticket/tokendefinitions.h"

namespace {

constexpr int kTickMs = 10;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class TicketEditorTest : public testing::Test
{
protected:
    TicketEditorTest()
    {
        engine.SetReplyTimeoutTicks(30);
        // The shipped token file, from the program's folder the tests run in.
        EXPECT_TRUE(QFile::copy(QDir::current().filePath("token_1_20.tok"), folder.filePath("token_1_20.tok")));
    }

    void Connect(const SimFaults& faults = {})
    {
        sim = std::make_unique<SimOnPty>(instrument, SimOnPty::Fast(faults));
        TConnectionSettings settings;
        settings.portName = sim->peer.SlavePath();
        ASSERT_TRUE(engine.Connect(settings));
    }
    QStringList Previews() const { return sim->Requests("2012004D"); }
    const TTicketToken& Token(int id) const { return *editor.Page().Token(id); }

    QTemporaryDir base;
    QDir folder{base.filePath("program")};
    int language = 1;
    SimInstrument instrument{3};
    std::unique_ptr<SimOnPty> sim;
    ScriptedPrompts prompts;
    TLinkEngine engine{prompts, kTickMs};
    TTicketEditor editor{engine, prompts, (QDir().mkpath(folder.path()), folder.path()), [this] { return language; }};
};

TEST_F(TicketEditorTest, TokensAreReadOncePerSessionAndThePreviewFillsTheValues)
{
    Connect();
    const QString format = R"(GROSS \BF\C1\B5\E0 \95\C7)";
    ASSERT_TRUE(editor.Open(format));
    const TTokenDefinitions& definitions = editor.Definitions();
    ASSERT_FALSE(definitions.Groups.empty());
    EXPECT_EQ(definitions.Groups.front().Group.Name, "General");
    EXPECT_EQ(definitions.Groups.front().Values.front().Name, "Gross weight");
    EXPECT_EQ(definitions.Formats.size(), 0xB2 - 0x95 + 1);

    ASSERT_TRUE(WaitUntil([&] { return !Token(3).Shown.isEmpty(); }));
    EXPECT_EQ(Previews(), QStringList{R"(2012004D:\AC| \BF| \B5\E0|  \95| \C7|@\C1)"});
    EXPECT_TRUE(Token(3).Shown.endsWith("kg")) << Token(3).Shown.toStdString(); // the gross weight
    EXPECT_EQ(Token(6).Shown, "\\95") << "a format token keeps its codes";
    EXPECT_EQ(Token(7).Shown.size(), 5) << "the time, hh:mm";
    EXPECT_EQ(editor.Page().Token(2), nullptr) << "a blank between tokens is left to the empty cells";
    EXPECT_EQ(editor.Compose(), format) << "the values' width keeps what follows at its distance";

    // Opened again in the same session: no new read; in the next one, read again.
    const qsizetype reads = sim->Requests("201100E0").size();
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(editor.Open(format));
    EXPECT_EQ(sim->Requests("201100E0").size(), reads);
    editor.SessionEnded();
    language = 2;
    ASSERT_TRUE(editor.Open(format));
    EXPECT_EQ(sim->Requests("201100E0").size(), reads + 1);
    EXPECT_EQ(editor.Definitions().Groups.front().Values.front().Name, "Bruttogewicht");
}

// Whatever the version holds, the file read lies in the program's folder, or none is read.
TEST_F(TicketEditorTest, AVersionThatCannotNameAFileOfTheFolderIsAMissingDefinition)
{
    Connect();
    for (const QString version : {"../../x", "a/b", R"(..\x)", "/tmp/x", "9.99"}) {
        // A file that serves the version wherever a careless program would look for it ("9.99" has none).
        const QByteArray file = version.toUtf8() + ",\r\nBE,General,Allgemein\r\nBF,Gross,Brutto\r\n95,Bold,Fett\r\n";
        for (const QString& name :
             {"token_" + version + ".tok", "token_" + QString(version).replace('.', '_') + ".tok"}) {
            if (version == "9.99")
                break;
            WriteFile(QDir::cleanPath(folder.filePath(name)), file);
            WriteFile(base.filePath(QFileInfo(name).fileName()), file);
        }
        instrument.Module<SimIdentity>()->SetTokenVersion(version);
        editor.SessionEnded();
        prompts.ExpectError("Missing Token definition for Version: " + version);
        prompts.ExpectError("Missing Formal Token definition for Version: " + version);
        ASSERT_TRUE(editor.Open("AB"));
        EXPECT_TRUE(editor.Definitions().Groups.empty()) << version.toStdString();
        EXPECT_TRUE(editor.Definitions().Formats.empty()) << version.toStdString();
        EXPECT_EQ(prompts.texts().size(), 2) << prompts.texts().join(" / ").toStdString();
        prompts.shown.clear();
    }
}

TEST(TokenFiles, OnlyAPlainVersionNamesAFile)
{
    EXPECT_EQ(TokenFileName("1.20"), "token_1_20.tok");
    EXPECT_EQ(TokenFileName("V 2.1"), "token_V_2_1.tok");
    EXPECT_EQ(TokenFileName(".."), "token___.tok") << "a name in the folder, not its parent";
    for (const QString& version : {QString("../../x"), QString("a/b"), QString(R"(a\b)"), QString("a\tb"),
                                   QString("a\x01"), QString(300, 'x'), QString(), QString("C:x")})
        EXPECT_EQ(TokenFileName(version), std::nullopt) << version.toStdString();
}

TEST_F(TicketEditorTest, AnInstrumentWeDoNotServeGetsNoTokens)
{
    prompts.ExpectError("Register 0001");
    prompts.ExpectError("Unknown Instrument Communications");
    SimFaults faults;
    faults.errorRegisters[0x0001] = 0x2000;
    Connect(faults);
    ASSERT_TRUE(editor.Open("AB"));
    EXPECT_TRUE(editor.Definitions().Groups.empty());
}

TEST_F(TicketEditorTest, AFormatLargerThanThePageIsLeftToTheTextField)
{
    prompts.ExpectError("does not fit on the ticket editor's page");
    EXPECT_FALSE(editor.Open(QString(81, 'x')));
}

// ---------------------------------------------------------------- the mouse, undo and redo

TEST_F(TicketEditorTest, DropsOffThePageAskWhatToDo)
{
    ASSERT_TRUE(editor.Open(R"(AB\C0CD)")); // text, value, text
    ASSERT_EQ(editor.Page().Tokens().size(), 3u);
    const QRect onPage = editor.Page().Token(3)->Geometry;
    const auto drop = [&](int id, QPoint at) {
        editor.Lift(id);
        editor.Drop(id, QRect(at, onPage.size()));
    };

    prompts.answers = {TPromptAnswer::No, TPromptAnswer::Yes};
    drop(3, {-3, 5}); // left of the page: No puts it back
    EXPECT_EQ(editor.Compose(), R"(AB\C0CD)");
    drop(3, {5, -1}); // above it: Yes deletes it
    EXPECT_EQ(editor.Compose(), R"(AB\C0)");
    EXPECT_EQ(prompts.texts(), QStringList(2, "You cannot put the token here. Do you want to delete it?"));

    // Beyond the right edge or the bottom: DELETE, COPY or CANCEL.
    prompts.choices = {"CANCEL", "COPY", "DELETE"};
    drop(1, {560, 5});
    EXPECT_EQ(editor.Compose(), R"(AB\C0)");
    drop(1, {5, 430}); // its bottom at 452
    EXPECT_EQ(editor.Page().Tokens().size(), 3u);
    EXPECT_EQ(editor.Page().CellOf(4), QPoint(39, 10)) << "the copy lies at the new tokens' place";
    drop(4, {600, 5});
    EXPECT_EQ(editor.Compose(), R"(AB\C0)");

    // On the page, it snaps to the nearest cell.
    drop(1, {5 + 7 * 10 + 2, 5 + 22 * 3 - 4});
    EXPECT_EQ(editor.Compose(), R"(  \C0\C1\C1\C1          AB)");
}

TEST_F(TicketEditorTest, EveryEditCanBeUndoneAndRedone)
{
    ASSERT_TRUE(editor.Open("AB"));
    EXPECT_FALSE(editor.CanUndo());
    QStringList steps{editor.Compose()};
    editor.SetText(1, R"(A\0DB)");
    EXPECT_EQ(Token(1).Shown, "A[CR]B");
    steps << editor.Compose();
    editor.SetMargins(true, false);
    steps << editor.Compose();
    const int value = editor.AddValue();
    steps << editor.Compose();
    editor.ChooseValue(value, "B5", "E0");
    steps << editor.Compose();
    EXPECT_TRUE(steps.last().endsWith(R"(\B5\E0)")) << steps.last().toStdString();
    editor.Lift(1);
    editor.Drop(1, QRect(TTicketPage::CellPosition(2, 0), QSize(7, 22)));
    steps << editor.Compose();
    EXPECT_TRUE(steps.last().startsWith(R"(\C2\C3\C1\C1A\0DB\C1)")) << steps.last().toStdString();
    editor.ClearPage();
    EXPECT_EQ(editor.Compose(), R"(\C2\C3)");

    QStringList undone;
    while (editor.Undo())
        undone.prepend(editor.Compose());
    EXPECT_EQ(undone, steps);
    EXPECT_TRUE(editor.Redo());
    EXPECT_TRUE(editor.Redo());
    EXPECT_EQ(editor.Compose(), steps.at(2));
    editor.SetMargins(false, true); // a new edit: nothing is left to redo
    EXPECT_FALSE(editor.Redo());
}

// The answer arrives in pieces, among other traffic, framed; only the tokens asked get a piece.
TEST(PreviewAnswer, PiecesFollowTheReplysHeaderInTheOrderAsked)
{
    TPreviewAnswer answer;
    EXPECT_EQ(answer.Feed("|@"), std::nullopt) << "nothing expected";
    answer.Expect({4, 7, 9});
    EXPECT_EQ(answer.Feed("\x01"
                          "20120005:1352972\r\n\x01"
                          "2012004D:| 12."),
              std::nullopt);
    const auto pieces = answer.Feed("5kg\r|  | 09:30|@4F2A\x04");
    ASSERT_TRUE(pieces);
    EXPECT_EQ(*pieces, (std::vector<std::pair<int, QString>>{{4, " 12.5kg "}, {7, "  "}, {9, " 09:30"}}));
    EXPECT_FALSE(answer.Expected());

    answer.Expect({4});
    EXPECT_EQ(answer.Feed("\x01"
                          "2012004D:|@"),
              (std::vector<std::pair<int, QString>>{}))
        << "no piece, no change";
}

} // namespace
