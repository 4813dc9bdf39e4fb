/*
 * Answers the menu commands for the registers in the menu table, and hands the string test and the
 * product registers to their own handlers. The constructor indexes the table by register, fills
 * the defaults and passes the settings on. Handle then finds a request's register in the table,
 * and HandleItem dispatches on the command. Values live in three places: m_numbers and m_texts for
 * ordinary settings, and the selected product in m_products for per-product items; NumberValue and
 * TextValue choose between them. A child-list or header read with an instance selects a product
 * through Address, so the value commands that follow act on that product. Writes pass CheckNumber
 * or CheckText before they are stored, and a change of the decimals rescales the weight settings
 * before ApplySettings hands them on.
 */
#include "sim/simmenu.h"

#include "link/texthelpers.h"
#include "sim/siminstrument.h"
#include "sim/simticket.h"

namespace {

// Menu commands (the value commands are in SimCommand).
constexpr int kReadType = 0x01;
constexpr int kReadMinimum = 0x02;
constexpr int kReadMaximum = 0x03;
constexpr int kReadOptionText = 0x0D;
constexpr int kReadPermission = 0x0F;
constexpr int kReadChildList = 0x14;
constexpr int kReadItemHeader = 0x15;

// Builds the starting values for per-product settings, keyed by register, from the table defaults
// cast to 32 bits. Only number and option items marked perProduct get an entry. The result is
// handed to the SimProducts constructor.
QHash<quint16, quint32> ProductDefaults()
{
    QHash<quint16, quint32> defaults;
    for (const SimMenuItem& item : SimMenuTable()) {
        if (item.perProduct && (item.IsNumber() || item.IsOptions()))
            defaults.insert(item.reg, static_cast<quint32>(item.defaultValue));
    }
    return defaults;
}

// Only the Products register counts as the product menu. Its children are product instances rather
// than table rows.
bool IsProductMenu(const SimMenuItem& item)
{
    return item.reg == SimMenuReg::Products;
}

} // namespace

// m_products is built in the initializer list before the body runs. In the body, SetDefaults(true)
// must come before ApplySettings, so the load cell and display receive the factory values.
SimMenu::SimMenu(SimInstrument& instrument) : SimModule(instrument), m_products(ProductDefaults())
{
    const std::vector<SimMenuItem>& table = SimMenuTable();
    // Each row is entered under its register; if a register appeared in two rows, insert would
    // leave it mapped to the later one.
    for (int row = 0; row < static_cast<int>(table.size()); ++row)
        m_index.insert(table[row].reg, row);
    SetDefaults(true);
    ApplySettings();
}

// Returns a pointer into the table through the row stored in m_index, or null for a register the
// menu does not have.
const SimMenuItem* SimMenu::Item(quint16 reg) const
{
    const auto it = m_index.constFind(reg);
    return it == m_index.constEnd() ? nullptr : &SimMenuTable()[*it];
}

bool SimMenu::Handle(const Tcommsobj& request, Tcommsobj& reply)
{
    const int reg = request.Register;
    // Deleting a product takes two steps in a row; anything in between calls it off.
    if (reg != kProductDeleteConfirm)
        m_products.Disarm();

    // Product and string-test registers are served here whatever their command, and Handle returns
    // true for them; only the other registers are looked up in the table.
    switch (reg) {
    case kStringTest:
        HandleStringTest(request, reply);
        return true;
    case kProductAdd:
    case kProductDelete:
    case kProductClear:
    case kProductSelect:
    case kProductDeleteConfirm:
    case kProductRename:
    case kProductsRestored:
        HandleProductCommand(request, reply);
        return true;
    default:
        break;
    }

    const SimMenuItem* item = Item(static_cast<quint16>(reg));
    if (!item)
        return false;
    // Only the raw read, the formatted read and the write are left to the rest of the instrument
    // for external items. Commands that describe the item are still answered from the table.
    const bool valueCommand = request.Command == SimCommand::Read || request.Command == SimCommand::ReadFormatted ||
                              request.Command == SimCommand::Write;
    if (item->external && valueCommand)
        return false; // its value is kept by another part of the instrument
    HandleItem(*item, request, reply);
    return true;
}

void SimMenu::HandleItem(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply)
{
    // The describing commands are the constants at the top of this file and the value commands
    // come from SimCommand; any other command is an IllegalOperation.
    switch (request.Command) {
    case kReadType:
        reply.DataText = SimInstrument::Hex(item.type, 2);
        break;
    case kReadMinimum:
        AnswerRange(item, false, reply);
        break;
    case kReadMaximum:
        AnswerRange(item, true, reply);
        break;
    case kReadOptionText:
        AnswerOptionText(item, request, reply);
        break;
    case kReadPermission:
        reply.DataText = SimInstrument::Hex(item.permission, 2);
        break;
    case kReadChildList:
        AnswerChildren(item, request, reply);
        break;
    case kReadItemHeader:
        AnswerHeader(item, request, reply);
        break;
    case SimCommand::Read:
        ReadValue(item, false, reply);
        break;
    case SimCommand::ReadFormatted:
        ReadValue(item, true, reply);
        break;
    case SimCommand::Write:
        WriteValue(item, request, reply);
        break;
    default:
        SimInstrument::SetError(reply, SimError::IllegalOperation);
        break;
    }
}

void SimMenu::AnswerRange(const SimMenuItem& item, bool maximum, Tcommsobj& reply) const
{
    // Items without a value have no range and are refused. Limits are cast before formatting: a
    // minimum of -5 becomes 65531 as 16 bits and 4294967291 as 32 bits.
    if (!item.HasValue())
        return SimInstrument::SetError(reply, SimError::IllegalOperation);
    const qint64 value = maximum ? item.maximum : item.minimum;
    // A small number's minimum goes out as 16 bits; every other limit as 32 bits.
    if (!maximum && item.type == SimItemType::SmallNumber)
        reply.DataText = SimInstrument::Hex(static_cast<quint16>(value), 4);
    else
        reply.DataText = SimInstrument::Hex(static_cast<quint32>(value), 4);
}

void SimMenu::AnswerOptionText(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply) const
{
    if (!item.IsOptions())
        return SimInstrument::SetError(reply, SimError::IllegalOperation);
    // A missing index returns at once without an error set here, leaving reply as HexData left it.
    const std::optional<quint32> index = SimInstrument::HexData(request, reply);
    if (!index)
        return;
    // The index is checked against the item's own minimum and maximum, and the option list is read
    // at index minus minimum: with minimum 1, index 3 gives options[2].
    if (*index < item.minimum || *index > item.maximum)
        return SimInstrument::SetError(reply, SimError::BadParameter);
    reply.DataText = item.options.at(static_cast<qsizetype>(*index - item.minimum));
}

// Child lists and item headers carry the instance of the menu they ask about; for the product
// menus and their items that instance addresses a product.
bool SimMenu::Address(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply, quint16& instance)
{
    // instance starts at 0, which both the empty-data case and the ordinary-menu case return
    // unchanged.
    instance = 0;
    if (request.DataText.trimmed().isEmpty())
        return true; // no instance: the first one
    const std::optional<quint32> value = SimInstrument::HexData(request, reply);
    if (!value)
        return false;
    // An instance must fit in 16 bits; 0x10000 or more is a bad parameter even for ordinary menus.
    if (*value > 0xFFFF) {
        SimInstrument::SetError(reply, SimError::BadParameter);
        return false;
    }
    if (!IsProductMenu(item) && !item.perProduct)
        return true; // an ordinary menu has one instance; the program sends "0000"
    // For the product menu and per-product items, Select decides whether the instance is valid and
    // makes it the addressed product. A refused instance is a bad parameter, and instance keeps
    // the refused value.
    instance = static_cast<quint16>(*value);
    if (!m_products.Select(instance)) {
        SimInstrument::SetError(reply, SimError::BadParameter);
        return false;
    }
    return true;
}

std::optional<QList<SimMenu::Child>> SimMenu::Children(const SimMenuItem& menu, quint16 instance) const
{
    QList<Child> children;
    if (!IsProductMenu(menu)) {
        // A child register with no table row is skipped, as is a child whose shown test says no.
        for (const quint16 reg : menu.children) {
            const SimMenuItem* child = Item(reg);
            if (child && Shown(*child))
                children.append({reg, quint16(0)});
        }
        return children;
    }
    // The list instance gives the ALL entry first, then one entry per product, all under the
    // Products register.
    if (instance == SimProducts::kListInstance) {
        children.append({SimMenuReg::Products, SimProducts::kAllInstance});
        for (const SimProduct& p : m_products.List())
            children.append({SimMenuReg::Products, p.instance});
        return children;
    }
    // Any other instance must be ALL or an existing product; otherwise the result is empty, and
    // AnswerChildren turns that into a bad parameter.
    if (instance != SimProducts::kAllInstance && !m_products.Find(instance))
        return std::nullopt;
    // "ALL" offers the totals functions; a product all of its items.
    for (const SimMenuItem& item : SimMenuTable()) {
        if (item.perProduct && (instance != SimProducts::kAllInstance || item.IsFunction()))
            children.append({item.reg, instance});
    }
    return children;
}

void SimMenu::AnswerChildren(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply)
{
    if (!item.IsMenu())
        return SimInstrument::SetError(reply, SimError::IllegalOperation);
    quint16 instance = 0;
    if (!Address(item, request, reply, instance))
        return;
    const std::optional<QList<Child>> children = Children(item, instance);
    if (!children)
        return SimInstrument::SetError(reply, SimError::BadParameter);
    QString text;
    // Each child adds four hex digits of register, then four of instance, so n children give 8n
    // characters; an empty list gives empty data.
    for (const Child& child : *children)
        text += SimInstrument::Hex(child.first, 4) + SimInstrument::Hex(child.second, 4);
    reply.DataText = text;
}

// Unlike the child list, a header is answered for any item type. Address still runs, so a header
// read with an instance also selects that product.
void SimMenu::AnswerHeader(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply)
{
    quint16 instance = 0;
    if (!Address(item, request, reply, instance))
        return;
    reply.DataText =
        SimInstrument::Hex(item.type, 2) + SimInstrument::Hex(item.permission, 2) + ItemName(item, instance);
}

// Items without a shown test are always listed; the others ask it, passing this menu.
bool SimMenu::Shown(const SimMenuItem& item) const
{
    return !item.shown || item.shown(*this);
}

// The product menu names ALL and existing products itself. An unknown instance falls back to the
// item's own name, and a namer function, where present, takes precedence over the fixed name.
QString SimMenu::ItemName(const SimMenuItem& item, quint16 instance) const
{
    if (IsProductMenu(item)) {
        if (instance == SimProducts::kAllInstance)
            return QStringLiteral("ALL");
        if (const SimProduct* product = m_products.Find(instance))
            return product->name;
    }
    return item.namer ? item.namer(*this) : item.name;
}

// Ordinary numbers come from m_numbers, giving 0 for a register never stored. Per-product numbers
// come from the selected product. With reply null, a missing product shows only as the empty
// result.
std::optional<quint32> SimMenu::NumberValue(const SimMenuItem& item, Tcommsobj* reply) const
{
    if (!item.perProduct)
        return m_numbers.value(item.reg);
    if (const SimProduct* product = m_products.SelectedProduct())
        return product->values.value(item.reg);
    if (reply)
        SimInstrument::SetError(*reply, SimError::IllegalOperation);
    return std::nullopt;
}

std::optional<QString> SimMenu::TextValue(const SimMenuItem& item, Tcommsobj* reply) const
{
    // The product name is the only per-product text. It comes from the selected product, never
    // from m_texts.
    if (item.reg == SimMenuReg::ProductName) {
        if (const SimProduct* product = m_products.SelectedProduct())
            return product->name;
        if (reply)
            SimInstrument::SetError(*reply, SimError::IllegalOperation);
        return std::nullopt;
    }
    return m_texts.value(item.reg);
}

// kSimDisplayDecimals marks items that follow the display's decimals setting instead of a fixed
// count.
int SimMenu::DecimalsOf(const SimMenuItem& item) const
{
    return item.decimals == kSimDisplayDecimals ? DisplayDecimals() : item.decimals;
}

QString SimMenu::Formatted(const SimMenuItem& item, quint32 raw) const
{
    // An option value is shown as its text, indexed from the item's minimum, and a value outside
    // the list gives an empty string. Signed numbers read the 32 bits as qint32, so raw 0xFFFFFFFF
    // is scaled as -1.
    if (item.IsOptions()) {
        const qint64 position = static_cast<qint64>(raw) - item.minimum;
        return position >= 0 && position < item.options.size() ? item.options.at(position) : QString();
    }
    if (item.IsSigned())
        return FormatScaled(static_cast<qint32>(raw), DecimalsOf(item));
    return FormatScaledUnsigned(raw, DecimalsOf(item));
}

void SimMenu::ReadValue(const SimMenuItem& item, bool formatted, Tcommsobj& reply) const
{
    if (!item.HasValue())
        return SimInstrument::SetError(reply, SimError::IllegalOperation);
    // A negative read level lets anyone read. Otherwise a refusal by RequireLevel ends the read
    // without anything set here.
    if (item.ReadLevel() >= 0 && !m_instrument.RequireLevel(item.ReadLevel(), reply))
        return;
    if (item.IsText()) {
        // Strings go out exactly as stored, leading blanks included.
        if (const std::optional<QString> text = TextValue(item, &reply))
            reply.DataText = *text;
        return;
    }
    const std::optional<quint32> raw = NumberValue(item, &reply);
    if (!raw)
        return;
    reply.DataText = formatted ? Formatted(item, *raw) : SimInstrument::Hex(*raw, 4);
}

quint32 SimMenu::CheckNumber(const SimMenuItem& item, quint32 raw)
{
    if (item.IsOptions())
        return raw < item.minimum || raw > item.maximum ? SimError::IllegalValue : 0;
    // Signed items compare the 32-bit pattern as a signed number, unsigned ones as it stands.
    const qint64 value = item.IsSigned() ? static_cast<qint64>(static_cast<qint32>(raw)) : static_cast<qint64>(raw);
    if (value < item.minimum)
        return SimError::UnderRange;
    if (value > item.maximum)
        return SimError::OverRange;
    return 0;
}

quint32 SimMenu::CheckText(const SimMenuItem& item, const QString& text)
{
    // The product name follows the rules of SimProducts. Other strings are measured by their
    // stored length on the ticket against maximum, and text with no stored length is an
    // IllegalValue.
    if (item.reg == SimMenuReg::ProductName)
        return SimProducts::CheckName(text);
    const std::optional<int> stored = SimTicket::StoredLength(text);
    if (!stored)
        return SimError::IllegalValue;
    return *stored > item.maximum ? SimError::OverRange : 0;
}

void SimMenu::WriteValue(const SimMenuItem& item, const Tcommsobj& request, Tcommsobj& reply)
{
    if (!item.HasValue())
        return SimInstrument::SetError(reply, SimError::IllegalOperation);
    if (!m_instrument.RequireLevel(item.WriteLevel(), reply))
        return;
    if (item.IsText()) {
        const QString& text = request.DataText;
        // TextValue is called only to find whether there is somewhere to write. For the product
        // name with no product selected, it sets IllegalOperation and the write stops before any
        // check.
        if (!TextValue(item, &reply))
            return;
        if (const quint32 refused = CheckText(item, text))
            return SimInstrument::SetError(reply, refused);
        if (item.reg == SimMenuReg::ProductName)
            m_products.Rename(text);
        else
            m_texts[item.reg] = text;
    } else {
        // The same test for numbers: a per-product item with no selected product is refused before
        // the data is parsed.
        if (!NumberValue(item, &reply))
            return;
        const std::optional<quint32> raw = SimInstrument::HexData(request, reply);
        if (!raw)
            return;
        if (const quint32 refused = CheckNumber(item, *raw))
            return SimInstrument::SetError(reply, refused);
        StoreNumber(item, *raw);
    }
    // Each accepted write marks the instrument changed and echoes the request data as the reply.
    m_instrument.MarkChanged();
    reply.DataText = request.DataText;
}

void SimMenu::StoreNumber(const SimMenuItem& item, quint32 raw)
{
    // A per-product value goes only to the selected product and does not call ApplySettings.
    if (item.perProduct) {
        if (SimProduct* product = m_products.SelectedProduct())
            product->values[item.reg] = raw;
        return;
    }
    // The old decimals are read before the store, so a write to Decimals rescales the weight
    // settings from the old count to the new one; going from 2 to 3 multiplies each by 10.
    const int oldDecimals = DisplayDecimals();
    m_numbers[item.reg] = raw;
    if (item.reg == SimMenuReg::Decimals)
        RescaleWeights(oldDecimals, DisplayDecimals());
    // Runs after every ordinary number write, whether or not the other modules follow that
    // register.
    ApplySettings();
}

quint32 SimMenu::Setting(quint16 reg) const
{
    return m_numbers.value(reg);
}

QString SimMenu::TextSetting(quint16 reg) const
{
    return m_texts.value(reg);
}

int SimMenu::DisplayDecimals() const
{
    return static_cast<int>(Setting(SimMenuReg::Decimals));
}

QString SimMenu::UnitText() const
{
    const SimMenuItem* units = Item(SimMenuReg::Units);
    const QString text = Formatted(*units, Setting(SimMenuReg::Units));
    // The option text "none" stands for no unit and becomes empty.
    return text == QStringLiteral("none") ? QString() : text;
}

QString SimMenu::CapacityName() const
{
    const QString unit = UnitText().toUpper();
    // With unit kg the name is CAP.KG; with no unit it is CAP.
    return unit.isEmpty() ? QStringLiteral("CAP") : QStringLiteral("CAP.") + unit;
}
