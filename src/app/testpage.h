#pragma once
// The Test page of the main window: a terminal that sends typed lines to the instrument and shows
// everything sent and received, control characters made visible on request, and with "Show
// Decoded" each message decoded in a table below. Up and Down in the send field walk the lines sent.

#include <functional>

#include "app/mainpage.h"
#include "app/sendhistory.h"
#include "link/onceperframe.h"
#include "link/trafficdecoder.h"
#include "link/trafficdisplay.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TDecodedTraffic;
class TLinkEngine;
class TPrompts;
class TdatViewer;

class TTestPage : public TMainPage
{
    Q_OBJECT

public:
    // Builds the page's controls into `page` and shows the link's traffic on it. The decoded view's
    // state and the lines sent are kept in `config`; `clock` stamps the decoded rows.
    TTestPage(QWidget* page, TLinkEngine& link, TPrompts& prompts, TdatViewer& config,
              TTrafficDecoder::Clock clock = TTrafficDecoder::SystemClockUs);

    // Received characters as they came, or ">>>" and a line exactly as sent. Kept only while a
    // request waits for its reply or while the page itself is shown; the memo shows them once a frame.
    void AppendTraffic(const QString& text);
    void Activated() override;
    // "Send" is disabled during a setup session; Enter in the send field then sends nothing either.
    void SessionChanged(bool open, bool full) override;
    QString MemoText() const { return m_text.Text(); }
    // The name of the menu item of a register in the decoded rows.
    void SetItemName(TTrafficDecoder::ItemName itemName);
    // The decoded view's words in the user's language.
    void LanguageChanged(const std::function<QString(const QString&)>& translate) override;
    TDecodedTraffic& Decoded() const { return *m_decoded; }

signals:
    // A line went out with the "Send" button (not with Enter): the instrument's settings may have
    // changed since they were last saved.
    void SentWithButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ShowsTraffic() const;
    void AddDecoded(const QString& raw, TTrafficDirection direction);
    void CbShowDecodedClick(bool shown);
    void Send();
    void EdtSendStrEnter();
    void BtnSendClick();
    void BtnClearClick();
    void FocusSendField();
    void ShowText();

    TLinkEngine& m_link;
    TdatViewer& m_config;
    TSendHistory m_history;
    TTrafficText m_text;
    TOncePerFrame m_memoFrame{[this] { ShowText(); }};

    QLineEdit* EdtSendStr = nullptr;
    QPushButton* BtnSend = nullptr;
    QPushButton* BtnClear = nullptr;
    QCheckBox* CbControl = nullptr;
    QCheckBox* cbCRC = nullptr;
    QPlainTextEdit* MemoRx = nullptr;
    QCheckBox* CbShowDecoded = nullptr;
    QWidget* m_decodedPanel = nullptr;
    TDecodedTraffic* m_decoded = nullptr;
};
