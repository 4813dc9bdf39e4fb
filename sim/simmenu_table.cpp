/*
 * Builds the whole settings menu as one flat list of rows and keeps it in a function-local static,
 * so the first call of SimMenuTable builds it and every later call returns the same vector. Small
 * factory functions fill the fields each kind of row needs (menu, number, option list, string,
 * function). The chained setters When, Named, ForEachProduct and KeptElsewhere then add a
 * condition, a computed name or a flag before the row is pushed. Menus name their children only by
 * register, so one row can appear in several menus. The sixteen setpoint rows are generated in a
 * loop over setpoints 1 to 4.
 */
#include "sim/simmenu_table.h"

#include "sim/simmenu.h"

// The instrument's settings menu, one row per item. Registers of menus hold their children in menu
// order; an item whose row says When(...) is in its menu only while the condition holds, and one
// that says Named(...) takes its name from other settings.

SimMenuItem& SimMenuItem::When(std::function<bool(const SimMenu&)> condition)
{
    // A later call replaces any earlier condition. Returning *this lets the setters chain on a
    // temporary row, as in Choice(...).When(shown).
    shown = std::move(condition);
    return *this;
}

SimMenuItem& SimMenuItem::Named(std::function<QString(const SimMenu&)> name)
{
    // Replaces any earlier namer. The fixed `name` stays stored and is used while no namer is set.
    namer = std::move(name);
    return *this;
}

SimMenuItem& SimMenuItem::ForEachProduct()
{
    perProduct = true;
    return *this;
}

SimMenuItem& SimMenuItem::KeptElsewhere()
{
    external = true;
    return *this;
}

namespace {

using namespace SimItemType;
using namespace SimPermission;
namespace R = SimMenuReg;

// Common base of every factory below. All other fields keep the SimMenuItem defaults: range 0..0,
// no options, no children and no condition.
SimMenuItem Item(quint16 reg, int type, const QString& name, quint8 permission)
{
    SimMenuItem item;
    item.reg = reg;
    item.type = type;
    item.name = name;
    item.permission = permission;
    return item;
}

SimMenuItem Menu(quint16 reg, const char* name, QList<quint16> children)
{
    // Every menu gets Operator permission without the Alone bit, so its WriteLevel is 0 and its
    // ReadLevel is -1.
    SimMenuItem item = Item(reg, SimItemType::Menu, name, Operator);
    item.children = std::move(children);
    return item;
}

// `decimals` is 0 for a plain integer, a positive count of fixed decimals, or kSimDisplayDecimals
// to use the display's decimals.
SimMenuItem Number(quint16 reg, int type, const QString& name, quint8 permission, qint64 minimum, qint64 maximum,
                   qint64 defaultValue, int decimals = 0)
{
    SimMenuItem item = Item(reg, type, name, permission);
    item.minimum = minimum;
    item.maximum = maximum;
    item.defaultValue = defaultValue;
    item.decimals = decimals;
    return item;
}

// An option list; `first` is the raw value of the first option.
SimMenuItem Choice(quint16 reg, int type, const QString& name, quint8 permission, QStringList options,
                   qint64 defaultValue, qint64 first = 0)
{
    SimMenuItem item = Item(reg, type, name, permission);
    item.minimum = first;
    // The range holds one raw value per option. With first = 1 and three options, as for COPIES,
    // minimum is 1 and maximum is 1 + 3 - 1 = 3. `defaultValue` is a raw value in that range, not
    // an index into `options`.
    item.maximum = first + options.size() - 1;
    item.options = std::move(options);
    item.defaultValue = defaultValue;
    return item;
}

SimMenuItem String(quint16 reg, const char* name, quint8 permission, int capacity, const char* defaultText)
{
    SimMenuItem item = Item(reg, SimItemType::Text, name, permission);
    // For strings, `maximum` holds the capacity in characters (24 for HEADER1) and `minimum` stays
    // 0.
    item.maximum = capacity;
    item.defaultText = QString::fromLatin1(defaultText);
    return item;
}

// Functions get no range or default, and they always get Operator permission, like menus.
SimMenuItem Function(quint16 reg, int type, const char* name)
{
    return Item(reg, type, name, Operator);
}

bool SetpointShown(const SimMenu& menu, int n)
{
    // Setpoint n is in its menu while NUM.SP's stored value is at least n. With the default 2, SP1
    // and SP2 are shown and SP3 and SP4 are not.
    return menu.Setting(R::SetpointCount) >= static_cast<quint32>(n);
}

quint16 SetpointReg(int n, int field)
{
    // Setpoint 3's hysteresis (field 2) is 0x1400 + 0x30 + 2 = 0x1432. n starts at 1 because n = 0
    // with field 1 would give 0x1401, the register of NUM.SP itself.
    return static_cast<quint16>(R::SetpointBase + 0x10 * n + field);
}

void AddSetpoints(std::vector<SimMenuItem>& table)
{
    for (int n = 1; n <= 4; ++n) {
        // Each lambda captures its own n by value, so each setpoint's four rows test their own
        // threshold.
        const auto shown = [n](const SimMenu& menu) { return SetpointShown(menu, n); };
        const QString sp = QStringLiteral("SP%1").arg(n);
        // The value default steps with the setpoint: 1000 for SP1 up to 4000 for SP4, in units of
        // the last displayed digit.
        table.push_back(
            Choice(SetpointReg(n, 0), Options, sp + ".TYP", Safe | Alone, {"OFF", "OVER", "UNDER", "ZERO", "MOTION"}, 1)
                .When(shown));
        table.push_back(
            Number(SetpointReg(n, 1), Weight, sp + ".VAL", Safe | Alone, -999999, 999999, 1000 * n, kSimDisplayDecimals)
                .When(shown));
        table.push_back(Number(SetpointReg(n, 2), Unsigned, sp + ".HYS", Safe | Alone, 0, 9999, 10, kSimDisplayDecimals)
                            .When(shown));
        // OUT needs the Full level to change, while the setpoint's other three fields need only
        // Safe.
        table.push_back(
            Choice(SetpointReg(n, 3), Switch, sp + ".OUT", Full | Alone, {"N.OPEN", "N.CLOSE"}, 0).When(shown));
    }
}

QList<quint16> SetpointChildren(int field)
{
    // Gives the same field of all four setpoints. Field 1 yields 0x1411, 0x1421, 0x1431 and
    // 0x1441.
    QList<quint16> regs;
    for (int n = 1; n <= 4; ++n)
        regs.append(SetpointReg(n, field));
    return regs;
}

bool ProductsInUse(const SimMenu& menu)
{
    // Only the stored value 1 (ON) counts. USE.PROD defaults to 1, so the product menus are shown
    // from the start.
    return menu.Setting(R::UseProducts) == 1;
}

std::vector<SimMenuItem> BuildTable()
{
    std::vector<SimMenuItem> t;
    t.push_back(Menu(R::SetupMenu, "SETUP", {0x1100, 0x1200, 0x1300, 0xA300, 0x1400, R::Products, 0x1500, 0x1600}));

    t.push_back(Menu(0x1100, "BUILD",
                     {R::Decimals, R::Units, R::Capacity, R::Resolution, 0x1105, 0x1106, 0x1107, 0x1108, 0x1109, 0x110A,
                      0x110B, 0x110C, 0x110D}));
    t.push_back(Choice(R::Decimals, Options, "DP", Full, {"0", "0.0", "0.00", "0.000", "0.0000"}, 1));
    t.push_back(Choice(R::Units, Options, "UNITS", Full, {"kg", "g", "t", "lb", "oz", "none"}, 0));
    // The displayed name comes from SimMenu::CapacityName instead of "CAP".
    t.push_back(Number(R::Capacity, Unsigned, "CAP", Full | Alone, 1, 999999, 30000, kSimDisplayDecimals)
                    .Named([](const SimMenu& menu) { return menu.CapacityName(); }));
    t.push_back(Choice(R::Resolution, Options, "RES", Full | Alone, {"1", "2", "5", "10", "20", "50", "100"}, 0));
    t.push_back(Choice(0x1105, Switch, "CABLE", Full | Alone, {"4-WIRE", "6-WIRE"}, 1));
    t.push_back(
        Choice(0x1106, LongOptions, "FILTER", Safe | Alone, {"NONE", "0.1", "0.2", "0.5", "1.0", "2.0", "4.0"}, 3));
    t.push_back(
        Choice(0x1107, LongOptions, "MOTION", Safe | Alone, {"OFF", "0.5-1.0", "1.0-1.0", "2.0-1.0", "5.0-1.0"}, 2));
    // SmallNumber fits these rows because both ranges lie within 16 bits.
    t.push_back(Number(0x1108, SmallNumber, "Z.LO", Full | Alone, -20, 0, -2)); // percent of capacity
    t.push_back(Number(0x1109, SmallNumber, "Z.HI", Full | Alone, 0, 20, 2));
    t.push_back(Choice(0x110A, Switch, "Z.TRACK", Safe | Alone, {"OFF", "ON"}, 1));
    // With 4 decimals the default 97960 reads 9.7960, and the range is 9.7500 to 9.8500.
    t.push_back(Number(0x110B, Unsigned, "GRAV", Full | Alone, 97500, 98500, 97960, 4)); // m/s2
    t.push_back(Number(0x110C, Weight, "OFFSET", Full | Alone, -99999, 99999, 0, kSimDisplayDecimals));
    t.push_back(Number(0x110D, SmallNumber, "TEMP.TRM", Full | Alone, -10, 10, 0)); // temperature trim, counts

    t.push_back(Menu(0x1200, "OPTION", {R::UseProducts, 0x1202, 0x1203, R::Backlight, 0x1205, 0x1206, 0x1207, 0x1208}));
    t.push_back(Choice(R::UseProducts, Switch, "USE.PROD", Safe, {"OFF", "ON"}, 1));
    t.push_back(Choice(0x1202, Options, "AUTO.OFF", Operator | Alone, {"NEVER", "1", "5", "10", "30"}, 0));
    t.push_back(Choice(0x1203, Options, "B.LIGHT", Operator | Alone, {"OFF", "ON", "AUTO"}, 1));
    // Index order of the display's backlight colours.
    t.push_back(Choice(R::Backlight, LongOptions, "B.COLOUR", Operator | Alone,
                       {"WHITE", "GREEN", "AMBER", "RED", "BLUE", "OFF"}, 0));
    t.push_back(
        Choice(0x1205, LongOptions, "KEY.F1", Safe | Alone, {"NONE", "PRINT", "TOTAL", "HOLD", "PEAK", "COUNT"}, 1));
    t.push_back(Choice(0x1206, Switch, "KEY.ZERO", Safe | Alone, {"OFF", "ON"}, 1));
    t.push_back(Choice(0x1207, Options, "DISP.RT", Safe | Alone, {"1", "2", "5", "10"}, 2));
    t.push_back(Choice(0x1208, Switch, "AUTO.TAR", Safe | Alone, {"OFF", "ON"}, 0));

    t.push_back(Menu(0x1300, "SERIAL", {0x1301, 0x1302, 0x1303, 0x1304, 0x1305, 0x1306}));
    t.push_back(
        Choice(0x1301, Options, "SER.TYPE", Safe | Alone, {"NONE", "NETWORK", "AUTO.LO", "AUTO.HI", "PRINT"}, 4));
    t.push_back(Choice(0x1302, Options, "BAUD", Safe | Alone, {"2400", "4800", "9600", "19200", "38400", "57600"}, 2));
    t.push_back(Choice(0x1303, Options, "BITS", Safe | Alone, {"N81", "N82", "E71", "O71", "E81", "O81"}, 0));
    t.push_back(Number(0x1304, SimItemType::Number, "ADDRESS", Safe | Alone, 1, 31, 1));
    // With 1 decimal the default 5 is 0.5 seconds and the maximum 99 is 9.9.
    t.push_back(Number(0x1305, Fixed, "PRN.DLY", Safe | Alone, 0, 99, 5, 1)); // seconds
    t.push_back(Choice(0x1306, Switch, "EOL", Safe | Alone, {"CR LF", "CR"}, 0));

    t.push_back(Menu(0xA300, "PRINT",
                     {R::Header1, R::Header2, R::TicketPrefix, R::ButtonFormat, R::TotalFormat, R::TicketNumber, 0xA306,
                      0xA307, 0xA308, R::TicketSuffix}));
    t.push_back(String(R::Header1, "HEADER1", Safe | Alone, 24, "N7 WEIGHING"));
    t.push_back(String(R::Header2, "HEADER2", Safe | Alone, 24, "WEIGHBRIDGE 1"));
    t.push_back(String(R::TicketPrefix, "ID.PRFX", Safe | Alone, 6, "TK-"));
    // The two print formats in the ticket language; their leading blanks indent the first line.
    t.push_back(String(R::ButtonFormat, "BUT.PRN", Safe | Alone, 90,
                       R"(   \CC\C1\C6 \C7\C1\C1GROSS  \BF\C1TARE   \C5\C1NET    \C0\C1\C1TICKET \D0\C1)"));
    t.push_back(String(R::TotalFormat, "TOT.PRN", Safe | Alone, 90, R"(  \C8\C1TOTAL  \CA\C1COUNT  \CB\C1)"));
    // The range is the full unsigned 32 bits; qint64 holds 0xFFFFFFFF without overflow.
    t.push_back(Number(R::TicketNumber, Unsigned, "TKT.NUM", Safe | Alone, 0, 0xFFFFFFFFLL, 1));
    // first = 1 makes the raw values 1..3 match the option texts, so the default raw 1 is the
    // option "1".
    t.push_back(Choice(0xA306, Options, "COPIES", Safe | Alone, {"1", "2", "3"}, 1, 1));
    t.push_back(Number(0xA307, SimItemType::Number, "FEED", Safe | Alone, 0, 20, 3)); // blank lines after a ticket
    t.push_back(Function(0xA308, Action, "PRN.TEST"));
    t.push_back(String(R::TicketSuffix, "ID.SFX", Safe | Alone, 3, ""));

    // NUM.SP comes first, then all sixteen setpoint registers in setpoint order, 0x1410..0x1413 up
    // to 0x1440..0x1443. Which of them show is decided by each row's When.
    QList<quint16> setpointMenu{R::SetpointCount};
    for (int n = 1; n <= 4; ++n) {
        for (int field = 0; field < 4; ++field)
            setpointMenu.append(SetpointReg(n, field));
    }
    t.push_back(Menu(0x1400, "SETPTS", setpointMenu));
    // Changing the count adds or removes the setpoints' items.
    t.push_back(Choice(R::SetpointCount, Options, "NUM.SP", Safe, {"1", "2", "3", "4"}, 2, 1));
    // Appends sixteen rows, four per setpoint.
    AddSetpoints(t);

    // The product menus: instance 0 lists "ALL" (instance 1) and the products (instances 2 and up).
    t.push_back(Menu(R::Products, "PRODUCTS", {}).When(ProductsInUse));
    // The ForEachProduct rows hold one value per product. NAME's capacity of 12 matches
    // SimProducts::kNameCapacity.
    t.push_back(String(R::ProductName, "NAME", Safe, 12, "").ForEachProduct());
    t.push_back(Number(R::ProductTarget, Weight, "TARGET", Safe | Alone, -999999, 999999, 0, kSimDisplayDecimals)
                    .ForEachProduct());
    t.push_back(Number(R::ProductPresetTare, Unsigned, "PRE.TARE", Safe | Alone, 0, 999999, 0, kSimDisplayDecimals)
                    .ForEachProduct());
    // With 3 decimals the default 1000 reads 1.000.
    t.push_back(Number(0xB016, Fixed, "UNIT.WT", Safe | Alone, 1, 99999, 1000, 3).ForEachProduct()); // piece weight
    t.push_back(Function(R::ProductTotal, View, "TOTAL").ForEachProduct());
    t.push_back(Function(R::ProductClearTotal, Action, "CLR.TOT").ForEachProduct());

    t.push_back(Menu(0x1500, "SPECIAL", {0x1501, 0x1502, 0x1503, 0x1504, 0x1505, 0x1506}));
    // With 3 decimals the range reads -1.000 to 1.000.
    t.push_back(Number(0x1501, Fixed, "SPAN.ADJ", Full | Alone, -1000, 1000, 0, 3)); // percent
    // Service permission (3) caps the write level at 2 and also needs level 2 to read.
    t.push_back(Choice(0x1502, Options, "ADC.RATE", Service | Alone, {"10", "20", "40", "80"}, 1));
    t.push_back(Number(0x1503, SimItemType::Number, "TEMP.OFS", Service | Alone, -50, 50, 0));
    t.push_back(Number(0x1504, Unsigned, "SCALE.ID", Full | Alone, 0, 0xFFFFFFFFLL, 0));
    t.push_back(Function(0x1505, Action, "RST.TOT"));
    t.push_back(Function(0x1506, View, "VIEW.CAL"));

    // The passcodes: their values are kept by the access part of the instrument.
    t.push_back(Menu(0x1600, "SECURE", {0x00D0, 0x00D1, 0x00D2, 0x1601}));
    // Each passcode needs the level it belongs to in order to change it: FULL.PC needs Full,
    // OPER.PC needs Operator.
    t.push_back(Number(0x00D0, Unsigned, "FULL.PC", Full | Alone, 0, 999999, 0).KeptElsewhere());
    t.push_back(Number(0x00D1, Unsigned, "SAFE.PC", Safe | Alone, 0, 999999, 0).KeptElsewhere());
    t.push_back(Number(0x00D2, Unsigned, "OPER.PC", Operator | Alone, 0, 999999, 0).KeptElsewhere());
    t.push_back(Choice(0x1601, Switch, "CAL.LOCK", Service | Alone, {"OFF", "ON"}, 0));

    // The operator menus: short menus over settings of the setup menu.
    t.push_back(Menu(R::OperatorMenus, "OPERATOR", {0x1F10, 0x1F20, 0x1F30}));
    // SetpointChildren(1) gives the value rows SP1.VAL to SP4.VAL, and << appends TKT.NUM after
    // them.
    t.push_back(Menu(0x1F10, "FILLING", SetpointChildren(1) << R::TicketNumber));
    // This menu holds the same PRODUCTS register as SETUP and carries the same condition on
    // itself.
    t.push_back(Menu(0x1F20, "PRODUCT", {R::Products}).When(ProductsInUse));
    // These children are PRINT's rows, listed again by register, so each setting still has only
    // one row.
    t.push_back(Menu(0x1F30, "TICKET", {R::Header1, R::Header2, R::TicketPrefix}));
    return t;
}

} // namespace

const std::vector<SimMenuItem>& SimMenuTable()
{
    // The static is built on the first call only, and every caller then shares this one vector.
    static const std::vector<SimMenuItem> table = BuildTable();
    return table;
}
