/*
 * Connects the link engine's display-data, mV/V and unanswered-poll signals to the two page
 * mimics. Both mimics share one TDisplayRecords loaded from the shared folder. Data goes to the
 * Calibration page's mimic when the poll mode is Calibration and to the Display page's otherwise,
 * while an unanswered poll blanks both. The constructor registers both renderers with the records,
 * so a layout chosen from either page's data reaches both.
 */
#include "app/livedisplays.h"

#include <QDir>
#include <QFileInfo>

#include "app/calibrationpage.h"
#include "app/displaypage.h"
#include "app/dmViewer.h"
#include "app/mvvbars.h"
#include "link/linkengine.h"
#include "mimic/displayrecord.h"
#include "mimic/lumMimicDisp.h"

namespace {

// The unlit colour is set only on the Display page's LCD, at construction.
constexpr quint32 kDisplayUnlitAtStart = 0xF0F0F0;

} // namespace

TLiveDisplays::TLiveDisplays(TdatViewer& config, TLinkEngine& link, TDisplayPage& display,
                             TCalibrationPage& calibration, QObject* parent)
    : QObject(parent), m_config(config), m_display(display), m_calibration(calibration),
      m_records(std::make_unique<TDisplayRecords>(config.SharedDir()))
{
    // Both renderers start with the map file the records give for start-up before being registered
    // with them.
    for (TLumMimicDisp* mimic : {&m_display.Mimic(), &m_calibration.Mimic()}) {
        // Room beside the panel shows as the page itself.
        mimic->Renderer().SetSurroundColour(mimic->palette().window().color().rgb());
        mimic->Renderer().SetLcdMapFile(m_records->StartLcdMapFile());
        m_records->AddMimic(&mimic->Renderer());
    }
    TMimicRenderer& panel = m_display.Mimic().Renderer();
    panel.Lcd().SetUnlitColour(kDisplayUnlitAtStart);
    // At construction only the Display page's mimic gets the key map and the configured picture;
    // the Calibration page's gets a picture only through InstrumentIdentified.
    panel.SetKeyMapFile(QDir(config.SharedDir()).filePath(TDisplayRecords::kKeyMap));
    // A missing picture has been told at start-up, and the program ends.
    if (const QString picture = config.InstrumentImageFile(); QFileInfo(picture).isFile())
        panel.SetPictureFile(picture);

    connect(&link, &TLinkEngine::DisplayData, this, &TLiveDisplays::ShowDisplayData);
    connect(&link, &TLinkEngine::MvPerVolt, this, &TLiveDisplays::ShowMvPerVolt);
    connect(&link, &TLinkEngine::PollUnanswered, this, &TLiveDisplays::Clear);
}

TLiveDisplays::~TLiveDisplays() = default;

// Records may come faster than the screen shows them: each is applied at once, and the mimic draws
// the latest of them once per screen frame.
void TLiveDisplays::ShowDisplayData(TPollMode pollMode, const QString& data)
{
    // Any poll mode other than Calibration goes to the Display page's mimic.
    TLumMimicDisp& mimic = pollMode == TPollMode::Calibration ? m_calibration.Mimic() : m_display.Mimic();
    // Read before the update, which may choose the layout; a change from false to true means both
    // mimics need repainting, not only this one.
    const bool layoutChosenBefore = m_records->LayoutChosen();
    const TDisplayUpdate update = m_records->ShowDisplayData(mimic.Renderer(), data);
    // Messages are reported even when the record is not shown.
    mimic.Report(update.messages);
    if (update.outcome != TDisplayUpdate::Outcome::Shown)
        return;
    m_display.SetDebugText(update.debugText);
    mimic.ScheduleFrame(update.backgroundDue);
    if (!layoutChosenBefore) { // the record's layout rendered both mimics afresh
        m_display.Mimic().update();
        m_calibration.Mimic().update();
    }
}

// The reading goes to the bars of the page the poll serves, as the display data does.
void TLiveDisplays::ShowMvPerVolt(TPollMode pollMode, double mvPerVolt)
{
    (pollMode == TPollMode::Calibration ? m_calibration.Bars() : m_display.Bars()).SetLiveValue(mvPerVolt);
}

void TLiveDisplays::Clear()
{
    // Both mimics are blanked and redrawn at once, whichever page is on show, and both pages' bars
    // are emptied.
    for (TLumMimicDisp* mimic : {&m_display.Mimic(), &m_calibration.Mimic()}) {
        m_records->ClearDisplay(mimic->Renderer());
        mimic->DrawLCD();
    }
    m_display.Bars().Clear();
    m_calibration.Bars().Clear();
}

void TLiveDisplays::InstrumentIdentified(const QString& model, const QString& regionCode)
{
    m_display.SetModelName(model);
    // When the model's picture is missing, the Display page's current picture is used, so its own
    // mimic is unchanged while the Calibration page's still takes that picture.
    QString picture = m_config.ModelImageFile(model, regionCode);
    if (!QFileInfo(picture).isFile())
        picture = m_display.Mimic().Renderer().PictureFile();
    for (TLumMimicDisp* mimic : {&m_display.Mimic(), &m_calibration.Mimic()}) {
        // Only a mimic whose picture changes is re-rendered; an empty picture changes nothing.
        if (!picture.isEmpty() && mimic->Renderer().PictureFile() != picture) {
            mimic->Renderer().SetPictureFile(picture);
            mimic->Rerender();
        }
    }
}
