/*
 * Builds the Log page's controls around a TLogChart and leaves the logging itself to a
 * TWeightLogger, then keeps the two in step through signals. Start and Stop go straight to the
 * logger. Its LoggingChanged enables whichever button fits, redraws the chart and is passed on to
 * the frame. Its RecordChanged fills the comment and signal-name labels from the logger's record.
 * The chart's measurement read-out is translated before it is shown, arrow keys reach the chart
 * only as ChartScroll signals, and the frame's File and Edit commands are forwarded here to act on
 * the logger or the chart.
 */
#include "app/logpage.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

#include "app/appprompts.h"
#include "calib/logchart.h"
#include "calib/weightlogger.h"

namespace {

// Sets a widget's object name and tool tip and hands the same pointer back, so one expression can
// create, name and store a widget.
template <typename T> T* Named(T* widget, const QString& name, const QString& hint)
{
    widget->setObjectName(name);
    widget->setToolTip(hint);
    return widget;
}

} // namespace

TLogPage::TLogPage(QWidget* page, TLinkEngine& link, TAppPrompts& prompts, const QString& recoveryPath,
                   std::function<QString(const QString&)> translate)
    : TMainPage(page, TPollMode::Log), m_prompts(prompts), m_translate(std::move(translate))
{
    m_chart = Named(new TLogChart(page), "Chart",
                    "Weight and signals over time: the wheel zooms, dragging scrolls, a double click undoes "
                    "that; Shift+left and Shift+right click measure");
    m_chart->setAccessibleName("Log chart");
    m_chart->Translate = m_translate;
    // The logger is given the chart by reference, so the chart has to be built first.
    m_logger = new TWeightLogger(link, prompts, *m_chart, recoveryPath, this);
    // Whatever the logging dialog returns after editing `setup` is what the logger gets back as
    // the user's answer.
    m_logger->AskSetup = [this](TLogSetup& setup) { return m_prompts.LoggingDialog(setup); };

    BtnStart = Named(new QPushButton("Start", page), "BtnStart", "Start logging the weight");
    BtnStop = Named(new QPushButton("Stop", page), "BtnStop", "Stop logging");
    // No run is under way when the page is built, so only Start is usable until
    // LoggingStateChanged reports otherwise.
    BtnStop->setEnabled(false);
    LblLogComment = Named(new QLabel(page), "LblLogComment", "The log's comment");
    LblLogComment->setAccessibleName("Comment");
    LblCsrPos = Named(new QLabel(page), "LblCsrPos", "The measurement between the marks");
    LblCsrPos->setAccessibleName("Measurement");
    auto* strip = new QHBoxLayout;
    strip->addWidget(BtnStart);
    strip->addWidget(BtnStop);
    // The comment and the read-out both have stretch 1, so they split the spare width evenly
    // between the buttons and the signal labels.
    strip->addWidget(LblLogComment, 1);
    strip->addWidget(LblCsrPos, 1);
    // One label per logged series, named LblDig1 up to LblDig followed by kSeries; ShowRecord
    // fills them by the same index.
    for (int k = 0; k < LogSignals::kSeries; ++k) {
        LblDig[k] = Named(new QLabel(page), QStringLiteral("LblDig%1").arg(k + 1), "A signal logged beside the weight");
        LblDig[k]->setAccessibleName(QStringLiteral("Digital %1").arg(k + 1));
        strip->addWidget(LblDig[k]);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_chart, 1);
    layout->addLayout(strip);

    connect(BtnStart, &QPushButton::clicked, this, &TLogPage::BtnStartClick);
    connect(BtnStop, &QPushButton::clicked, this, &TLogPage::BtnStopClick);
    connect(m_logger, &TWeightLogger::LoggingChanged, this, &TLogPage::LoggingStateChanged);
    connect(m_logger, &TWeightLogger::RecordChanged, this, &TLogPage::ShowRecord);
    // Arrow keys reach the chart only through this signal, so KeyDown needs nothing from the chart
    // itself.
    connect(this, &TLogPage::ChartScroll, m_chart, &TLogChart::ScrollBy);
    // The chart hands over its read-out in English; it is translated only at the moment it is
    // shown.
    connect(m_chart, &TLogChart::ReadoutChanged, this,
            [this](const QString& readout) { LblCsrPos->setText(m_translate(readout)); });
}

void TLogPage::BtnStartClick()
{
    m_logger->Start();
}

void TLogPage::BtnStopClick()
{
    m_logger->Stop();
}

bool TLogPage::Logging() const
{
    return m_logger->Logging();
}

void TLogPage::LoggingStateChanged(bool logging)
{
    BtnStart->setEnabled(!logging);
    BtnStop->setEnabled(logging);
    // The chart is redrawn at once on every start and stop.
    m_chart->ReplotNow();
    emit LoggingChanged(logging);
}

void TLogPage::ShowRecord()
{
    // The record's labels are indexed 0 to kSeries-1, the same as LblDig.
    const TLogRecordInfo& record = m_logger->Record();
    LblLogComment->setText(record.comment);
    for (int k = 0; k < LogSignals::kSeries; ++k)
        LblDig[k]->setText(record.labels[k]);
}

// Entering the page sets the axes up afresh, unless they show a record.
void TLogPage::Activated()
{
    m_chart->ShowTitles();
    // Checking Logging() as well keeps a run that has started but has no samples yet from having
    // its setup applied again.
    if (m_chart->WeightCount() == 0 && !Logging())
        m_logger->ApplySetup();
}

bool TLogPage::KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Left:
        emit ChartScroll(-1, 0);
        return true;
    case Qt::Key_Right:
        emit ChartScroll(1, 0);
        return true;
    case Qt::Key_Up:
        emit ChartScroll(0, 1);
        return true;
    case Qt::Key_Down:
        emit ChartScroll(0, -1);
        return true;
    default:
        // Any other key returns false, so the frame can still handle it.
        return false;
    }
}

void TLogPage::ChartSetupClick()
{
    // The dialog edits a copy, so nothing changes when it is cancelled. Only the comment and the
    // axes are read back; the decimals, unit and record extent are filled in for the dialog only.
    TChartSetupValues values;
    values.axes = m_chart->Axes();
    values.decimals = m_chart->Decimals();
    values.unit = m_chart->Unit();
    values.comment = m_logger->Record().comment;
    values.record = m_chart->RecordExtent();
    if (!m_prompts.ChartSetupDialog(values))
        return;
    m_logger->SetComment(values.comment);
    m_chart->SetAxes(values.axes);
    m_chart->ReplotNow();
}

void TLogPage::SaveClick()
{
    m_logger->SaveToFile();
}

void TLogPage::OpenClick()
{
    m_logger->OpenFile();
}

void TLogPage::PrintClick()
{
    // At the screen's resolution the chart's fonts keep their size beside its lines; on paper and
    // in a PDF file it is drawn as lines and text all the same.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!m_prompts.PrintDialog(printer))
        return;
    TBusyScope busy(m_prompts);
    // Print reports a failure as a non-empty text, which goes into an error box; an empty text
    // means the chart printed.
    if (const QString error = m_chart->Print(printer); !error.isEmpty())
        m_prompts.Message(TPromptKind::Error, error);
}

bool TLogPage::OfferRecovery()
{
    return m_logger->OfferRecovery();
}
