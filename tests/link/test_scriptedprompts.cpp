// The tests' scripted user fails a test on what the test did not script: an error box nobody
// declared, a declared box that never came, a question or dialog without an answer. It never
// throws, not even from inside an event loop, and answers as the user's Cancel would.

#include <optional>

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "common/scriptedprompts.h"

namespace {

TEST(ScriptedPrompts, ErrorBoxesMustBeDeclaredAndDeclaredOnesMustShow)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.Message(TPromptKind::Error, "Instrument not responding");
        },
        "did not declare (ExpectError): Instrument not responding");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.ExpectError("was lost");
            prompts.Message(TPromptKind::Error, "The connection was lost");
            prompts.Message(TPromptKind::Error, "Instrument not responding");
            prompts.shown.clear(); // a test looking only at what came next still has it checked
        },
        "did not declare (ExpectError): Instrument not responding");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.ExpectError("was lost");
        },
        "a declared error box did not show: was lost");

    // Declared by a part of its text, shown any number of times; other kinds of box need no word.
    ScriptedPrompts prompts;
    prompts.ExpectError("not responding");
    prompts.Message(TPromptKind::Error, "Instrument not responding");
    prompts.Message(TPromptKind::Error, "Instrument not responding");
    prompts.Message(TPromptKind::Warning, "The value is out of range");
    prompts.Message(TPromptKind::Information, "Settings saved");
}

TEST(ScriptedPrompts, UnscriptedQuestionsAndDialogsFailAndAreCancelled)
{
    ScriptedPrompts prompts;
    std::optional<TPromptAnswer> answer;
    // Asked from a slot inside a nested event loop: the loop runs on and ends as it would.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        answer = prompts.Ask(TPromptKind::Plain, "Save the settings?",
                             {TPromptAnswer::Yes, TPromptAnswer::No, TPromptAnswer::Cancel});
        loop.quit();
    });
    EXPECT_NONFATAL_FAILURE(loop.exec(), "unexpected question: Save the settings?");
    EXPECT_EQ(answer, TPromptAnswer::Cancel);

    const QList<TPromptAnswer> yesNo{TPromptAnswer::Yes, TPromptAnswer::No};
    EXPECT_NONFATAL_FAILURE(answer = prompts.Ask(TPromptKind::Plain, "Lock?", yesNo), "unexpected question: Lock?");
    EXPECT_EQ(answer, TPromptAnswer::No);
    prompts.answers = {TPromptAnswer::Cancel};
    EXPECT_NONFATAL_FAILURE(answer = prompts.Ask(TPromptKind::Plain, "Lock?", yesNo),
                            "scripted answer not offered for: Lock?");
    EXPECT_EQ(answer, TPromptAnswer::No);

    QString file = "x";
    EXPECT_NONFATAL_FAILURE(file = prompts.OpenFileName("Open Settings", {}, {}),
                            "unexpected file dialog: Open Settings");
    EXPECT_EQ(file, "");
    TConnectionSettings settings;
    bool ok = true;
    EXPECT_NONFATAL_FAILURE(ok = prompts.ConnectionDialog(settings, false), "unexpected dialog: Connection Settings");
    EXPECT_FALSE(ok);
    QString passcode;
    ok = true;
    EXPECT_NONFATAL_FAILURE(ok = prompts.PasscodeDialog(passcode), "unexpected dialog: Enter Passcode");
    EXPECT_FALSE(ok);
}

} // namespace
