/*
 * Shows a TTrafficSender's transfer with an animation and a progress bar, and closes on its
 * outcome. The transfer starts at the first showEvent. ProgressChanged moves the bar. Finished
 * stops the animation, then accepts the dialog when every line went and rejects it otherwise.
 * Cancel and Escape reach reject, which asks a running sender to cancel and leaves the closing to
 * Finished.
 */
#include "app/trafficdlg.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/copyanimation.h"
#include "lang/LumsLang.h"
#include "link/trafficsender.h"

TFrmTraffic::TFrmTraffic(TTrafficSender& sender, const TLumsLanguageComp* language, QWidget* parent)
    : TTranslatedDialog(language, parent), m_sender(sender)
{
    setObjectName("FrmTraffic");
    setWindowTitle("Load Settings from Instrument");
    // A dialog border without border icons, above the other windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    Animate = new TCopyAnimation(this);
    Animate->setObjectName("Animate");
    Animate->setAccessibleName("Transfer");
    Animate->setToolTip("Lines are going to the instrument");
    PBprogress = new QProgressBar(this);
    PBprogress->setObjectName("PBprogress");
    PBprogress->setAccessibleName("Progress");
    PBprogress->setToolTip("How many of the lines have been sent");
    // A range of 0 to 0 shows a busy bar until the first show sets the real range.
    PBprogress->setRange(0, 0);
    PBprogress->setValue(0);
    PBprogress->setTextVisible(false);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setToolTip("Stop sending");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Animate);
    layout->addWidget(PBprogress);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnCancel, &QPushButton::clicked, this, &TFrmTraffic::reject);
    connect(&m_sender, &TTrafficSender::ProgressChanged, this, [this](int progress, int maximum) {
        // A maximum of 0 would make the bar a busy indicator; an empty list shows an empty bar.
        PBprogress->setRange(0, qMax(maximum, 1));
        // With a maximum of 0 the range becomes 0 to 1 with the value 0; a progress above the
        // maximum is held at the top.
        PBprogress->setValue(qMin(progress, qMax(maximum, 1)));
    });
    connect(&m_sender, &TTrafficSender::Finished, this, &TFrmTraffic::SenderFinished);
}

void TFrmTraffic::showEvent(QShowEvent* event)
{
    TTranslatedDialog::showEvent(event);
    // Shown again (restored after the program was minimised), the transfer goes on where it is.
    if (m_started)
        return;
    m_started = true;
    // The same floor of 1 as in the progress handler.
    PBprogress->setRange(0, qMax(m_sender.ProgressMaximum(), 1));
    PBprogress->setValue(0);
    Animate->Start();
    // Started last, so progress reported from here on is not undone by the reset above.
    m_sender.Start();
}

void TFrmTraffic::SenderFinished(bool allSent)
{
    Animate->Stop();
    // The base reject is called directly; this class's reject would try to cancel a sender that
    // has already ended.
    if (allSent)
        accept();
    else
        QDialog::reject();
}

void TFrmTraffic::reject()
{
    // Closing waits for the sender: a cancelled transfer comes back through SenderFinished(false),
    // which closes the window.
    if (m_sender.Running())
        m_sender.Cancel(); // ends in SenderFinished
    else
        QDialog::reject();
}
