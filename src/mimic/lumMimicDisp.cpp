#include "mimic/lumMimicDisp.h"

#include "mimic/lumButton2.h"

TLumMimicDisp::TLumMimicDisp(TPrompts& prompts, QWidget* parent)
    : TLumMimic(prompts, parent), m_keys(new TLumLCDButtons(*this))
{
}

void TLumMimicDisp::DrawLCD()
{
    m_renderer.DrawLCD();
    update(m_renderer.LcdRect());
}
