#pragma once
// The user of a flow test: answers come from a script, and everything shown is recorded.
// An error box is part of the test's story: the test declares each one it provokes (ExpectError),
// and a box nobody declared fails the test when the prompts go. A question or dialog the script
// has no answer for fails the test too and is answered as the user's Cancel: nothing here throws,
// as a throw through Qt's event loop (these run inside nested loops and slots) is undefined. A
// failure is a GoogleTest failure in the tests and a line on standard error in the benchmarks.

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QEventLoop>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

// Beside this file: the benchmarks reach this header as tests/common/scriptedprompts.h.
#include "app/aboutcontent.h"
#include "app/appprompts.h"
#include "device/settingspreview.h"
#include "discovery/devicereply.h"
#include "link/IOIface.h"
#include "link/linkengine.h"
#include "link/progresswindow.h"
#include "link/trafficsender.h"
#include "testfailure.h"

// The progress window as the user watches it: what it showed, and when the user presses Cancel.
class ScriptedProgress : public TProgressWindow
{
public:
    QList<QStringList> shows; // the three lines of each ShowProgress, in order
    QStringList updates;      // line 3 of each UpdateProgress, in order
    uint32_t minimum = 0, maximum = 0, position = 0;
    bool visible = false;
    // The user presses Cancel once this many updates have shown (0: never).
    int cancelAfterUpdates = 0;
    // Called at each update with the number of updates so far (a test's own doings meanwhile).
    std::function<void(int updates)> onUpdate;

    void SetRange(uint32_t min, uint32_t max) override
    {
        minimum = min;
        maximum = max;
        position = min;
    }
    void ShowProgress(const QString& line1, const QString& line2, const QString& line3) override
    {
        m_cancelled = false;
        shows.append({line1, line2, line3});
        visible = true;
    }
    void UpdateProgress(const QString& line3, uint32_t at) override
    {
        updates << line3;
        position = at;
        if (cancelAfterUpdates > 0 && updates.size() == cancelAfterUpdates)
            m_cancelled = true;
        if (onUpdate)
            onUpdate(int(updates.size()));
    }
    void HideProgress() override { visible = false; }
    bool Cancelled() const override { return m_cancelled; }
    void ClearCancelled() override { m_cancelled = false; }

private:
    bool m_cancelled = false;
};

class ScriptedPrompts : public TAppPrompts
{
public:
    struct Shown
    {
        TPromptKind kind;
        QString text;
    };

    ScriptedPrompts() = default;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;
    ~ScriptedPrompts() override { CheckErrorBoxes(); }

    // The test provokes an error box whose text contains `part`: it shows at least once, maybe more.
    void ExpectError(const QString& part) { m_declared.append(part); }
    // Off: the error boxes are what a benchmark counts and reports itself.
    bool errorBoxesChecked = true;

    QList<Shown> shown;                // every message and question, in order
    ScriptedProgress progress;         // the progress window
    std::deque<TPromptAnswer> answers; // answers to questions, in order
    std::deque<QString> files;         // answers to file dialogs, in order ("" cancels)
    // Answers to the connection and options dialogs, in order: what the user leaves in the
    // dialog before pressing OK, or nullopt for Cancel. Each dialog is recorded in `shown` by its caption.
    std::deque<std::optional<TConnectionSettings>> connections;
    std::deque<std::optional<TOptionValues>> options;
    // Answers to the passcode dialog, in order: the typed text, or nullopt for Cancel.
    std::deque<std::optional<QString>> passcodes;
    // Answers to "Read Instrument Settings", in order (nullopt for Cancel), and the menus it offered last.
    std::deque<std::optional<TReadSettingsChoice>> readSettings;
    QStringList menusOffered;
    // Answers to the clock dialog, in order: true for "Set". The user looks at the instrument's
    // time first: every text the dialog showed until the first one arrived (bounded) is in clockTexts.
    std::deque<bool> clockAnswers;
    QStringList clockTexts;
    // Answers to the print dialog, in order: what the user sets up in it before OK (a PDF file, the
    // paper), or an empty function for Cancel. Each dialog is recorded in `shown` as "Print".
    std::deque<std::function<void(QPrinter&)>> printDialogs;
    // Answers to "New Product", in order: the name the user leaves in the field, or nullopt for
    // Cancel. What the window showed: the name it was filled with and its length limit (0: none).
    std::deque<std::optional<QString>> productNames;
    QString productNameShown;
    int productNameLimit = -1;
    // Answers to "Settings to Send", in order (nullopt for Cancel): before "Send" the user makes
    // the `clicks` in the preview (LeaveOut: unticks value lines) and ticks "Include Calibration"
    // or not. What the window showed last: its note, whether it compared, and its value lines.
    struct SendSettingsAnswer
    {
        bool includeCalibration = false;
        std::function<void(TSettingsPreview&)> clicks;
    };
    std::deque<std::optional<SendSettingsAnswer>> sendSettings;
    QString previewNote;
    bool previewCompared = false;
    std::vector<TSettingsPreview::Value> previewValues;
    // Unticks the value lines at `valueIndices` (into TSettingsPreview::Values()).
    static std::function<void(TSettingsPreview&)> LeaveOut(const QList<int>& valueIndices)
    {
        return [valueIndices](TSettingsPreview& preview) {
            for (const int index : valueIndices)
                preview.SetChosen(index, false);
        };
    }

    // Answers to "Logging" and "Chart Setup", in order: what the user leaves in the dialog before
    // "Ok", or nullopt for Cancel. What "Chart Setup" was filled with last.
    std::deque<std::optional<TLogSetup>> logSetups;
    std::deque<std::optional<TChartSetupValues>> chartSetups;
    TChartSetupValues chartSetupShown;

    // Set: a message box runs the event loop once round before the user presses OK, as a real box's
    // own loop does (posted events and deferred deletions are handled under it).
    bool boxesRunEventLoop = false;

    void Message(TPromptKind kind, const QString& text, const QString& = {}) override
    {
        shown.append({kind, text});
        if (kind == TPromptKind::Error)
            m_errorBoxes << text;
        if (boxesRunEventLoop) {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    TPromptAnswer Ask(TPromptKind kind, const QString& text, const QList<TPromptAnswer>& buttons,
                      const QString& = {}) override
    {
        shown.append({kind, text});
        if (answers.empty()) {
            ReportTestFailure("unexpected question: " + text);
            return CancelAmong(buttons);
        }
        TPromptAnswer a = answers.front();
        answers.pop_front();
        if (!buttons.contains(a)) {
            ReportTestFailure("scripted answer not offered for: " + text);
            return CancelAmong(buttons);
        }
        return a;
    }
    // Answers to questions with named buttons, in order: the caption of the button the user presses.
    std::deque<QString> choices;
    int Choose(TPromptKind kind, const QString& text, const QStringList& buttons, const QString&) override
    {
        shown.append({kind, text});
        const int cancel = int(buttons.size()) - 1;
        if (choices.empty()) {
            ReportTestFailure("unexpected question: " + text);
            return cancel;
        }
        const int chosen = int(buttons.indexOf(choices.front()));
        choices.pop_front();
        if (chosen < 0)
            ReportTestFailure("scripted button not offered for: " + text);
        return chosen < 0 ? cancel : chosen;
    }

    // The ticket editor's window, in order: what the user does in it (on the editor's logic, or on
    // a window the test builds over it); true for OK. Recorded in `shown` as "Print Ticket".
    std::deque<std::function<bool(TTicketEditor&)>> ticketEditors;
    bool TicketEditorDialog(TTicketEditor& editor) override
    {
        shown.append({TPromptKind::Plain, QStringLiteral("Print Ticket")});
        if (ticketEditors.empty()) {
            ReportTestFailure("unexpected dialog: Print Ticket");
            return false;
        }
        const std::function<bool(TTicketEditor&)> user = ticketEditors.front();
        ticketEditors.pop_front();
        return user(editor);
    }

    // "Network Devices", in order: what the user does in it (Find on the finder, wait for answers,
    // edit the interface text) and the device whose row they Connect to, or nullopt for Close.
    // What it was opened with: the interface text and whether Connect was offered.
    std::deque<std::function<std::optional<TZelmarkDevice>(TDeviceFinder&, QString& interfaceText)>> finders;
    QString finderInterfaceShown;
    bool finderConnectAllowed = false;
    bool NetworkDevicesDialog(TDeviceFinder& finder, bool connectAllowed, QString& interfaceText,
                              TZelmarkDevice& chosen) override
    {
        shown.append({TPromptKind::Plain, QStringLiteral("Network Devices")});
        finderInterfaceShown = interfaceText;
        finderConnectAllowed = connectAllowed;
        if (finders.empty()) {
            ReportTestFailure("unexpected dialog: Network Devices");
            return false;
        }
        const auto user = finders.front();
        finders.pop_front();
        const std::optional<TZelmarkDevice> row = user(finder, interfaceText);
        if (row)
            chosen = *row;
        return row.has_value();
    }

    // The about boxes shown, in order; each is recorded in `shown` by its caption.
    QList<TAboutContent> aboutBoxes;
    void AboutBox(const TAboutContent& content) override
    {
        shown.append({TPromptKind::Plain, content.caption});
        aboutBoxes.append(content);
    }

    QString OpenFileName(const QString& caption, const QString&, const QString&) override { return nextFile(caption); }
    QString SaveFileName(const QString& caption, const QString&, const QString&) override { return nextFile(caption); }

    bool ConnectionDialog(TConnectionSettings& settings, bool) override
    {
        return nextDialog(connections, settings, "Connection Settings");
    }
    bool OptionsDialog(TOptionValues& values, const QString& caption = {}) override
    {
        return nextDialog(options, values, caption.isEmpty() ? QStringLiteral("Options") : caption);
    }

    bool PasscodeDialog(QString& passcode) override
    {
        return nextDialog(passcodes, passcode, QStringLiteral("Enter Passcode"));
    }
    bool ReadSettingsDialog(const QStringList& menus, TReadSettingsChoice& choice) override
    {
        menusOffered = menus;
        return nextDialog(readSettings, choice, QStringLiteral("Read Instrument Settings"));
    }
    bool ClockDialog(TLinkEngine& link) override
    {
        shown.append({TPromptKind::Plain, QStringLiteral("Set Date and Time")});
        if (clockAnswers.empty()) {
            ReportTestFailure("unexpected dialog: Set Date and Time");
            return false;
        }
        QEventLoop loop;
        QObject::connect(&link, &TLinkEngine::ClockText, &loop, [&](const QString& text) {
            clockTexts << text;
            if (!text.isEmpty())
                loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const bool set = clockAnswers.front();
        clockAnswers.pop_front();
        return set;
    }

    bool PrintDialog(QPrinter& printer) override
    {
        shown.append({TPromptKind::Plain, QStringLiteral("Print")});
        if (printDialogs.empty()) {
            ReportTestFailure("unexpected dialog: Print");
            return false;
        }
        const std::function<void(QPrinter&)> answer = printDialogs.front();
        printDialogs.pop_front();
        if (answer)
            answer(printer);
        return static_cast<bool>(answer);
    }

    bool ProductNameDialog(QString& name, int maxLength) override
    {
        productNameShown = name;
        productNameLimit = maxLength;
        return nextDialog(productNames, name, QStringLiteral("New Product"));
    }

    bool LoggingDialog(TLogSetup& setup) override { return nextDialog(logSetups, setup, QStringLiteral("Logging")); }
    bool ChartSetupDialog(TChartSetupValues& values) override
    {
        chartSetupShown = values;
        return nextDialog(chartSetups, values, QStringLiteral("Chart Setup"));
    }

    bool SendSettingsDialog(TSettingsPreview& preview, const QString& note, bool& includeCalibration) override
    {
        shown.append({TPromptKind::Plain, QStringLiteral("Settings to Send")});
        previewNote = note;
        previewCompared = preview.Compared();
        previewValues = preview.Values();
        if (sendSettings.empty()) {
            ReportTestFailure("unexpected dialog: Settings to Send");
            return false;
        }
        const std::optional<SendSettingsAnswer> answer = sendSettings.front();
        sendSettings.pop_front();
        if (!answer)
            return false;
        if (answer->clicks)
            answer->clicks(preview);
        includeCalibration = answer->includeCalibration;
        return true;
    }

    // Answers to the calibration dialog, in order: the texts the user leaves in its fields (those
    // of the use asked for), or nullopt for Cancel. What the dialog showed last: absCalShown.
    struct AbsCalAnswer
    {
        QString mvPerVolt;
        QString weight;
    };
    std::deque<std::optional<AbsCalAnswer>> absCal;
    TAbsCalFields absCalShown;
    bool AbsCalDialog(TAbsCalFields& fields) override
    {
        absCalShown = fields;
        const QString caption = fields.use == TAbsCalUse::TestWeight      ? QStringLiteral("Span Calibration")
                                : fields.use == TAbsCalUse::Linearisation ? QStringLiteral("Linearization")
                                                                          : QStringLiteral("Absolute mV/V Calibration");
        AbsCalAnswer answer;
        if (!nextDialog(absCal, answer, caption))
            return false;
        fields.mvPerVolt = answer.mvPerVolt;
        fields.weight = answer.weight;
        return true;
    }

    // The traffic window: the user watches the transfer to its end (bounded, so a transfer that
    // never ends fails the test instead of hanging it).
    bool TrafficDialog(TTrafficSender& sender, const QString& caption = {}) override
    {
        shown.append(
            {TPromptKind::Plain, caption.isEmpty() ? QStringLiteral("Load Settings from Instrument") : caption});
        std::optional<bool> allSent;
        QEventLoop loop;
        QObject::connect(&sender, &TTrafficSender::Finished, &loop, [&](bool ok) {
            allSent = ok;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        sender.Start();
        loop.exec();
        if (!allSent) {
            sender.Cancel();
            ReportTestFailure("the traffic window did not close");
        }
        return allSent.value_or(false);
    }

    TProgressWindow& ProgressWindow() override { return progress; }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.text;
        return out;
    }

private:
    // What Escape gives: Cancel or No where offered, else the default button.
    static TPromptAnswer CancelAmong(const QList<TPromptAnswer>& buttons)
    {
        for (TPromptAnswer a : {TPromptAnswer::Cancel, TPromptAnswer::No})
            if (buttons.contains(a))
                return a;
        return buttons.value(0, TPromptAnswer::Cancel);
    }
    // Every error box shown was declared, and every declared one showed.
    void CheckErrorBoxes() const
    {
        if (!errorBoxesChecked)
            return;
        auto declared = [this](const QString& text) {
            return std::any_of(m_declared.begin(), m_declared.end(),
                               [&](const QString& part) { return text.contains(part); });
        };
        for (const QString& text : m_errorBoxes)
            if (!declared(text))
                ReportTestFailure("an error box the test did not declare (ExpectError): " + text);
        for (const QString& part : m_declared)
            if (m_errorBoxes.filter(part).isEmpty())
                ReportTestFailure("a declared error box did not show: " + part);
    }

    QStringList m_declared;   // parts of the error boxes the test provokes
    QStringList m_errorBoxes; // every error box shown (kept when a test clears `shown`)

    template <typename T> bool nextDialog(std::deque<std::optional<T>>& script, T& values, const QString& caption)
    {
        shown.append({TPromptKind::Plain, caption});
        if (script.empty()) {
            ReportTestFailure("unexpected dialog: " + caption);
            return false;
        }
        const std::optional<T> answer = script.front();
        script.pop_front();
        if (answer)
            values = *answer;
        return answer.has_value();
    }
    QString nextFile(const QString& caption)
    {
        shown.append({TPromptKind::Plain, caption});
        if (files.empty()) {
            ReportTestFailure("unexpected file dialog: " + caption);
            return {};
        }
        QString f = files.front();
        files.pop_front();
        return f;
    }
};
