/*
 * Builds the Test page, where the user sends raw lines to the instrument and watches the traffic
 * in both directions, with a decoded table below that can be shown or hidden. Text the link traces
 * or sends is rendered into m_text, and a redraw of the memo is requested from m_memoFrame. This
 * happens only while a request awaits its reply or the page is visible, and never while a settings
 * string test polls. Sent lines go into a history that is stored in the viewer config, and Up and
 * Down in the send field walk through it. The Send button is disabled while a session is open, and
 * Enter in the send field checks that button.
 */
#include "app/testpage.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/decodedtraffic.h"
#include "app/dmViewer.h"
#include "lang/namedcontrol.h"
#include "link/linkengine.h"

TTestPage::TTestPage(QWidget* page, TLinkEngine& link, TPrompts& prompts, TdatViewer& config,
                     TTrafficDecoder::Clock clock)
    : TMainPage(page, TPollMode::Test), m_link(link), m_config(config), m_history(config.SendHistory())
{
    EdtSendStr = Named(new QLineEdit(page), "EdtSendStr", "A message to send to the instrument; Enter sends it");
    EdtSendStr->setAccessibleName("Text to send");
    BtnSend = Named(new QPushButton("Send", page), "BtnSend", "Send the text to the instrument");
    BtnClear = Named(new QPushButton("Clear", page), "BtnClear", "Clear the traffic shown");
    CbControl = Named(new QCheckBox("Show Control Characters", page), "CbControl",
                      "Show the control characters of the traffic in brackets");
    cbCRC = Named(new QCheckBox("Use CRC", page), "cbCRC", "Send the text with a checksum");
    MemoRx = Named(new QPlainTextEdit(page), "MemoRx", "Lines sent (>>>) and received");
    MemoRx->setAccessibleName("Traffic");
    MemoRx->setReadOnly(true);
    // With the scroll bar always on, the memo's text width stays the same as traffic fills it.
    MemoRx->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    MemoRx->setFont(font);
    EdtSendStr->setFont(font);
    // The filter gives the send field's Up and Down keys to the history.
    EdtSendStr->installEventFilter(this);
    CbShowDecoded = Named(new QCheckBox("Show Decoded", page), "CbShowDecoded",
                          "Show each message sent or received decoded, in a table below the traffic");
    m_decodedPanel = new QWidget(page);
    // The decoded table lives inside its own panel, so hiding the panel hides the whole table.
    m_decoded = new TDecodedTraffic(m_decodedPanel, prompts, std::move(clock));

    auto* layout = new QGridLayout(page);
    layout->addWidget(EdtSendStr, 0, 0);
    layout->addWidget(BtnSend, 0, 1);
    layout->addWidget(BtnClear, 0, 2);
    layout->addWidget(CbControl, 1, 0);
    layout->addWidget(cbCRC, 1, 1, 1, 2);
    layout->addWidget(CbShowDecoded, 2, 0, 1, 3);
    layout->addWidget(MemoRx, 3, 0, 1, 3);
    layout->addWidget(m_decodedPanel, 4, 0, 1, 3);
    // Column 0 takes the spare width. Of the spare height, the decoded panel gets twice the memo's
    // share.
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(3, 1);
    layout->setRowStretch(4, 2);
    // The check box and the panel both start from the stored setting.
    CbShowDecoded->setChecked(config.ShowDecoded());
    m_decodedPanel->setVisible(config.ShowDecoded());

    connect(EdtSendStr, &QLineEdit::returnPressed, this, &TTestPage::EdtSendStrEnter);
    connect(BtnSend, &QPushButton::clicked, this, &TTestPage::BtnSendClick);
    connect(BtnClear, &QPushButton::clicked, this, &TTestPage::BtnClearClick);
    // Toggling the control characters only returns focus to the send field. Traffic already in the
    // memo keeps the form it was rendered in when it arrived.
    connect(CbControl, &QCheckBox::clicked, this, &TTestPage::FocusSendField);
    connect(CbShowDecoded, &QCheckBox::clicked, this, &TTestPage::CbShowDecodedClick);

    // The string test of the settings editor shows the traffic in its own memo meanwhile.
    connect(&link, &TLinkEngine::TraceFlushed, this, [this](const QString& received) {
        // While the string test polls, the Settings page shows this text instead.
        if (m_link.PollMode() != TPollMode::StringTest)
            AppendTraffic(received);
    });
    connect(&link, &TLinkEngine::LineSent, this, [this](const QString& sent) {
        // The >>> prefix marks a line sent from this end.
        if (m_link.PollMode() != TPollMode::StringTest)
            AppendTraffic(">>>" + sent);
        // Sent lines go to the decoded table even during the string test, where AddDecoded keeps
        // them only with Capture All.
        AddDecoded(sent, TTrafficDirection::Sent);
    });
    connect(&link, &TLinkEngine::FrameReceived, this,
            [this](const QString& raw) { AddDecoded(raw, TTrafficDirection::Received); });
}

// The traffic the memo shows: while a request waits for its reply, or while the page is shown.
bool TTestPage::ShowsTraffic() const
{
    return m_link.WaitState() == TWaitState::AwaitingReply || Page()->isVisible();
}

void TTestPage::AppendTraffic(const QString& text)
{
    // Empty text is skipped, and so is all traffic while the page is hidden and no reply is
    // awaited.
    if (text.isEmpty() || !ShowsTraffic())
        return;
    // Each piece is rendered with the control-character setting at the moment it arrives.
    m_text.Append(RenderTraffic(text, CbControl->isChecked()));
    // A redraw is requested here rather than done directly.
    m_memoFrame.Request();
}

void TTestPage::ShowText()
{
    // Updates are off while the whole text is replaced and the cursor moved, so the memo is
    // painted once, with its end in view.
    MemoRx->setUpdatesEnabled(false);
    MemoRx->setPlainText(m_text.Text());
    MemoRx->moveCursor(QTextCursor::End);
    MemoRx->setUpdatesEnabled(true);
    MemoRx->ensureCursorVisible();
}

// Decoded rows are made only while the table is shown: the memo's traffic, or everything with "Capture All".
void TTestPage::AddDecoded(const QString& raw, TTrafficDirection direction)
{
    if (!CbShowDecoded->isChecked())
        return;
    // With the table shown and Capture All off, nothing is added during the string test or while
    // the memo takes no traffic. With Capture All on, every message is added.
    if (m_decoded->CaptureAll() || (m_link.PollMode() != TPollMode::StringTest && ShowsTraffic()))
        m_decoded->Add(raw, direction);
}

void TTestPage::CbShowDecodedClick(bool shown)
{
    m_decodedPanel->setVisible(shown);
    // The choice is stored in the config, which the constructor reads back.
    m_config.SetShowDecoded(shown);
    FocusSendField();
}

void TTestPage::SetItemName(TTrafficDecoder::ItemName itemName)
{
    m_decoded->SetItemName(std::move(itemName));
}

void TTestPage::LanguageChanged(const std::function<QString(const QString&)>& translate)
{
    m_decoded->Retranslate(translate);
}

void TTestPage::Activated()
{
    FocusSendField();
}

void TTestPage::SessionChanged(bool open, bool)
{
    // The button works only while no session is open, and the open flag also blocks Enter in the
    // field through EdtSendStrEnter.
    BtnSend->setEnabled(!open);
}

void TTestPage::EdtSendStrEnter()
{
    if (!BtnSend->isEnabled())
        return;
    Send();
    BtnSend->setFocus();
    FocusSendField();
}

void TTestPage::BtnSendClick()
{
    Send();
    FocusSendField();
    // SentWithButton is emitted even when Send sent nothing, as with a closed link or an empty
    // field.
    emit SentWithButton();
}

// The line goes into the history only when it goes out.
void TTestPage::Send()
{
    const QString line = EdtSendStr->text();
    // A closed link or an empty field sends nothing and leaves the history unchanged.
    if (!m_link.IsConnected() || line.isEmpty())
        return;
    m_link.SendLine(line, cbCRC->isChecked());
    // Each line that goes out is added to the history, and then the whole history is written back
    // to the config.
    m_history.Add(line);
    m_config.SetSendHistory(m_history.Lines());
}

void TTestPage::BtnClearClick()
{
    m_text.Clear();
    MemoRx->clear();
    m_decoded->Clear();
    FocusSendField();
}

// The text stays in the field, selected, ready to be sent again or typed over.
void TTestPage::FocusSendField()
{
    EdtSendStr->setFocus();
    EdtSendStr->selectAll();
}

// Up and Down in the send field walk the lines sent.
bool TTestPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtSendStr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const QString current = EdtSendStr->text();
            // Up asks the history for an older line and Down for a newer one, each given the
            // current text. Returning true consumes the key, so the field's cursor does not move.
            EdtSendStr->setText(key == Qt::Key_Up ? m_history.Older(current) : m_history.Newer(current));
            return true;
        }
    }
    return TMainPage::eventFilter(watched, event);
}
