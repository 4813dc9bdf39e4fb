#pragma once
// The instrument's display record (the reply to the display register) turned into what a mimic
// shows: segment states, the backlight colour, and the LCD layout, which is chosen once per run from
// the first good record and then holds for both mimics.
//
// Record: two leading characters, one hexadecimal digit per four segments, then red, green, blue and
// a flags byte as two hexadecimal digits each. Flags bit 0 set: the six-digit layout (N7_107);
// bits 0 and 1 clear: the fourteen-segment layout (N7_110); bit 1 alone leaves the layout alone.

#include <QList>
#include <QString>
#include <QStringList>

class TMimicRenderer;

// The backlight colour (0xBBGGRR) for a record's red, green and blue: the channels are scaled to
// the strongest one, green and blue boosted against red, then each limited to 255. All zero gives
// a pale grey.
quint32 BacklightColour(int red, int green, int blue);

struct TDisplayUpdate
{
    enum class Outcome {
        Ignored,         // too short for the LCD: nothing changed
        Shown,           // segments, colour and layout applied; the LCD is for the caller to draw
        ConversionError, // segments set, but the colour or flags were not hexadecimal
    };
    Outcome outcome = Outcome::Ignored;
    bool backgroundDue = false; // a new backlight colour: the LCD's background is painted afresh before it is drawn
    QString debugText;          // for the debug label: the colour in upper-case hexadecimal (Shown)
    QStringList messages;       // for the user: a conversion error (once per run of bad records) or the
                                // problems of a re-render
};

class TDisplayRecords
{
public:
    static inline const QString kSixDigitMap = QStringLiteral("N7_107.kb2");
    static inline const QString kFourteenSegmentMap = QStringLiteral("N7_110.kb2");
    static inline const QString kKeyMap = QStringLiteral("p081_keys.kb2"); // the keys on the panel picture

    // Map files are looked up in the folder of the files the program ships.
    explicit TDisplayRecords(const QString& programDir);

    // The LCD map file every mimic starts with: the six-digit layout.
    QString StartLcdMapFile() const;
    // The mimics whose LCD layout follows the choice (both of the main window's).
    void AddMimic(TMimicRenderer* mimic);
    bool LayoutChosen() const { return m_layoutChosen; }

    // Applies one display record to the mimic it is for. Drawing is left to the caller, who may
    // draw once for many records; only the record that chooses the layout renders the mimics at
    // once (the segment count follows the map, and the new map is drawn in the record's colour).
    TDisplayUpdate ShowDisplayData(TMimicRenderer& mimic, const QString& data);
    // Blanks the mimic's segments (not redrawn here).
    void ClearDisplay(TMimicRenderer& mimic);

private:
    QStringList ChooseLayout(int flags, TMimicRenderer& mimic, bool& mimicChanged);

    QString m_programDir;
    QList<TMimicRenderer*> m_mimics;
    bool m_layoutChosen = false;
    bool m_conversionErrorShown = false;
};
