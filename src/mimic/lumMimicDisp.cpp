#include "mimic/lumMimicDisp.h"

#include "mimic/lumButton2.h"

TLumMimicDisp::TLumMimicDisp(TPrompts& prompts, QWidget* parent)
    : TLumMimic(prompts, parent), m_keys(new TLumLCDButtons(*this))
{
}

// The keys watch this window's events and read its renderer. A window still closes and hides (and
// tells its watchers) while its QWidget part is destroyed, after the renderer is gone: the keys go
// first.
TLumMimicDisp::~TLumMimicDisp()
{
    delete m_keys;
}

void TLumMimicDisp::DrawLCD()
{
    m_renderer.DrawLCD();
    update(m_renderer.LcdRect());
}
