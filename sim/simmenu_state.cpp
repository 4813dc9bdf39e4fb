// The menu's settings as a whole: defaults, the state file, a change of the display decimals, and
// handing the settings that other parts of the instrument follow to them.

#include <QJsonObject>

#include "sim/simdisplay.h"
#include "sim/siminstrument.h"
#include "sim/simloadcell.h"
#include "sim/simmenu.h"

namespace {

// The menu's part of the state file sits under "menu" and holds the ordinary settings and the
// products side by side.
const QString kStateKey = QStringLiteral("menu");
const QString kSettingsKey = QStringLiteral("settings");
const QString kProductsKey = QStringLiteral("products");

// Number items whose decimals follow the display setting; these are the ones rescaled when the
// decimals change.
bool FollowsDisplay(const SimMenuItem& item)
{
    return item.IsNumber() && item.decimals == kSimDisplayDecimals;
}

// A weight setting moved from one number of display decimals to another keeps its weight, rounded
// to the new last digit and held within the item's range.
quint32 Rescaled(const SimMenuItem& item, quint32 raw, int fromDecimals, int toDecimals)
{
    qint64 value = item.IsSigned() ? static_cast<qint64>(static_cast<qint32>(raw)) : static_cast<qint64>(raw);
    // Each added decimal multiplies by 10, and at most one of the two loops runs.
    for (int d = fromDecimals; d < toDecimals; ++d)
        value *= 10;
    for (int d = toDecimals; d < fromDecimals; ++d)
        value = (value + (value < 0 ? -5 : 5)) / 10;
    return static_cast<quint32>(qBound(item.minimum, value, item.maximum));
}

// The table's default for Decimals, which is the scale of the table defaults for weight settings;
// 0 if the table has no such row.
int FactoryDecimals()
{
    for (const SimMenuItem& item : SimMenuTable()) {
        if (item.reg == SimMenuReg::Decimals)
            return static_cast<int>(item.defaultValue);
    }
    return 0;
}

} // namespace

void SimMenu::SetDefaults(bool factory)
{
    // Default settings keep what only the full setup level may change (the weighing build, service
    // settings) and the products; factory settings restore everything.
    const int decimals = factory ? FactoryDecimals() : DisplayDecimals();
    for (const SimMenuItem& item : SimMenuTable()) {
        // External items are kept elsewhere and per-product items in the products, so neither is
        // reset here.
        if (!item.HasValue() || item.external || item.perProduct)
            continue;
        // Items with a write level above 1 keep their value unless factory settings are asked for.
        if (!factory && item.WriteLevel() > 1)
            continue;
        if (item.IsText()) {
            m_texts[item.reg] = item.defaultText;
            continue;
        }
        const quint32 raw = static_cast<quint32>(item.defaultValue);
        m_numbers[item.reg] = FollowsDisplay(item) ? Rescaled(item, raw, FactoryDecimals(), decimals) : raw;
    }
    if (factory)
        m_products.Reset();
}

// SetDefaults only fills the maps, so ApplySettings must follow for the load cell and display to
// see the new values.
void SimMenu::RestoreDefaults(bool factory)
{
    SetDefaults(factory);
    ApplySettings();
}

void SimMenu::RescaleWeights(int fromDecimals, int toDecimals)
{
    for (const SimMenuItem& item : SimMenuTable()) {
        if (!FollowsDisplay(item))
            continue;
        if (!item.perProduct) {
            m_numbers[item.reg] = Rescaled(item, m_numbers.value(item.reg), fromDecimals, toDecimals);
            continue;
        }
        // Products are walked through List, and each is written through the pointer Find returns
        // for its instance.
        for (const SimProduct& listed : m_products.List()) {
            SimProduct* product = m_products.Find(listed.instance);
            product->values[item.reg] = Rescaled(item, product->values.value(item.reg), fromDecimals, toDecimals);
        }
    }
}

void SimMenu::ApplySettings()
{
    if (SimLoadCell* cell = m_instrument.Module<SimLoadCell>()) {
        SimWeighingSetup setup = cell->Setup();
        setup.decimals = DisplayDecimals();
        // The increment is the formatted text of the Resolution option read as an integer; text
        // that is not a whole number gives 0.
        setup.increment = Formatted(*Item(SimMenuReg::Resolution), Setting(SimMenuReg::Resolution)).toInt();
        setup.capacity = Setting(SimMenuReg::Capacity);
        // Units are cut or padded with blanks to exactly two characters.
        setup.units = UnitText().leftJustified(2, u' ', true);
        // The setup is handed over only when one of the four fields differs from the load cell's
        // present setup.
        if (setup.decimals != cell->Setup().decimals || setup.increment != cell->Setup().increment ||
            setup.capacity != cell->Setup().capacity || setup.units != cell->Setup().units)
            cell->SetSetup(setup);
    }
    if (SimDisplay* display = m_instrument.Module<SimDisplay>()) {
        const int backlight = static_cast<int>(Setting(SimMenuReg::Backlight));
        if (display->Backlight() != backlight)
            display->SetBacklight(backlight);
    }
}

void SimMenu::SaveState(QJsonObject& state) const
{
    QJsonObject settings;
    for (const SimMenuItem& item : SimMenuTable()) {
        if (!item.HasValue() || item.external || item.perProduct)
            continue;
        // Settings are keyed by the register in four hex digits, and numbers are stored widened to
        // qint64.
        const QString key = SimInstrument::Hex(item.reg, 4);
        if (item.IsText())
            settings[key] = m_texts.value(item.reg);
        else
            settings[key] = static_cast<qint64>(m_numbers.value(item.reg));
    }
    state[kStateKey] = QJsonObject{{kSettingsKey, settings}, {kProductsKey, m_products.Save()}};
}

void SimMenu::LoadState(const QJsonObject& state)
{
    const QJsonObject menu = state.value(kStateKey).toObject();
    const QJsonObject settings = menu.value(kSettingsKey).toObject();
    // A value the instrument would refuse over the link is refused from the file too.
    for (const SimMenuItem& item : SimMenuTable()) {
        if (!item.HasValue() || item.external || item.perProduct)
            continue;
        const QJsonValue value = settings.value(SimInstrument::Hex(item.reg, 4));
        if (item.IsText()) {
            if (value.isString() && CheckText(item, value.toString()) == 0)
                m_texts[item.reg] = value.toString();
            continue;
        }
        // toInteger(-1) gives -1 for a missing or non-integer value. Only a whole number within 32
        // unsigned bits that CheckNumber accepts replaces the present setting, and anything else
        // keeps it.
        const qint64 raw = value.toInteger(-1);
        if (value.isDouble() && raw >= 0 && raw <= 0xFFFFFFFFLL && CheckNumber(item, static_cast<quint32>(raw)) == 0)
            m_numbers[item.reg] = static_cast<quint32>(raw);
    }
    // Product values are checked with the same CheckNumber against their table items; a register
    // with no table row is refused.
    m_products.Load(menu.value(kProductsKey).toObject(), [this](quint16 reg, quint32 raw) {
        const SimMenuItem* item = Item(reg);
        return item && CheckNumber(*item, raw) == 0;
    });
    // Runs once, after both the settings and the products are loaded.
    ApplySettings();
}
