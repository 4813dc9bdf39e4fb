#include "app/testpage.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "lang/namedcontrol.h"
#include "link/linkengine.h"

TTestPage::TTestPage(QWidget* page, TLinkEngine& link) : TMainPage(page, TPollMode::Test), m_link(link)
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
    MemoRx->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    MemoRx->setFont(font);
    EdtSendStr->setFont(font);

    auto* layout = new QGridLayout(page);
    layout->addWidget(EdtSendStr, 0, 0);
    layout->addWidget(BtnSend, 0, 1);
    layout->addWidget(BtnClear, 0, 2);
    layout->addWidget(CbControl, 1, 0);
    layout->addWidget(cbCRC, 1, 1, 1, 2);
    layout->addWidget(MemoRx, 2, 0, 1, 3);
    layout->setColumnStretch(0, 1);

    connect(EdtSendStr, &QLineEdit::returnPressed, this, &TTestPage::EdtSendStrEnter);
    connect(BtnSend, &QPushButton::clicked, this, &TTestPage::BtnSendClick);
    connect(BtnClear, &QPushButton::clicked, this, &TTestPage::BtnClearClick);
    connect(CbControl, &QCheckBox::clicked, this, &TTestPage::FocusSendField);

    // The string test of the settings editor shows the traffic in its own memo meanwhile.
    connect(&link, &TLinkEngine::TraceFlushed, this, [this](const QString& received) {
        if (m_link.PollMode() != TPollMode::StringTest)
            AppendTraffic(received);
    });
    connect(&link, &TLinkEngine::LineSent, this, [this](const QString& sent) {
        if (m_link.PollMode() != TPollMode::StringTest)
            AppendTraffic(">>>" + sent);
    });
}

void TTestPage::AppendTraffic(const QString& text)
{
    if (text.isEmpty() || (m_link.WaitState() != TWaitState::AwaitingReply && !Page()->isVisible()))
        return;
    m_text.Append(RenderTraffic(text, CbControl->isChecked()));
    m_memoFrame.Request();
}

void TTestPage::ShowText()
{
    MemoRx->setUpdatesEnabled(false);
    MemoRx->setPlainText(m_text.Text());
    MemoRx->moveCursor(QTextCursor::End);
    MemoRx->setUpdatesEnabled(true);
    MemoRx->ensureCursorVisible();
}

void TTestPage::Activated()
{
    FocusSendField();
}

void TTestPage::SessionChanged(bool open, bool)
{
    BtnSend->setEnabled(!open);
}

void TTestPage::EdtSendStrEnter()
{
    if (!BtnSend->isEnabled())
        return;
    m_link.SendLine(EdtSendStr->text(), cbCRC->isChecked());
    BtnSend->setFocus();
    FocusSendField();
}

void TTestPage::BtnSendClick()
{
    m_link.SendLine(EdtSendStr->text(), cbCRC->isChecked());
    FocusSendField();
    emit SentWithButton();
}

void TTestPage::BtnClearClick()
{
    m_text.Clear();
    MemoRx->clear();
    FocusSendField();
}

// The text stays in the field, selected, ready to be sent again or typed over.
void TTestPage::FocusSendField()
{
    EdtSendStr->setFocus();
    EdtSendStr->selectAll();
}
