#include "app/calibrationpage.h"

#include <QBoxLayout>
#include <QEvent>

#include "app/mvvbars.h"
#include "mimic/lumMimicDisp.h"
#include "mimic/mimicrenderer.h"

namespace {

QWidget* NewPanel(const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

} // namespace

TCalibrationPage::TCalibrationPage(QWidget* page, TPrompts& prompts) : TMainPage(page, TPollMode::Calibration)
{
    PnlCalDisp = NewPanel("PnlCalDisp", page);
    PnlMimicCal = NewPanel("PnlMimicCal", PnlCalDisp);
    PnlCal = NewPanel("PnlCal", PnlCalDisp);
    m_mimic = new TLumMimicDisp(prompts, PnlMimicCal);
    m_mimic->setObjectName("MimicCal");
    m_mimic->setAccessibleName("Instrument display");
    m_mimic->setToolTip("The instrument's display");
    auto* mimicLayout = new QVBoxLayout(PnlMimicCal);
    mimicLayout->setContentsMargins(0, 0, 0, 0);
    mimicLayout->addWidget(m_mimic);
    auto* displayLayout = new QVBoxLayout(PnlCalDisp);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    displayLayout->addWidget(PnlMimicCal, 1, Qt::AlignHCenter);
    displayLayout->addWidget(PnlCal, 0, Qt::AlignHCenter);
    ChartCalMVV = NewMvvBars("ChartCalMVV", 1);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PnlCalDisp, 1);
    layout->addWidget(ChartCalMVV);
    page->installEventFilter(this);
}

bool TCalibrationPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Page() && event->type() == QEvent::Resize)
        FitMimic();
    return TMainPage::eventFilter(watched, event);
}

// The display takes the largest area of the panel picture's shape above the controls.
void TCalibrationPage::FitMimic()
{
    const QSize room(PnlCalDisp->width(), PnlCalDisp->height() - PnlCal->height() - 2 * PnlMimicCal->y());
    const QSize fitted = room.isValid() ? FitPanel(room).size() : QSize(0, 0);
    PnlMimicCal->setFixedSize(fitted);
}
