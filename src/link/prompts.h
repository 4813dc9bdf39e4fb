#pragma once
// The one interface through which the program asks and tells the user anything modal:
// message boxes, questions, file dialogs and the program's own modal windows. Each layer declares
// the prompts it needs: this one those of the link (and every layer above); the sessions add theirs
// in device/sessionprompts.h, the main window its own in app/appprompts.h. One object implements
// them all: the program with real dialogs, tests with a script of answers.

#include <QList>
#include <QString>
#include <QStringList>

class TProgressWindow; // link/progresswindow.h
class TTrafficSender;  // link/trafficsender.h

enum class TPromptKind { Error, Warning, Information, Plain };
enum class TPromptAnswer { Ok, Cancel, Yes, No };

class TPrompts
{
public:
    virtual ~TPrompts() = default;

    // A message box with an OK button.
    virtual void Message(TPromptKind kind, const QString& text, const QString& caption = {}) = 0;
    // A question; `buttons` lists the answers offered, the first being the default.
    virtual TPromptAnswer Ask(TPromptKind kind, const QString& text,
                              const QList<TPromptAnswer>& buttons = {TPromptAnswer::Yes, TPromptAnswer::No},
                              const QString& caption = {}) = 0;
    // A question answered with one of `buttons` (their captions, in order); the index of the one
    // chosen. Closing the box without choosing counts as the last button.
    virtual int Choose(TPromptKind kind, const QString& text, const QStringList& buttons, const QString& caption) = 0;
    // File dialogs: the chosen path, or empty text when the user cancels.
    virtual QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;

    // The traffic window with `caption` (empty: its own), showing the progress of `sender`, which
    // it starts; it closes when the transfer ends. True when every line was sent and answered.
    virtual bool TrafficDialog(TTrafficSender& sender, const QString& caption = {}) = 0;
    // The one progress window of the data store's upload and extraction.
    virtual TProgressWindow& ProgressWindow() = 0;

    // The instrument works on a command that takes a while: the program shows its busy cursor
    // until the matching EndBusy (calls nest). Nothing by default: tools without a screen.
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
};

// Shows the busy cursor for as long as it lives.
class TBusyScope
{
public:
    explicit TBusyScope(TPrompts& prompts) : m_prompts(prompts) { m_prompts.BeginBusy(); }
    ~TBusyScope() { m_prompts.EndBusy(); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TPrompts& m_prompts;
};
