/*
 * Builds the traffic panel and feeds it. Each message passed to Add is decoded into a row and
 * appended to m_capture, and the model shows the capture in the table through the filter proxy.
 * The model catches up with the capture only through Follow, called in ShowNewRows or Clear.
 * ShowNewRows does nothing while Pause is ticked, but rows keep being collected, and unticking
 * Pause shows them at once. Save writes the collected rows as CSV.
 */
#include "app/decodedtraffic.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "lang/namedcontrol.h"
#include "link/prompts.h"
#include "link/safefile.h"

namespace {

const char kSaveCaption[] = "Save Traffic";
const char kSaveFilter[] = "CSV files (*.csv);;All files (*)";
const char kWhichRows[] = "Save only the rows the filter shows, or every row?";
const char kRowsShown[] = "Rows Shown";
const char kAllRows[] = "All Rows";
const char kCancel[] = "Cancel";

} // namespace

TDecodedTraffic::TDecodedTraffic(QWidget* panel, TPrompts& prompts, TTrafficDecoder::Clock clock)
    : QObject(panel), m_prompts(prompts), m_decoder(std::move(clock))
{
    CbCaptureAll = Named(new QCheckBox("Capture All", panel), "CbCaptureAll",
                         "Show the link's own traffic too: the polls, the session's reads, transfers");
    CbPause = Named(new QCheckBox("Pause", panel), "CbPause",
                    "Hold the table still; the traffic is still collected and shows when you untick this");
    auto* label = Named(new QLabel("Filter:", panel), "LblFilter", "Show only the rows that contain a text");
    EdtFilter = Named(new QLineEdit(panel), "EdtFilter",
                      "Show only the rows whose register, item name or data contains this text");
    EdtFilter->setAccessibleName("Filter");
    label->setBuddy(EdtFilter);
    BtnSaveCapture = Named(new QPushButton("Save…", panel), "BtnSaveCapture", "Save the rows as a CSV file");
    TblDecoded = Named(new QTableView(panel), "TblDecoded", "One row for each message sent or received");
    TblDecoded->setAccessibleName("Decoded traffic");
    TblDecoded->setModel(&m_filter);
    TblDecoded->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblDecoded->setWordWrap(false);
    TblDecoded->verticalHeader()->hide();
    TblDecoded->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed); // rows are never measured
    // Every row is the font's height plus 4 px, which together with the fixed resize mode keeps
    // rows from being sized one by one.
    TblDecoded->verticalHeader()->setDefaultSectionSize(TblDecoded->fontMetrics().height() + 4);
    TblDecoded->horizontalHeader()->setStretchLastSection(true);
    TblDecoded->setColumnWidth(static_cast<int>(TTrafficColumn::Time), 96);
    for (const TTrafficColumn column : {TTrafficColumn::Direction, TTrafficColumn::Unit, TTrafficColumn::Register})
        TblDecoded->setColumnWidth(static_cast<int>(column), 56);

    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CbCaptureAll, 0, 0);
    layout->addWidget(CbPause, 0, 1);
    layout->addWidget(label, 0, 2);
    layout->addWidget(EdtFilter, 0, 3);
    layout->addWidget(BtnSaveCapture, 0, 4);
    layout->addWidget(TblDecoded, 1, 0, 1, 5);
    layout->setColumnStretch(3, 1);

    // Unticking Pause brings the table up to date at once. Ticking it needs nothing here, because
    // ShowNewRows checks the box itself.
    connect(CbPause, &QCheckBox::toggled, this, [this](bool paused) {
        if (!paused)
            ShowNewRows();
    });
    // The filter text goes straight to the proxy on every change.
    connect(EdtFilter, &QLineEdit::textChanged, &m_filter, &TTrafficFilter::SetFilter);
    connect(BtnSaveCapture, &QPushButton::clicked, this, &TDecodedTraffic::SaveClick);
}

void TDecodedTraffic::Add(const QString& raw, TTrafficDirection direction)
{
    m_capture.Add(m_decoder.Decode(raw, direction));
    // The row is stored at once, while bringing the table up to date is left to m_newRows rather
    // than done for each message.
    m_newRows.Request();
}

void TDecodedTraffic::Clear()
{
    m_capture.Clear();
    // The decoder's remembered requests go along with the rows, and the model follows the now
    // empty capture at once, even while paused.
    m_decoder.ForgetRequests();
    m_model.Follow(m_capture);
}

bool TDecodedTraffic::CaptureAll() const
{
    return CbCaptureAll->isChecked();
}

void TDecodedTraffic::Retranslate(const std::function<QString(const QString&)>& translate)
{
    TTrafficWords words;
    // Each call starts from a fresh TTrafficWords, so translation is applied to its default words
    // and not to an earlier translation.
    for (QString& title : words.titles)
        title = translate(title);
    for (QString* word : {&words.read, &words.write, &words.execute, &words.readFormatted, &words.menu,
                          &words.command, &words.crcRight, &words.crcWrong, &words.notParsed})
        *word = translate(*word);
    m_model.SetWords(words);
}

// The table follows the newest row while it is scrolled to the bottom.
void TDecodedTraffic::ShowNewRows()
{
    if (CbPause->isChecked())
        return;
    QScrollBar* scroll = TblDecoded->verticalScrollBar();
    // Measured before Follow, because new rows raise the scroll maximum and the view would no
    // longer count as being at the bottom.
    const bool atBottom = scroll->value() >= scroll->maximum();
    m_model.Follow(m_capture);
    if (atBottom)
        TblDecoded->scrollToBottom();
}

// Every row collected, or those the filter shows when a filter is set.
void TDecodedTraffic::SaveClick()
{
    QString filter = m_filter.Filter();
    if (!filter.isEmpty()) {
        // Answer 0 keeps the filter, 1 saves every row and 2 cancels; any other value keeps the
        // filter.
        const int chosen = m_prompts.Choose(TPromptKind::Information, kWhichRows,
                                            {kRowsShown, kAllRows, kCancel}, kSaveCaption);
        if (chosen == 2)
            return;
        if (chosen == 1)
            filter.clear();
    }
    const QString path = m_prompts.SaveFileName(kSaveCaption, {}, kSaveFilter);
    // An empty path means the file dialog gave no file, and nothing is written.
    if (path.isEmpty())
        return;
    // SafeFile::Write returns an error text, so only a non-empty result is shown to the user.
    const QString error = SafeFile::Write(path, TrafficCsv(m_capture.Rows(), filter));
    if (!error.isEmpty())
        m_prompts.Message(TPromptKind::Error, error);
}
