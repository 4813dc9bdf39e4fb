// TFrmMain's live display: the two mimics (the Display page's with the panel's keys, the
// Calibration page's for the display only), the display records and mV/V readings routed to the
// page on show, the keys pressed on the instrument, blank displays while the instrument is silent
// or gone, and the panel picture of the connected model.

#include <QBoxLayout>
#include <QDir>
#include <QGridLayout>
#include <QFileInfo>
#include <QLabel>

#include "app/dmViewer.h"
#include "app/main.h"
#include "app/mvvbars.h"
#include "device/device.h"
#include "link/linkengine.h"
#include "mimic/displayrecord.h"
#include "mimic/lumButton2.h"
#include "mimic/lumMimicDisp.h"

namespace {

constexpr int kKeyRegister = 0x0008;
constexpr int kWriteCommand = 0x12;
constexpr quint32 kDisplayUnlitAtStart = 0xF0F0F0;
const QString kKeyMapName = QStringLiteral("p081_keys.kb2");

QWidget* NewPanel(const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

TMvvBars* NewMvvBars(const char* name, int barCount)
{
    auto* bars = new TMvvBars(barCount, "mV/V");
    bars->setObjectName(name);
    bars->setFixedWidth(110);
    bars->setAccessibleName("mV/V reading");
    bars->setToolTip("The load cell signal in mV/V");
    return bars;
}

} // namespace

// The pages and their panels. FormResize gives the panels the picture's shape; a mimic draws the
// largest panel of 1000 : 430 that fits it, centred, whatever room it gets.
void TFrmMain::CreateDisplay()
{
    m_displayRecords = std::make_unique<TDisplayRecords>(m_config.ProgramDir());

    // The Display page: the mimic with the mV/V bars beside it, over the strip with the labels.
    m_displayMimic = new TLumMimicDisp(m_prompts);
    m_displayMimic->setObjectName("MimicDisplay");
    m_displayMimic->setAccessibleName("Instrument front panel");
    m_displayMimic->setToolTip("The instrument's display; click a key to press it on the instrument, hold it for a "
                               "long press");
    ChrtMVV = NewMvvBars("ChrtMVV", 2);
    auto* display = new QGridLayout(TSDisplay);
    display->setContentsMargins(0, 0, 0, 0);
    display->setSpacing(0);
    display->addWidget(m_displayMimic, 0, 0);
    display->addWidget(ChrtMVV, 0, 1);
    display->setRowStretch(0, 1);
    display->setColumnStretch(0, 1);
    auto* frontFill = NewPanel("PnlFrontFill", TSDisplay);
    display->addWidget(frontFill, 1, 0, 1, 2);
    lblName = new QLabel(frontFill);
    lblName->setObjectName("lblName");
    lblName->setToolTip("The model of the connected instrument");
    lblDebug = new QLabel("DEBUG", frontFill);
    lblDebug->setObjectName("lblDebug");
    lblDebug->setToolTip("The colour of the display's backlight, in hexadecimal");
    auto* strip = new QHBoxLayout(frontFill);
    strip->setContentsMargins(6, 2, 6, 2);
    strip->addWidget(lblName, 1);
    strip->addWidget(lblDebug);

    // The Calibration page: the display only, over the calibration controls, with its own bar.
    auto* calDisp = NewPanel("PnlCalDisp", TSCal);
    auto* mimicCal = NewPanel("PnlMimicCal", calDisp);
    auto* cal = NewPanel("PnlCal", calDisp);
    m_calMimic = new TLumMimicDisp(m_prompts, mimicCal);
    m_calMimic->setObjectName("MimicCal");
    m_calMimic->setAccessibleName("Instrument display");
    m_calMimic->setToolTip("The instrument's display");
    auto* mimicCalLayout = new QVBoxLayout(mimicCal);
    mimicCalLayout->setContentsMargins(0, 0, 0, 0);
    mimicCalLayout->addWidget(m_calMimic);
    auto* calDispLayout = new QVBoxLayout(calDisp);
    calDispLayout->setContentsMargins(0, 0, 0, 0);
    calDispLayout->addWidget(mimicCal, 1);
    calDispLayout->addWidget(cal, 0, Qt::AlignHCenter);
    ChartCalMVV = NewMvvBars("ChartCalMVV", 1);
    auto* calPage = new QHBoxLayout(TSCal);
    calPage->setContentsMargins(0, 0, 0, 0);
    calPage->setSpacing(0);
    calPage->addWidget(calDisp, 1);
    calPage->addWidget(ChartCalMVV);

    for (TLumMimicDisp* mimic : {m_displayMimic, m_calMimic}) {
        // Room beside the panel shows as the page itself.
        mimic->Renderer().SetSurroundColour(palette().window().color().rgb());
        mimic->Renderer().SetLcdMapFile(m_displayRecords->StartLcdMapFile());
        m_displayRecords->AddMimic(&mimic->Renderer());
    }
    m_displayMimic->Renderer().Lcd().SetUnlitColour(kDisplayUnlitAtStart);
    m_displayMimic->Renderer().SetKeyMapFile(QDir(m_config.ProgramDir()).filePath(kKeyMapName));
    // A missing picture has been told at start-up, and the program ends.
    if (const QString picture = m_config.InstrumentImageFile(); QFileInfo(picture).isFile())
        m_displayMimic->Renderer().SetPictureFile(picture);

    connect(&m_displayMimic->Keys(), &TLumLCDButtons::OnPress, this, &TFrmMain::MimicKeyPress);
    connect(m_link.get(), &TLinkEngine::DisplayData, this, &TFrmMain::ShowDisplayData);
    connect(m_link.get(), &TLinkEngine::MvPerVolt, this, [this](int pollMode, double mvPerVolt) {
        (pollMode == pmCalibration ? ChartCalMVV : ChrtMVV)->SetLiveValue(mvPerVolt);
    });
    connect(m_link.get(), &TLinkEngine::PollUnanswered, this, &TFrmMain::ClearDisplays);
    connect(m_link.get(), &TLinkEngine::ConnectionChanged, this, &TFrmMain::ClearDisplays);
    // After the session part has read the identity of a new connection.
    connect(m_link.get(), &TLinkEngine::ConnectionSettled, this, [this](bool connected) {
        if (connected)
            InstrumentIdentified(m_device->InstrumentName(), m_device->Register00E1Text());
    });
}

// Records may come faster than the screen shows them: each is applied at once, and the mimic draws
// the latest of them once per screen frame.
void TFrmMain::ShowDisplayData(int pollMode, const QString& data)
{
    TLumMimicDisp* mimic = pollMode == pmCalibration ? m_calMimic : m_displayMimic;
    const bool layoutChosenBefore = m_displayRecords->LayoutChosen();
    const TDisplayUpdate update = m_displayRecords->ShowDisplayData(mimic->Renderer(), data);
    mimic->Report(update.messages);
    if (update.outcome != TDisplayUpdate::Outcome::Shown)
        return;
    m_debugText = update.debugText;
    m_liveTexts.Request();
    mimic->ScheduleFrame(update.backgroundDue);
    if (!layoutChosenBefore) { // the record's layout rendered both mimics afresh
        m_displayMimic->update();
        m_calMimic->update();
    }
}

// The instrument is silent or the connection changed: no display, no reading.
void TFrmMain::ClearDisplays()
{
    for (TLumMimicDisp* mimic : {m_displayMimic, m_calMimic}) {
        m_displayRecords->ClearDisplay(mimic->Renderer());
        mimic->DrawLCD();
    }
    ChrtMVV->Clear();
    ChartCalMVV->Clear();
}

void TFrmMain::MimicKeyPress(int key, qint64 heldMs)
{
    const QString data = KeyPressData(key, heldMs);
    if (!data.isEmpty())
        m_link->SendRegisterRequest(kWriteCommand, kKeyRegister, data, true, true);
}

// The connected instrument's model picks the panel picture of both mimics ("Images" in the
// configuration). The Calibration page's mimic, which has no picture of its own, takes the Display
// page's when the model names none that exists.
void TFrmMain::InstrumentIdentified(const QString& model, const QString& regionCode)
{
    lblName->setText(model);
    QString picture = m_config.ModelImageFile(model, regionCode);
    if (!QFileInfo(picture).isFile())
        picture = m_displayMimic->Renderer().PictureFile();
    for (TLumMimicDisp* mimic : {m_displayMimic, m_calMimic}) {
        if (!picture.isEmpty() && mimic->Renderer().PictureFile() != picture) {
            mimic->Renderer().SetPictureFile(picture);
            mimic->Rerender();
        }
    }
}
