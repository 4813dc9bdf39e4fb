#pragma once
// The prompts of the sessions and the data store answered on the terminal: boxes become lines on
// standard error, questions are asked there (or answered by --yes), the passcode comes from
// --passcode or is typed without echo, the traffic window and the progress window become a
// progress line. File dialogs are answered with the files n7ctl was given.

#include <functional>
#include <optional>

#include "device/sessionprompts.h"
#include "link/progresswindow.h"

class TCtlOutput;

class TCtlPrompts : public TSessionPrompts, public TProgressWindow
{
public:
    inline static const QString kPasscodeNeeded =
        QStringLiteral("The instrument asks for a passcode: give --passcode N, or run n7ctl on a terminal.");
    inline static const QString kPasscodeRefused = QStringLiteral("The instrument refused the passcode.");
    inline static const QString kAnsweredNo = QStringLiteral("Answered no: not on a terminal (give --yes).");

    explicit TCtlPrompts(TCtlOutput& output);

    // ---- what the command set up
    std::optional<QString> passcode; // --passcode
    bool answerYes = false;          // --yes
    // The menu a session start reads whole: 0 the safe, 1 the full setup menu.
    int menu = 0;
    // "Settings to Send": prepares the preview's choice; true to send.
    // The answer of a save dialog: the output file the command was given.
    QString saveFileName;
    std::function<bool(TSettingsPreview& preview, const QString& note, bool& includeCalibration)> sendSettings;

    // ---- TPrompts
    void Message(TPromptKind kind, const QString& text, const QString& caption = {}) override;
    TPromptAnswer Ask(TPromptKind kind, const QString& text, const QList<TPromptAnswer>& buttons,
                      const QString& caption = {}) override;
    int Choose(TPromptKind kind, const QString& text, const QStringList& buttons, const QString& caption) override;
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return saveFileName; }
    bool TrafficDialog(TTrafficSender& sender, const QString& caption = {}) override;
    TProgressWindow& ProgressWindow() override { return *this; }

    // ---- TSessionPrompts
    bool PasscodeDialog(QString& typed) override;
    bool ReadSettingsDialog(const QStringList& menus, TReadSettingsChoice& choice) override;
    bool ClockDialog(TLinkEngine&) override { return false; }
    bool PrintDialog(QPrinter&) override { return false; }
    bool ProductNameDialog(QString&, int) override { return false; }
    bool SendSettingsDialog(TSettingsPreview& preview, const QString& note, bool& includeCalibration) override;

    // ---- TProgressWindow: a progress line
    void SetRange(uint32_t minimum, uint32_t maximum) override;
    void ShowProgress(const QString& line1, const QString& line2, const QString& line3) override;
    void UpdateProgress(const QString& line3, uint32_t position) override;
    void HideProgress() override;
    bool Cancelled() const override { return false; }
    void ClearCancelled() override {}

    // Error boxes shown so far.
    int ErrorsTold() const { return m_errorsTold; }

private:
    // A yes or no typed on the terminal; no when there is none.
    bool AskYes(const QString& question);

    TCtlOutput& m_output;
    int m_passcodesAsked = 0;
    int m_errorsTold = 0;
    uint32_t m_minimum = 0;
    uint32_t m_maximum = 0;
    QString m_progressLabel;
};
