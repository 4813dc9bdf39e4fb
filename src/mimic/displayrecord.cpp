#include "mimic/displayrecord.h"

#include <algorithm>

#include <QDir>

#include "link/texthelpers.h"
#include "mimic/lumlcd2.h"
#include "mimic/mimicrenderer.h"

namespace {

// Two hexadecimal digits at `at`, or -1 when either is something else.
int HexByte(const QString& text, qsizetype at)
{
    const int high = HexDigitValue(text[at]);
    const int low = HexDigitValue(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

quint32 BacklightColour(int red, int green, int blue)
{
    const int strongest = std::max({red, green, blue});
    if (strongest <= 0)
        return 100 + 100 * 256 + 100 * 65536;
    const quint32 r = std::min(red * 255 / strongest, 255);
    const quint32 g = std::min(green * 700 / strongest, 255);
    const quint32 b = std::min(blue * 1500 / strongest, 255);
    return r + g * 256 + b * 65536;
}

TDisplayRecords::TDisplayRecords(const QString& programDir) : m_programDir(programDir) {}

QString TDisplayRecords::StartLcdMapFile() const
{
    return QDir(m_programDir).filePath(kSixDigitMap);
}

void TDisplayRecords::AddMimic(TMimicRenderer* mimic)
{
    if (mimic && !m_mimics.contains(mimic))
        m_mimics.append(mimic);
}

TDisplayUpdate TDisplayRecords::ShowDisplayData(TMimicRenderer& mimic, const QString& data)
{
    TDisplayUpdate update;
    if (data.size() <= 2)
        return update;
    const QString segments = data.mid(2);
    const qsizetype length = segments.size();
    TLumLCD& lcd = mimic.Lcd();
    if (length < lcd.SegmentCount() / 4)
        return update;
    lcd.SetSegmentsFromHex(segments);

    // The trailer: red, green, blue and flags in the last eight characters.
    const int red = length >= 8 ? HexByte(segments, length - 8) : -1;
    const int green = length >= 8 ? HexByte(segments, length - 6) : -1;
    const int blue = length >= 8 ? HexByte(segments, length - 4) : -1;
    const int flags = length >= 8 ? HexByte(segments, length - 2) : -1;
    if (red < 0 || green < 0 || blue < 0 || flags < 0) {
        update.outcome = TDisplayUpdate::Outcome::ConversionError;
        if (!m_conversionErrorShown)
            update.messages << QStringLiteral("The instrument's display data \"%1\" does not end in a colour "
                                              "and flags of hexadecimal digits.")
                                   .arg(data);
        m_conversionErrorShown = true;
        return update;
    }
    m_conversionErrorShown = false;
    update.outcome = TDisplayUpdate::Outcome::Shown;

    bool layoutChanged = false;
    if (!m_layoutChosen)
        update.messages << ChooseLayout(flags, mimic, layoutChanged);

    const quint32 colour = BacklightColour(red, green, blue);
    update.debugText = QString::number(colour, 16).toUpper();
    if (colour != lcd.UnlitColour()) {
        lcd.SetUnlitColour(colour);
        update.backgroundDue = true;
    }
    if (layoutChanged) {
        update.messages << mimic.Render();
        lcd.SetSegmentsFromHex(segments); // again: a new layout has a new segment count
    }
    return update;
}

// The first good record of the run picks the LCD layout of every mimic. A mimic whose map changes
// is re-rendered at once: the segment numbers of the record belong to the new layout, and drawing
// them on the old map until the next resize would show nonsense.
QStringList TDisplayRecords::ChooseLayout(int flags, TMimicRenderer& mimic, bool& mimicChanged)
{
    m_layoutChosen = true;
    QString mapName;
    if (flags & 0x01)
        mapName = kSixDigitMap;
    else if (!(flags & 0x02))
        mapName = kFourteenSegmentMap;
    else
        return {};
    const QString mapFile = QDir(m_programDir).filePath(mapName);

    QList<TMimicRenderer*> mimics = m_mimics;
    if (!mimics.contains(&mimic))
        mimics.append(&mimic);
    QStringList messages;
    for (TMimicRenderer* each : mimics) {
        if (each->LcdMapFile() == mapFile)
            continue;
        each->SetLcdMapFile(mapFile);
        if (each == &mimic)
            mimicChanged = true; // rendered by the caller, together with a colour change
        else
            messages << each->Render();
    }
    return messages;
}

void TDisplayRecords::ClearDisplay(TMimicRenderer& mimic)
{
    mimic.Lcd().ClearSegments();
}
