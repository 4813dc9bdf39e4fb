/*
 * Turns the instrument's current state into what its display register reports. ShownText picks the
 * instrument's own text first, then an overload or underload mark, then the load cell's weight.
 * ShownAnnunciators adds unit, gross or net, zero and motion marks only while the weight itself is
 * shown. RecordData packs the text and annunciators with the backlight colour through
 * DisplayRecordData, switching to the red entry while the weight is out of range.
 */
#include "sim/simdisplay.h"

#include "sim/siminstrument.h"
#include "sim/simloadcell.h"

using namespace N7Panel;

namespace {

quint32 UnitAnnunciator(const QString& units)
{
    // Case and surrounding spaces are ignored; an unknown unit lights no unit annunciator.
    const QString u = units.trimmed().toLower();
    if (u == u"kg")
        return AnnKg;
    if (u == u"lb")
        return AnnLb;
    if (u == u"t")
        return AnnTonne;
    if (u == u"g")
        return AnnGram;
    return 0;
}

} // namespace

bool SimDisplay::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    if (request.Register != kDisplayRegister)
        return false;
    // A raw read answers the encoded segment record and a formatted read the plain text; any other
    // command is illegal.
    if (request.Command == SimCommand::Read)
        reply.DataText = RecordData();
    else if (request.Command == SimCommand::ReadFormatted)
        reply.DataText = ShownText();
    else
        SimInstrument::SetError(reply, SimError::IllegalOperation);
    return true;
}

QString SimDisplay::ModelName() const
{
    return m_layout == LcdLayout::N7_107 ? QStringLiteral("N7-107") : QStringLiteral("N7-110");
}

void SimDisplay::SetBacklight(int index)
{
    // An index outside the backlight table is ignored, and the current colour stays.
    if (index >= 0 && index < static_cast<int>(kBacklights.size()))
        m_backlight = index;
}

bool SimDisplay::OutOfRange() const
{
    const SimLoadCell* cell = m_instrument.Module<SimLoadCell>();
    // Without a load cell, the weight counts as in range.
    if (!cell)
        return false;
    const SimWeighing w = cell->Weighing();
    return w.overload || w.underload;
}

QString SimDisplay::ShownText() const
{
    const QString text = m_instrument.DisplayText();
    if (!text.isEmpty())
        return text;
    const SimLoadCell* cell = m_instrument.Module<SimLoadCell>();
    // Without a load cell, a plain zero text is shown.
    if (!cell)
        return QStringLiteral("0.0");
    const SimWeighing w = cell->Weighing();
    if (w.overload)
        return QStringLiteral("-OL-");
    if (w.underload)
        return QStringLiteral("-UL-");
    return cell->WeightText();
}

quint32 SimDisplay::ShownAnnunciators() const
{
    quint32 bits = m_instrument.Annunciators();
    const SimLoadCell* cell = m_instrument.Module<SimLoadCell>();
    if (!cell || !m_instrument.DisplayText().isEmpty())
        return bits; // a message or a menu shows no weight annunciators
    const SimWeighing w = cell->Weighing();
    bits |= UnitAnnunciator(cell->Setup().units);
    bits |= w.netMode ? AnnNet : AnnGross;
    if (w.centreOfZero)
        bits |= AnnZero;
    if (w.motion)
        bits |= AnnMotion;
    return bits;
}

QString SimDisplay::RecordData() const
{
    // The out-of-range colour overrides the chosen backlight without changing m_backlight, so the
    // chosen colour returns once the weight is back in range.
    const SimBacklight& light = kBacklights.at(OutOfRange() ? kOutOfRangeBacklight : m_backlight);
    return DisplayRecordData(m_layout, ShownText(), ShownAnnunciators(), light.red, light.green, light.blue);
}

void SimDisplay::RestoreDefaults(bool factory)
{
    Q_UNUSED(factory);
    // Default and factory restores both reset only the backlight.
    m_backlight = 0; // the layout is the hardware's, not a setting
}

void SimDisplay::SaveState(QJsonObject& state) const
{
    // Only the layout is saved; the backlight index is not part of this module's state.
    state[QStringLiteral("display")] = QJsonObject{
        {QStringLiteral("layout"), m_layout == LcdLayout::N7_107 ? QStringLiteral("107") : QStringLiteral("110")},
    };
}

void SimDisplay::LoadState(const QJsonObject& state)
{
    const QJsonObject display = state.value(QStringLiteral("display")).toObject();
    const QString layout = display.value(QStringLiteral("layout")).toString();
    // A missing or unknown layout keeps the current one.
    if (layout == u"107")
        m_layout = LcdLayout::N7_107;
    else if (layout == u"110")
        m_layout = LcdLayout::N7_110;
}
