#pragma once
// TLumMimicDisp: a mimic with its LCD and keys. Which picture, LCD map and key map it shows are
// the renderer's files; a mimic without a key map file only shows the display.

#include "mimic/lumMimic2.h"

class TLumLCDButtons;

class TLumMimicDisp : public TLumMimic
{
    Q_OBJECT

public:
    explicit TLumMimicDisp(TPrompts& prompts, QWidget* parent = nullptr);
    ~TLumMimicDisp() override;

    void DrawLCD() override;
    TLumLCDButtons& Keys() const { return *m_keys; }

private:
    TLumLCDButtons* m_keys;
};
