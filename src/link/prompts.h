#pragma once
// The one interface through which the program asks and tells the user anything modal:
// message boxes, questions, file dialogs and the program's own modal windows.
// The program implements it with real dialogs; tests implement it with a script of answers.

#include <QList>
#include <QString>
#include <QStringList>

struct TConnectionSettings; // link/IOIface.h
class TLinkEngine;          // link/linkengine.h
class TTrafficSender;       // link/trafficsender.h

enum class TPromptKind { Error, Warning, Information, Plain };
enum class TPromptAnswer { Ok, Cancel, Yes, No };

// The installation-wide options of the options dialog.
struct TOptionValues
{
    int SerTimeoutTicks = 20; // serial reply time-out in 100 ms ticks
    bool FastZellink = false;
    bool AllowSaveBlock = false;

    bool operator==(const TOptionValues&) const = default;
};

// The choice of the "Read Instrument Settings" dialog: the position of the menu among those
// offered, and whether the whole menu is read at once.
struct TReadSettingsChoice
{
    int Menu = 0;
    bool ReadEntire = false;

    bool operator==(const TReadSettingsChoice&) const = default;
};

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
    // File dialogs: the chosen path, or empty text when the user cancels.
    virtual QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;

    // The connection dialog, filled from `settings`; on OK `settings` holds the user's choice and the
    // result is true. `fastLinkAllowed` makes a chosen optical link cable type 2 instead of 1.
    virtual bool ConnectionDialog(TConnectionSettings& settings, bool fastLinkAllowed) = 0;
    // The options dialog, filled from `values`, with `caption` (empty: the dialog's own); on OK
    // `values` holds the user's choice and the result is true.
    virtual bool OptionsDialog(TOptionValues& values, const QString& caption = {}) = 0;
    // The traffic window with `caption` (empty: its own), showing the progress of `sender`, which
    // it starts; it closes when the transfer ends. True when every line was sent and answered.
    virtual bool TrafficDialog(TTrafficSender& sender, const QString& caption = {}) = 0;

    // The passcode dialog ("Enter Passcode"): on OK `passcode` holds the typed digits (at most
    // six) and the result is true.
    virtual bool PasscodeDialog(QString& passcode) = 0;
    // "Read Instrument Settings", offering `menus` in order, filled from `choice`; on OK `choice`
    // holds the user's choice and the result is true.
    virtual bool ReadSettingsDialog(const QStringList& menus, TReadSettingsChoice& choice) = 0;
    // "Set Date and Time", showing the instrument's own date and time as `link` delivers it
    // (TLinkEngine::ClockText). True for "Set".
    virtual bool ClockDialog(TLinkEngine& link) = 0;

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
