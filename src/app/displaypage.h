#pragma once
// The Display page: the instrument's front panel with its live display and clickable keys, the
// mV/V bars beside it, and under them the strip with the model's name and the backlight colour.

#include "app/mainpage.h"
#include "link/onceperframe.h"

class QLabel;
class TLinkEngine;
class TLumMimicDisp;
class TMvvBars;
class TPrompts;

class TDisplayPage : public TMainPage
{
    Q_OBJECT

public:
    TDisplayPage(QWidget* page, TLinkEngine& link, TPrompts& prompts);

    TLumMimicDisp& Mimic() const { return *m_mimic; }
    TMvvBars& Bars() const { return *ChrtMVV; }
    void SetModelName(const QString& model);
    // The debug text of the latest display record (its backlight colour), shown once a frame.
    void SetDebugText(const QString& text);

    // The window is `windowWidth` wide: the mimic gets an area of the panel picture's shape that
    // wide, and the strip under it the rest of the page. Returns how many pixels the page is short
    // of that area (0 when it fits).
    int FitToWindowWidth(int windowWidth);

private:
    void MimicKeyPress(int key, qint64 heldMs);

    TLinkEngine& m_link;
    TLumMimicDisp* m_mimic = nullptr;
    TMvvBars* ChrtMVV = nullptr;
    QWidget* PnlFrontFill = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblDebug = nullptr;
    QString m_debugText;
    TOncePerFrame m_debugFrame;
};
