// A settings file (".RIS"): read, previewed as a tree, compared with made-up instrument values
// and turned into the lines to send.

#include <functional>
#include <map>

#include <QModelIndex>

#include "device/settingsfile.h"
#include "device/settingspreview.h"
#include "device/settingswriter.h"
#include "fuzz/fuzzsim.h"
#include "fuzz/fuzztarget.h"

namespace {

void Walk(const TSettingsPreview& preview, const QModelIndex& parent)
{
    for (int row = 0; row < preview.rowCount(parent); ++row) {
        const QModelIndex index = preview.index(row, 0, parent);
        (void)preview.data(index);
        (void)preview.data(index, TSettingsPreview::ValueStateRole);
        (void)preview.parent(index);
        Walk(preview, index);
    }
}

void Run(const QByteArray& input)
{
    QString error;
    std::optional<TSettingsFile> file = TSettingsFile::FromBytes(input, QStringLiteral("fuzz.RIS"), error);
    if (!file)
        return;
    (void)file->RecreatesProducts();
    (void)file->NeededAccessLevel();
    TSettingsPreview preview;
    preview.Load(std::move(*file));
    (void)preview.RootText();
    (void)preview.FromOtherModel(preview.TopLevelTexts().mid(1));
    std::map<int, QString> instrument;
    int n = 0;
    for (int reg : preview.RegistersToCompare())
        if (n++ % 2 == 0)
            instrument[reg] = QStringLiteral("0001");
    preview.Compare(instrument);
    if (!preview.Values().empty())
        preview.SetChosen(0, false);
    Walk(preview, QModelIndex());
    (void)preview.LinesToSend(true);
    (void)preview.ProductLines();
    preview.LeaveOutProducts();
    (void)preview.LinesToSend(false);
}

// The simulated instrument's full setup menu as File > Save writes it, and a small hand-made file.
std::vector<QByteArray> Seeds()
{
    TFuzzSimMenu menu;
    menu.device.ReadCalibrationInfo();
    return {SettingsWriter::Encode(SettingsWriter::Lines(menu.tree, menu.device.CalibrationRecord())),
            "1: ROOT\r\n2: Menu\r\n3: Item = 5\r\n20120100:0005\r\n1: Other\n201000ED:00\n"};
}

} // namespace

N7_FUZZ_TARGET(settingsfile, Run, Seeds)
