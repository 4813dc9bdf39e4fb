#pragma once
// TFrmTraffic: the traffic window. It shows the progress of a list of lines being sent to the
// instrument one by one (the work is the TTrafficSender's) and lets the user cancel it.

#include "lang/translateddialog.h"

class QProgressBar;
class QPushButton;
class TCopyAnimation;
class TLumsLanguageComp;
class TTrafficSender;

class TFrmTraffic : public TTranslatedDialog
{
    Q_OBJECT

public:
    TFrmTraffic(TTrafficSender& sender, const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);

public slots:
    // Cancel, Escape: the transfer ends and the window closes with Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SenderFinished(bool allSent);

    TTrafficSender& m_sender;
    bool m_started = false; // the transfer starts at the first show only

    QProgressBar* PBprogress = nullptr;
    TCopyAnimation* Animate = nullptr;
    QPushButton* btnCancel = nullptr;
};
