#pragma once
// The instrument's display as the link sees it (register 0x0009): the text the instrument shows (a
// message, a key mode's text, or the weight) and its annunciators, turned into segment bits through
// the panel geometry, followed by the backlight colour and the layout flags.
//   0x0009 read: "00", one hexadecimal digit per four segments, then red, green, blue, flags
//   0x0009 formatted read: the shown text itself
// The backlight colour is a setting of the menu, which hands it over here (white by default); it
// turns red while the weight is out of range. The layout (kept in the state file) is the model's.
// Layouts: N7_107 (six seven-segment digits) or N7_110 (seven fourteen-segment characters); the
// model name of register 0x0003 follows it.

#include <array>

#include <QString>

#include "panelgen/panelgeometry.h"
#include "sim/simmodule.h"

struct SimBacklight
{
    const char* name;
    int red;
    int green;
    int blue;
};

class SimDisplay : public SimModule
{
public:
    using SimModule::SimModule;

    static constexpr int kDisplayRegister = 0x0009;
    // LED drive levels: the viewer boosts green and blue against red, so white needs little of them.
    static constexpr std::array<SimBacklight, 6> kBacklights{{
        {"White", 0xFF, 0x5B, 0x2B},
        {"GrEEn", 0x00, 0xFF, 0x00},
        {"AMbEr", 0xFF, 0x40, 0x00},
        {"rEd", 0xFF, 0x00, 0x00},
        {"bLUE", 0x00, 0x00, 0xFF},
        {"OFF", 0x00, 0x00, 0x00},
    }};
    static constexpr int kOutOfRangeBacklight = 3; // red

    bool Handle(const Tcommsobj& request, Tcommsobj& reply) override;
    void RestoreDefaults(bool factory) override;
    void SaveState(QJsonObject& state) const override;
    void LoadState(const QJsonObject& state) override;

    N7Panel::LcdLayout Layout() const { return m_layout; }
    void SetLayout(N7Panel::LcdLayout layout) { m_layout = layout; }
    QString ModelName() const;
    int Backlight() const { return m_backlight; }
    void SetBacklight(int index);

    // What the display shows now, and the whole data text of the display register.
    QString ShownText() const;
    quint32 ShownAnnunciators() const;
    QString RecordData() const;

private:
    bool OutOfRange() const;

    N7Panel::LcdLayout m_layout = N7Panel::LcdLayout::N7_107;
    int m_backlight = 0;
};
