#pragma once
// TFrmTraffic: the traffic window. It shows the progress of a list of lines being sent to the
// instrument one by one (the work is the TTrafficSender's) and lets the user cancel it.

#include <QDialog>

class QProgressBar;
class QPushButton;
class TCopyAnimation;
class TLumsLanguageComp;
class TTrafficSender;

class TFrmTraffic : public QDialog
{
    Q_OBJECT

public:
    TFrmTraffic(TTrafficSender& sender, const TLumsLanguageComp* language = nullptr, QWidget* parent = nullptr);

    // A caption that replaces the window's own (and its translation) when it is shown.
    void SetCaption(const QString& caption) { m_caption = caption; }

public slots:
    // Cancel, Escape: the transfer ends and the window closes with Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SenderFinished(bool allSent);

    TTrafficSender& m_sender;
    const TLumsLanguageComp* m_language;
    QString m_caption;

    QProgressBar* PBprogress = nullptr;
    TCopyAnimation* Animate = nullptr;
    QPushButton* btnCancel = nullptr;
};
