// TFrmMain and calibration: the flow behind the Calibration page, the report in the File menu, and
// the frame held still while a calibration step runs.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include "app/appprompts.h"
#include "app/calibrationpage.h"
#include "app/main.h"
#include "calib/calibration.h"
#include "device/device.h"
#include "device/session.h"
#include "lang/LumsLang.h"
#include "link/linkengine.h"

void TFrmMain::CreateCalibration()
{
    m_calibration = std::make_unique<TCalibration>(*m_link, *m_device, *m_session, m_prompts);
    m_calibration->Translate = [this](const QString& text) { return TranslateText(m_language.get(), text); };
    m_calibrationPage->Attach(*m_calibration, *m_device);
    connect(mnuCalReport, &QAction::triggered, this, [this] {
        if (!m_calibration->Running())
            m_calibration->WriteReport();
    });
    connect(m_calibration.get(), &TCalibration::ReportReadyChanged, mnuCalReport, &QAction::setEnabled);
    connect(m_calibration.get(), &TCalibration::RunningChanged, this, &TFrmMain::CalibrationRunning);

    // A group disabled keeps each action's own state and gives it back when enabled again, however
    // the action's state changed meanwhile.
    m_calibrationLock = new QActionGroup(this);
    m_calibrationLock->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (const char* name : {"mnuFile", "mnuInstrument", "mnuHelp"})
        for (QAction* item : findChild<QMenu*>(name)->actions())
            m_calibrationLock->addAction(item);
    for (QAction* button : {ToolButton1, ToolButton2, ToolButton4, tbStartSession, tbEndSession})
        m_calibrationLock->addAction(button);
    mnuCalReport->setEnabled(false);
}

// While a step runs, the user stays on the Calibration page and starts nothing else: the tabs,
// the File, Instrument and Help menus and their tool buttons wait. The display stays live.
void TFrmMain::CalibrationRunning(bool running)
{
    PgCMain->tabBar()->setEnabled(!running);
    m_calibrationLock->setEnabled(!running);
}
