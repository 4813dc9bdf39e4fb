#pragma once
// The Test page of the main window: a terminal that sends typed lines to the instrument and shows
// everything sent and received, control characters made visible on request.

#include "app/mainpage.h"
#include "link/onceperframe.h"
#include "link/trafficdisplay.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TLinkEngine;

class TTestPage : public TMainPage
{
    Q_OBJECT

public:
    // Builds the page's controls into `page` and shows the link's traffic on it.
    TTestPage(QWidget* page, TLinkEngine& link);

    // Received characters as they came, or ">>>" and a line exactly as sent. Kept only while a
    // request waits for its reply or while the page itself is shown; the memo shows them once a frame.
    void AppendTraffic(const QString& text);
    void Activated() override;
    // "Send" is disabled during a setup session; Enter in the send field then sends nothing either.
    void SessionChanged(bool open, bool full) override;
    QString MemoText() const { return m_text.Text(); }

signals:
    // A line went out with the "Send" button (not with Enter): the instrument's settings may have
    // changed since they were last saved.
    void SentWithButton();

private:
    void EdtSendStrEnter();
    void BtnSendClick();
    void BtnClearClick();
    void FocusSendField();
    void ShowText();

    TLinkEngine& m_link;
    TTrafficText m_text;
    TOncePerFrame m_memoFrame{[this] { ShowText(); }};

    QLineEdit* EdtSendStr = nullptr;
    QPushButton* BtnSend = nullptr;
    QPushButton* BtnClear = nullptr;
    QCheckBox* CbControl = nullptr;
    QCheckBox* cbCRC = nullptr;
    QPlainTextEdit* MemoRx = nullptr;
};
