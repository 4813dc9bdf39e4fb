/*
 * Implements the prompts with Qt message boxes, file dialogs and the program's own dialog windows,
 * all parented to m_parent. Every text and caption passes through Translated, which hands it to
 * TranslateText with the current language. A message box also gets "\r\n" turned into "\n", and an
 * empty caption is replaced by the application's display name. Dialogs that edit a value load it,
 * run modally, and copy the result back only on Accept, so after Cancel the caller's value is as
 * before. The progress window is made once and then reused.
 */
#include "app/dialogprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

#include "app/about.h"
#include "app/comdialog.h"
#include "app/newproduct.h"
#include "app/option.h"
#include "app/sendsettingsdlg.h"
#include "app/sessiondialogs.h"
#include "app/trafficdlg.h"
#include "calib/AbsCal.h"
#include "calib/ChartSetup.h"
#include "calib/logdialog.h"
#include "datastore/Progress.h"
#include "discovery/NetDevices.h"
#include "lang/LumsLang.h"
#include "link/IOIface.h"
#include "ticket/prntTicketDialog.h"

namespace {

// Plain falls through to NoIcon, which is also returned for any value the switch does not list.
QMessageBox::Icon IconOf(TPromptKind kind)
{
    switch (kind) {
    case TPromptKind::Error:
        return QMessageBox::Critical;
    case TPromptKind::Warning:
        return QMessageBox::Warning;
    case TPromptKind::Information:
        return QMessageBox::Information;
    case TPromptKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ask matches exec()'s result against these values to find the clicked answer, so each answer must
// map to its own button.
QMessageBox::StandardButton ButtonOf(TPromptAnswer answer)
{
    switch (answer) {
    case TPromptAnswer::Ok:
        return QMessageBox::Ok;
    case TPromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case TPromptAnswer::Yes:
        return QMessageBox::Yes;
    case TPromptAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// Texts keep the instrument's "\r\n" line breaks; a message box wants plain "\n".
QString DisplayText(const QString& text)
{
    QString t = text;
    return t.replace("\r\n", "\n");
}

// Callers pass an empty caption (the header's default) to get the application's display name as
// the title.
QString CaptionOr(const QString& caption)
{
    return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}

} // namespace

QString TDialogPrompts::Translated(const QString& text) const
{
    return TranslateText(m_language, text);
}

void TDialogPrompts::Message(TPromptKind kind, const QString& text, const QString& caption)
{
    QMessageBox box(IconOf(kind), CaptionOr(Translated(caption)), DisplayText(Translated(text)), QMessageBox::Ok,
                    m_parent);
    box.exec();
}

TPromptAnswer TDialogPrompts::Ask(TPromptKind kind, const QString& text, const QList<TPromptAnswer>& buttons,
                                  const QString& caption)
{
    // Starts with NoButton so that only the answers passed in appear, in the order given.
    QMessageBox box(IconOf(kind), CaptionOr(Translated(caption)), DisplayText(Translated(text)), QMessageBox::NoButton,
                    m_parent);
    for (TPromptAnswer answer : buttons)
        box.addButton(ButtonOf(answer));
    // The first answer becomes the default button, which Enter presses.
    if (!buttons.isEmpty())
        box.setDefaultButton(ButtonOf(buttons.first()));
    // For a standard button, exec returns its StandardButton value. With buttons {Yes, No}, a
    // click on No returns QMessageBox::No, and the loop maps that to TPromptAnswer::No.
    const int clicked = box.exec();
    for (TPromptAnswer answer : buttons)
        if (clicked == ButtonOf(answer))
            return answer;
    // Closing the box with Escape or its close box counts as the last (most cautious) answer offered.
    return buttons.isEmpty() ? TPromptAnswer::Ok : buttons.last();
}

int TDialogPrompts::Choose(TPromptKind kind, const QString& text, const QStringList& buttons, const QString& caption)
{
    QMessageBox box(IconOf(kind), CaptionOr(Translated(caption)), DisplayText(Translated(text)), QMessageBox::NoButton,
                    m_parent);
    // The added buttons are kept in the caller's order, so the index of the clicked one is the
    // index into `buttons`.
    QList<QAbstractButton*> added;
    for (const QString& button : buttons)
        added << box.addButton(Translated(button), QMessageBox::ActionRole);
    if (!added.isEmpty())
        box.setEscapeButton(added.last());
    box.exec();
    const qsizetype chosen = added.indexOf(box.clickedButton());
    // When no added button was clicked, the last index is returned: with three labels that is 2.
    return int(chosen < 0 ? buttons.size() - 1 : chosen);
}

QString TDialogPrompts::OpenFileName(const QString& caption, const QString& folder, const QString& filter)
{
    // The filter is translated too, so its description shows in the user's language. Qt's static
    // getter returns an empty string on Cancel.
    return QFileDialog::getOpenFileName(m_parent, Translated(caption), folder, Translated(filter));
}

QString TDialogPrompts::SaveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(m_parent, Translated(caption), folder, Translated(filter));
}

bool TDialogPrompts::ConnectionDialog(TConnectionSettings& settings, bool fastLinkAllowed)
{
    // The port list is built with the configured port name passed in. Accept replaces the whole
    // settings struct.
    TFrmComDialog dialog(AvailableSerialPorts(settings.portName), *this, m_language, m_parent);
    dialog.Load(settings, fastLinkAllowed);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.Settings();
    return true;
}

bool TDialogPrompts::OptionsDialog(TOptionValues& values, const QString& caption)
{
    TfrmOptions dialog(*this, m_language, m_parent);
    dialog.Load(values);
    dialog.SetCaption(Translated(caption));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.Values();
    return true;
}

bool TDialogPrompts::TrafficDialog(TTrafficSender& sender, const QString& caption)
{
    TFrmTraffic dialog(sender, m_language, m_parent);
    dialog.SetCaption(Translated(caption));
    return dialog.exec() == QDialog::Accepted;
}

TDialogPrompts::~TDialogPrompts()
{
    // m_progress is a QPointer. If the parent window has already deleted the progress window,
    // data() is null and the delete does nothing.
    delete m_progress.data();
}

TProgressWindow& TDialogPrompts::ProgressWindow()
{
    // Made on first use as a child of m_parent. If the parent destroys it, the QPointer turns null
    // and the next call makes a new one.
    if (!m_progress)
        m_progress = new TFrmProgress(m_language, m_parent);
    // The language is set again on every call, so a change since the window was made reaches it.
    m_progress->SetLanguage(m_language);
    return *m_progress;
}

bool TDialogPrompts::PasscodeDialog(QString& passcode)
{
    TFrmPasscode dialog(m_language, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    passcode = dialog.Passcode();
    return true;
}

bool TDialogPrompts::ReadSettingsDialog(const QStringList& menus, TReadSettingsChoice& choice)
{
    TFrmReadSettings dialog(m_language, m_parent);
    dialog.Load(menus, choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.Choice();
    return true;
}

bool TDialogPrompts::ClockDialog(TLinkEngine& link)
{
    TFrmSetClock dialog(link, m_language, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TDialogPrompts::PrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TDialogPrompts::ProductNameDialog(QString& name, int maxLength)
{
    TFrmNewProduct dialog(m_language, m_parent);
    dialog.Load(name, maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.Name();
    return true;
}

bool TDialogPrompts::LoggingDialog(TLogSetup& setup)
{
    TFrmLogDialog dialog(m_language, m_parent);
    dialog.Load(setup);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setup = dialog.Setup();
    return true;
}

bool TDialogPrompts::ChartSetupDialog(TChartSetupValues& values)
{
    TFrmChartSetup dialog(*this, m_language, m_parent);
    dialog.Load(values);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.Values();
    return true;
}

bool TDialogPrompts::TicketEditorDialog(TTicketEditor& editor)
{
    TFrmPrintTicket dialog(editor, m_language, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TDialogPrompts::NetworkDevicesDialog(TDeviceFinder& finder, bool connectAllowed, QString& interfaceText,
                                          TZelmarkDevice& chosen)
{
    TfrmNetworkDevices dialog(finder, connectAllowed, *this, m_language, m_parent);
    dialog.SetInterfaceText(interfaceText);
    const bool connect = dialog.exec() == QDialog::Accepted;
    // The interface text is copied back even after Cancel, while `chosen` is set only on Accept.
    interfaceText = dialog.InterfaceText();
    if (connect)
        chosen = dialog.SelectedDevice();
    return connect;
}

void TDialogPrompts::AboutBox(const TAboutContent& content)
{
    TfrmAbout dialog(content, m_language, m_parent);
    dialog.SetCaption(Translated(content.caption));
    dialog.exec();
}

bool TDialogPrompts::SendSettingsDialog(TSettingsPreview& preview, const QString& note, bool& includeCalibration)
{
    TFrmSendSettings dialog(preview, note, m_language, m_parent);
    // includeCalibration is both the initial tick and the result, and it is written back only on
    // Accept.
    dialog.SetIncludeCalibration(includeCalibration);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    includeCalibration = dialog.IncludeCalibration();
    return true;
}

bool TDialogPrompts::AbsCalDialog(TAbsCalFields& fields)
{
    TFrmAbsCal dialog(*this, m_language, m_parent);
    dialog.Load(fields);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fields = dialog.Fields();
    return true;
}

void TDialogPrompts::BeginBusy()
{
    // Qt stacks override cursors, so every BeginBusy needs its own EndBusy before the normal
    // cursor returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TDialogPrompts::EndBusy()
{
    QApplication::restoreOverrideCursor();
}
