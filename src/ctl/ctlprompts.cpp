/*
 * Answers the session and progress-window prompts on the terminal through TCtlOutput. Message
 * turns boxes into standard-error lines and counts the errors. Every question goes through AskYes,
 * which says yes for --yes, says no when standard input is not a terminal, and otherwise reads a
 * typed answer; Pick and Choose then map that answer onto the offered buttons. The passcode comes
 * once from --passcode or is typed without echo, with three tries. Traffic and progress-window
 * calls become a progress line. The public fields must be set before the session asks.
 */
#include "ctl/ctlprompts.h"

#include <QEventLoop>
#include <QObject>

#include "ctl/ctloutput.h"
#include "ctl/terminal.h"
#include "link/trafficsender.h"

namespace {

constexpr int kTypedPasscodeTries = 3;

// The answer among `buttons` that agrees, or the one that declines.
TPromptAnswer Pick(const QList<TPromptAnswer>& buttons, bool agree)
{
    // Yes is preferred over Ok, and No over Cancel; for example, buttons {Ok, Cancel} give Ok when
    // agreeing and Cancel when declining.
    const QList<TPromptAnswer> wanted = agree ? QList<TPromptAnswer>{TPromptAnswer::Yes, TPromptAnswer::Ok}
                                              : QList<TPromptAnswer>{TPromptAnswer::No, TPromptAnswer::Cancel};
    for (const TPromptAnswer answer : wanted)
        if (buttons.contains(answer))
            return answer;
    // When none of the preferred answers is offered, the last button is returned whichever way the
    // user answered.
    return buttons.isEmpty() ? TPromptAnswer::Cancel : buttons.last();
}

} // namespace

TCtlPrompts::TCtlPrompts(TCtlOutput& output) : m_output(output) {}

void TCtlPrompts::Message(TPromptKind kind, const QString& text, const QString&)
{
    if (kind == TPromptKind::Error) {
        // Counted for ErrorsTold.
        ++m_errorsTold;
        m_output.Error(text);
    } else if (kind == TPromptKind::Warning)
        m_output.Warning(text);
    else
        m_output.Notice(text);
}

bool TCtlPrompts::AskYes(const QString& question)
{
    // The question is printed even when --yes answers it, so the output shows what was agreed to.
    m_output.Notice(question);
    if (answerYes)
        return true;
    // Nothing can be typed without a terminal, so the answer is no and a notice says so.
    if (!Terminal::IsTerminal(Terminal::Stream::Input)) {
        m_output.Notice(kAnsweredNo);
        return false;
    }
    m_output.Notice(QStringLiteral("Answer y for yes, anything else for no:"));
    const std::optional<QString> typed = Terminal::ReadLine();
    // y, yes, j and ja are accepted in any case and with surrounding spaces; anything else, or the
    // end of input, means no.
    return typed && (typed->trimmed().toLower() == u"y" || typed->trimmed().toLower() == u"yes" ||
                     typed->trimmed().toLower() == u"j" || typed->trimmed().toLower() == u"ja");
}

TPromptAnswer TCtlPrompts::Ask(TPromptKind, const QString& text, const QList<TPromptAnswer>& buttons, const QString&)
{
    return Pick(buttons, AskYes(text));
}

int TCtlPrompts::Choose(TPromptKind, const QString& text, const QStringList& buttons, const QString&)
{
    // The last button is the one that declines; --yes takes the first.
    return AskYes(text) ? 0 : int(buttons.size()) - 1;
}

bool TCtlPrompts::TrafficDialog(TTrafficSender& sender, const QString& caption)
{
    std::optional<bool> allSent;
    QEventLoop loop;
    // The loop is the context of both connections, so they are dropped when it goes out of scope
    // at the return.
    QObject::connect(&sender, &TTrafficSender::Finished, &loop, [&](bool ok) {
        allSent = ok;
        loop.quit();
    });
    QObject::connect(&sender, &TTrafficSender::ProgressChanged, &loop, [&](int progress, int maximum) {
        m_output.Progress(caption, uint64_t(progress), uint64_t(maximum));
    });
    sender.Start();
    // Start may emit Finished before it returns; exec would then wait for a signal that has
    // already come, so the loop is only entered while no result is known.
    if (!allSent) // the sender ends by itself: every line answered, or the instrument silent
        loop.exec();
    m_output.EndProgress();
    // Without a Finished signal, the traffic counts as not all sent.
    return allSent.value_or(false);
}

bool TCtlPrompts::PasscodeDialog(QString& typed)
{
    // The count runs across the whole n7ctl run and is never reset.
    ++m_passcodesAsked;
    if (passcode) {
        // A given passcode is offered only once: a second request means the instrument refused it,
        // and the same words would fail again.
        if (m_passcodesAsked > 1) {
            Message(TPromptKind::Error, kPasscodeRefused);
            return false;
        }
        typed = *passcode;
        return true;
    }
    if (!Terminal::IsTerminal(Terminal::Stream::Input)) {
        Message(TPromptKind::Error, kPasscodeNeeded);
        return false;
    }
    // Three typed tries are allowed; the fourth request reports the refusal.
    if (m_passcodesAsked > kTypedPasscodeTries) {
        Message(TPromptKind::Error, kPasscodeRefused);
        return false;
    }
    m_output.Notice(m_passcodesAsked == 1 ? QStringLiteral("Enter Passcode:")
                                          : QStringLiteral("The passcode was refused. Enter Passcode:"));
    const std::optional<QString> line = Terminal::ReadHiddenLine();
    // The end of input declines the passcode without a message.
    if (!line)
        return false;
    typed = line->trimmed();
    return true;
}

bool TCtlPrompts::ReadSettingsDialog(const QStringList& menus, TReadSettingsChoice& choice)
{
    // A menu index the session does not list declines; for example, menu 1 when only one menu is
    // offered.
    if (menu >= menus.size())
        return false;
    choice.Menu = menu;
    // The chosen menu is always read whole.
    choice.ReadEntire = true;
    return true;
}

bool TCtlPrompts::SendSettingsDialog(TSettingsPreview& preview, const QString& note, bool& includeCalibration)
{
    if (!note.isEmpty())
        m_output.Notice(note);
    // Without a sendSettings handler, nothing is sent.
    return sendSettings && sendSettings(preview, note, includeCalibration);
}

void TCtlPrompts::SetRange(uint32_t minimum, uint32_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void TCtlPrompts::ShowProgress(const QString& line1, const QString&, const QString&)
{
    m_progressLabel = line1;
    // Positions are shown relative to the range's minimum; a range of 1000..1500 shows a maximum
    // of 500.
    m_output.Progress(line1, 0, uint64_t(m_maximum) - m_minimum);
}

void TCtlPrompts::UpdateProgress(const QString&, uint32_t position)
{
    // For the range 1000..1500, position 1200 shows as 200/500; a position below the minimum shows
    // as 0.
    m_output.Progress(m_progressLabel, uint64_t(position) - std::min(position, m_minimum),
                      uint64_t(m_maximum) - m_minimum);
}

void TCtlPrompts::HideProgress()
{
    m_output.EndProgress();
}
