/*
 * Builds the Calibration page: a display panel holding the instrument mimic above the calibration
 * and linearisation controls, beside one mV/V bar chart. Attach connects the buttons to
 * TCalibration steps through Run, which drops clicks while a step is running. Attach also makes
 * the page refresh its labels and point list from the TDevice whenever the calibration reports new
 * values. Refresh is connected only in Attach, so m_device is always set when it runs. An event
 * filter on the page refits the mimic each time the page is resized.
 */
#include "app/calibrationpage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/mvvbars.h"
#include "calib/calibration.h"
#include "device/device.h"
#include "lang/namedcontrol.h"
#include "link/texthelpers.h"
#include "mimic/lumMimicDisp.h"
#include "mimic/mimicrenderer.h"

namespace {

// A named, empty container; each caller gives it a layout once its children exist.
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
    BuildControls();
    auto* displayLayout = new QVBoxLayout(PnlCalDisp);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    // The mimic panel gets stretch 1 and the controls 0, so spare height goes to the display; both
    // stay centred horizontally.
    displayLayout->addWidget(PnlMimicCal, 1, Qt::AlignHCenter);
    displayLayout->addWidget(PnlCal, 0, Qt::AlignHCenter);
    ChartCalMVV = NewMvvBars("ChartCalMVV", 1);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PnlCalDisp, 1);
    layout->addWidget(ChartCalMVV);
    // Without this filter the page's Resize events would never reach eventFilter, and the mimic
    // would keep its first size.
    page->installEventFilter(this);
}

void TCalibrationPage::BuildControls()
{
    auto* calibration = Named(new QGroupBox("Calibration", PnlCal), "GbxCal", "Zero and span of the weighing");
    BtnZero = Named(new QPushButton("Zero", calibration), "BtnZero", "Calibrate the zero: nothing on the platform");
    BTnSpan =
        Named(new QPushButton("Span", calibration), "BTnSpan", "Calibrate the span with a test weight on the platform");
    CBxDirectMVV = Named(new QCheckBox("Direct mV/V calibration", calibration), "CBxDirectMVV",
                         "Zero and span are typed in mV/V instead of being weighed");
    auto* lblZero = Named(new QLabel("Zero:", calibration), "lblZero", "The signal of the calibrated zero");
    LblZeroCal = Named(new QLabel(calibration), "LblZeroCal", "The signal of the calibrated zero");
    auto* lblFullscale =
        Named(new QLabel("Fullscale:", calibration), "lblFullscale", "The signal at the calibrated full scale");
    LblSpanCal = Named(new QLabel(calibration), "LblSpanCal", "The signal at the calibrated full scale");
    auto* lblZeroUnit = Named(new QLabel("mV/V", calibration), "lblZeroUnit", "Millivolts per volt of excitation");
    auto* lblSpanUnit = Named(new QLabel("mV/V", calibration), "lblSpanUnit", "Millivolts per volt of excitation");
    LblZeroCal->setAccessibleName("Zero signal");
    LblSpanCal->setAccessibleName("Full-scale signal");
    for (QLabel* value : {LblZeroCal, LblSpanCal})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BtnCalReport = Named(new QPushButton("Calibration Report…", calibration), "BtnCalReport",
                         "Write the calibration as found and as left into a PDF file");
    BtnCalReport->setEnabled(false);
    auto* grid = new QGridLayout(calibration);
    grid->addWidget(BtnZero, 0, 0);
    grid->addWidget(lblZero, 0, 1);
    grid->addWidget(LblZeroCal, 0, 2);
    grid->addWidget(lblZeroUnit, 0, 3);
    grid->addWidget(BTnSpan, 1, 0);
    grid->addWidget(lblFullscale, 1, 1);
    grid->addWidget(LblSpanCal, 1, 2);
    grid->addWidget(lblSpanUnit, 1, 3);
    grid->addWidget(CBxDirectMVV, 2, 0, 1, 4);
    grid->addWidget(BtnCalReport, 3, 0, 1, 4);

    auto* points = Named(new QGroupBox("Linearisation", PnlCal), "GbxLin", "Up to ten linearisation points");
    LBxLCal = Named(new QListWidget(points), "LBxLCal", "The linearisation points: percent of the full scale");
    LBxLCal->setAccessibleName("Linearisation points");
    // One row per linearisation point, labelled "1:" onward until Refresh replaces the text with
    // the device's lines.
    for (int i = 1; i <= TDevice::kLinearisationPoints; ++i)
        LBxLCal->addItem(QString("%1:").arg(i));
    LBxLCal->setCurrentRow(0);
    // Room for exactly five rows plus the top and bottom frame: 18 px rows and a 1 px frame give
    // 92 px; further rows scroll.
    LBxLCal->setFixedHeight(LBxLCal->sizeHintForRow(0) * 5 + 2 * LBxLCal->frameWidth());
    BtnLSet =
        Named(new QPushButton("Set", points), "BtnLSet", "Set the selected point with a test weight on the platform");
    BtnLClear = Named(new QPushButton("Clear", points), "BtnLClear", "Clear the selected point");
    auto* pointGrid = new QGridLayout(points);
    pointGrid->addWidget(LBxLCal, 0, 0, 3, 1, Qt::AlignTop);
    pointGrid->addWidget(BtnLSet, 0, 1);
    pointGrid->addWidget(BtnLClear, 1, 1);

    auto* layout = new QHBoxLayout(PnlCal);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calibration);
    layout->addWidget(points);
}

void TCalibrationPage::Attach(TCalibration& calibration, const TDevice& device)
{
    m_calibration = &calibration;
    m_device = &device;
    // The checkbox is read when the button is clicked, not when Attach runs, so toggling it later
    // takes effect.
    connect(BtnZero, &QPushButton::clicked, this,
            [this] { Run([this](TCalibration& c) { c.Zero(CBxDirectMVV->isChecked()); }); });
    connect(BTnSpan, &QPushButton::clicked, this,
            [this] { Run([this](TCalibration& c) { c.Span(CBxDirectMVV->isChecked()); }); });
    connect(BtnLSet, &QPushButton::clicked, this,
            [this] { Run([this](TCalibration& c) { c.SetPoint(SelectedPoint()); }); });
    connect(BtnLClear, &QPushButton::clicked, this,
            [this] { Run([this](TCalibration& c) { c.ClearPoint(SelectedPoint()); }); });
    connect(BtnCalReport, &QPushButton::clicked, this, [this] { Run([](TCalibration& c) { c.WriteReport(); }); });
    // Disabling PnlCal greys out every calibration control while a step runs, and enables them
    // again when it ends.
    connect(&calibration, &TCalibration::RunningChanged, PnlCal,
            [this](bool running) { PnlCal->setEnabled(!running); });
    connect(&calibration, &TCalibration::ValuesChanged, this, &TCalibrationPage::Refresh);
    // The report button starts disabled in BuildControls and follows the calibration's ready flag
    // from then on.
    connect(&calibration, &TCalibration::ReportReadyChanged, BtnCalReport, &QPushButton::setEnabled);
}

// One step at a time: a click while a step waits for the instrument is left alone.
void TCalibrationPage::Run(const std::function<void(TCalibration&)>& step)
{
    if (m_calibration && !m_calibration->Running())
        step(*m_calibration);
}

int TCalibrationPage::SelectedPoint() const
{
    const QListWidgetItem* item = LBxLCal->currentItem();
    // Gives -1 when no row is current or the current row is not selected; the step receives that
    // -1 unchanged.
    return item && item->isSelected() ? LBxLCal->row(item) : -1;
}

void TCalibrationPage::Refresh()
{
    LblZeroCal->setText(FormatScaled(static_cast<int32_t>(m_device->ZeroValue()), TCalibration::kMvPerVoltDecimals));
    LblSpanCal->setText(FormatScaled(m_device->SpanScaled(), TCalibration::kMvPerVoltDecimals));
    const QStringList lines = m_device->LinearisationList(); // one line for each row: the selection stays
    // Stops at the shorter of the list and the device's lines: extra lines are ignored, and rows
    // without a line keep their old text.
    for (int i = 0; i < LBxLCal->count() && i < lines.size(); ++i)
        LBxLCal->item(i)->setText(lines.at(i));
}

bool TCalibrationPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the page's own resizes refit the mimic; every event still goes on to the base filter.
    if (watched == Page() && event->type() == QEvent::Resize)
        FitMimic();
    return TMainPage::eventFilter(watched, event);
}

// The display takes the largest area of the panel picture's shape above the controls.
void TCalibrationPage::FitMimic()
{
    // The height left after the controls and twice the mimic panel's top offset (the same margin
    // again below it). For example, an 800x600 panel with 200 px of controls and y = 10 leaves
    // 800x380.
    const QSize room(PnlCalDisp->width(), PnlCalDisp->height() - PnlCal->height() - 2 * PnlMimicCal->y());
    // When the controls take more height than the panel has, the room is invalid and the mimic
    // collapses to 0x0 instead of being passed to FitPanel.
    const QSize fitted = room.isValid() ? FitPanel(room).size() : QSize(0, 0);
    // A fixed size stops the layout from stretching the mimic out of the shape that FitPanel
    // chose.
    PnlMimicCal->setFixedSize(fitted);
}
