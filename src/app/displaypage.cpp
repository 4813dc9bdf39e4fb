/*
 * Builds the Display page in a grid. The mimic and the mV/V bars share the top row, and the strip
 * with the model and debug labels spans both columns below. Key presses on the mimic go out over
 * the link as writes to the key register. SetDebugText only stores the text; the label is redrawn
 * at most once a frame through m_debugFrame.
 */
#include "app/displaypage.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

#include "app/mvvbars.h"
#include "link/protocol.h"
#include "mimic/lumButton2.h"
#include "mimic/lumMimicDisp.h"
#include "mimic/mimicrenderer.h"

TDisplayPage::TDisplayPage(QWidget* page, TLinkEngine& link, TPrompts& prompts)
    : TMainPage(page, TPollMode::Display), m_link(link), m_debugFrame([this] { lblDebug->setText(m_debugText); })
{
    // The mimic with the mV/V bars beside it, over the strip with the labels.
    m_mimic = new TLumMimicDisp(prompts);
    m_mimic->setObjectName("MimicDisplay");
    m_mimic->setAccessibleName("Instrument front panel");
    m_mimic->setToolTip("The instrument's display; click a key to press it on the instrument, hold it for a "
                        "long press");
    ChrtMVV = NewMvvBars("ChrtMVV", 2);
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mimic, 0, 0);
    layout->addWidget(ChrtMVV, 0, 1);
    // Row 0 and column 0 take the spare space, so the mimic grows while the bars and the strip
    // keep their size.
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);
    PnlFrontFill = new QWidget(page);
    PnlFrontFill->setObjectName("PnlFrontFill");
    layout->addWidget(PnlFrontFill, 1, 0, 1, 2);
    lblName = new QLabel(PnlFrontFill);
    lblName->setObjectName("lblName");
    lblName->setToolTip("The model of the connected instrument");
    lblDebug = new QLabel("DEBUG", PnlFrontFill);
    lblDebug->setObjectName("lblDebug");
    lblDebug->setToolTip("The colour of the display's backlight, in hexadecimal");
    auto* strip = new QHBoxLayout(PnlFrontFill);
    strip->setContentsMargins(6, 2, 6, 2);
    strip->addWidget(lblName, 1);
    strip->addWidget(lblDebug);

    connect(&m_mimic->Keys(), &TLumLCDButtons::OnPress, this, &TDisplayPage::MimicKeyPress);
}

void TDisplayPage::SetModelName(const QString& model)
{
    lblName->setText(model);
}

void TDisplayPage::SetDebugText(const QString& text)
{
    m_debugText = text;
    m_debugFrame.Request();
}

int TDisplayPage::FitToWindowWidth(int windowWidth)
{
    // The mimic's height follows the panel picture's shape. If the picture were 1000 by 500, a
    // width of 800 would give 400.
    const int mimicHeight = windowWidth * TMimicRenderer::kPanelHeight / TMimicRenderer::kPanelWidth;
    // A page 350 high then gives -50: the strip gets height 0, and 50 is returned as the
    // shortfall.
    const int fillHeight = Page()->height() - mimicHeight;
    PnlFrontFill->setFixedHeight(std::max(0, fillHeight));
    return std::max(0, -fillHeight);
}

void TDisplayPage::MimicKeyPress(int key, qint64 heldMs)
{
    const QString data = KeyPressData(key, heldMs);
    // When KeyPressData gives nothing for this key and hold time, no request is sent. Otherwise
    // the write waits for the instrument's reply and has errors reported.
    if (!data.isEmpty())
        m_link.SendRegisterRequest(Command::Write, Register::Key, data,
                                   TRequestFlag::WaitForReply | TRequestFlag::ReportErrors);
}
