/*
 * Saves the settings tree as a settings file and prints it as text pages. Each command first
 * refuses an empty tree with an information box, then asks for a file or a printer and quietly
 * returns false on cancel. The writer and the page printer report failure as error text, which is
 * shown in an error box; an empty text means success, and that is what each command returns.
 */
#include "device/settingscommands.h"

#include <QFont>
#include <QPrinter>

#include "device/device.h"
#include "device/menutree.h"
#include "device/sessionprompts.h"
#include "device/settingsfile.h"
#include "device/settingsprint.h"
#include "device/settingswriter.h"
#include "device/textpages.h"

namespace SettingsCommands {

namespace {

const QString kSaveCaption = QStringLiteral("Save Settings to File");

} // namespace

bool Save(TSessionPrompts& prompts, const TMenuTree& tree, const TDevice& device)
{
    if (tree.IsEmpty()) {
        prompts.Message(TPromptKind::Information, SettingsWriter::kNothingToSave);
        return false;
    }
    const QString chosen = prompts.SaveFileName(kSaveCaption, {}, TSettingsFile::kFileFilter);
    // An empty name means the dialog was cancelled: no message, nothing written.
    if (chosen.isEmpty())
        return false;
    const QString error = SettingsWriter::Save(chosen, tree, device.CalibrationRecord());
    if (!error.isEmpty())
        prompts.Message(TPromptKind::Error, error);
    return error.isEmpty();
}

bool Print(TSessionPrompts& prompts, const TMenuTree& tree, const TDevice& device)
{
    if (tree.IsEmpty()) {
        prompts.Message(TPromptKind::Information, SettingsPrint::kNothingToPrint);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!prompts.PrintDialog(printer))
        return false;
    // The busy indication covers the whole page layout and printing, not the dialog before it.
    TBusyScope busy(prompts);
    QFont font(QString::fromLatin1(SettingsPrint::kFontFamily), SettingsPrint::kFontPoints);
    font.setStyleHint(QFont::TypeWriter); // where Courier New is missing, another fixed-pitch font
    const SettingsPrint::Identity identity{device.InstrumentName(), device.SerialNumber(), device.SoftwareVersion()};
    // The line builder is called with the number of lines a page holds, so the page breaks of the
    // settings text follow the printer and font chosen.
    const QString error = TextPages::Print(
        printer, font, [&](int linesPerPage) { return SettingsPrint::Lines(tree, identity, linesPerPage); });
    if (!error.isEmpty())
        prompts.Message(TPromptKind::Error, error);
    return error.isEmpty();
}

} // namespace SettingsCommands
