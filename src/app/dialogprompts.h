#pragma once
// The program's prompts: real message boxes and file dialogs on top of a parent window. The texts
// and captions they are given are the program's English texts: they show in the user's language.

#include <QPointer>
#include <QWidget>

#include "app/appprompts.h"

class TFrmProgress;
class TLumsLanguageComp;

class TDialogPrompts : public TAppPrompts
{
public:
    explicit TDialogPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    ~TDialogPrompts() override;
    void SetParent(QWidget* parent) { m_parent = parent; }
    // The program's own windows translate themselves with it when shown.
    void SetLanguage(const TLumsLanguageComp* language) { m_language = language; }

    void Message(TPromptKind kind, const QString& text, const QString& caption = {}) override;
    TPromptAnswer Ask(TPromptKind kind, const QString& text, const QList<TPromptAnswer>& buttons,
                      const QString& caption = {}) override;
    int Choose(TPromptKind kind, const QString& text, const QStringList& buttons, const QString& caption) override;
    QString OpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    bool ConnectionDialog(TConnectionSettings& settings, bool fastLinkAllowed) override;
    bool OptionsDialog(TOptionValues& values, const QString& caption = {}) override;
    bool TrafficDialog(TTrafficSender& sender, const QString& caption = {}) override;
    // One window for the program's run, made when first needed.
    TProgressWindow& ProgressWindow() override;
    bool PasscodeDialog(QString& passcode) override;
    bool ReadSettingsDialog(const QStringList& menus, TReadSettingsChoice& choice) override;
    bool ClockDialog(TLinkEngine& link) override;
    bool PrintDialog(QPrinter& printer) override;
    bool AbsCalDialog(TAbsCalFields& fields) override;
    bool ProductNameDialog(QString& name, int maxLength) override;
    bool SendSettingsDialog(TSettingsPreview& preview, const QString& note, bool& includeCalibration) override;
    bool LoggingDialog(TLogSetup& setup) override;
    bool ChartSetupDialog(TChartSetupValues& values) override;
    bool TicketEditorDialog(TTicketEditor& editor) override;
    bool NetworkDevicesDialog(TDeviceFinder& finder, bool connectAllowed, QString& interfaceText,
                              TZelmarkDevice& chosen) override;
    void AboutBox(const TAboutContent& content) override;
    void BeginBusy() override;
    void EndBusy() override;

private:
    QString Translated(const QString& text) const;

    QPointer<QWidget> m_parent;
    const TLumsLanguageComp* m_language = nullptr;
    QPointer<TFrmProgress> m_progress; // a child of the parent window, which may take it along
};
