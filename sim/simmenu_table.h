#pragma once
// The rows of the instrument's settings menu: what each item is, how the instrument describes it
// through the menu commands, its range, options, default and permission byte. The rows themselves
// are in simmenu_table.cpp; SimMenu serves them.

#include <functional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

class SimMenu;

// Item types as the menu commands report them.
namespace SimItemType {
inline constexpr int Number = 1;      // signed integer
inline constexpr int SmallNumber = 2; // signed, range within 16 bits (minimum sent as 16 bits)
inline constexpr int Weight = 3;      // signed, in units of the last displayed digit
inline constexpr int Fixed = 4;       // signed, fixed decimals of its own
inline constexpr int Unsigned = 5;    // unsigned 32-bit
inline constexpr int Text = 6;        // string; maximum = capacity in stored characters
inline constexpr int Options = 7;     // option list
inline constexpr int Menu = 8;
inline constexpr int View = 11;        // panel-only function that shows something
inline constexpr int Switch = 12;      // option list of a switch (OFF/ON and the like)
inline constexpr int Action = 15;      // panel-only function that does something
inline constexpr int LongOptions = 17; // option list
} // namespace SimItemType

// Permission byte: bits 0-1 the level that may change the item, bit 7 "a change alters nothing
// else in its menu". Level 3 items need the full setup level, for reading as well.
namespace SimPermission {
inline constexpr quint8 Operator = 0x00;
inline constexpr quint8 Safe = 0x01;
inline constexpr quint8 Full = 0x02;
inline constexpr quint8 Service = 0x03;
inline constexpr quint8 Alone = 0x80;
} // namespace SimPermission

// Registers of the menu that other parts of the menu module refer to by name.
namespace SimMenuReg {
inline constexpr quint16 SetupMenu = 0x0011;
inline constexpr quint16 OperatorMenus = 0x001F;
inline constexpr quint16 Decimals = 0x1101;
inline constexpr quint16 Units = 0x1102;
inline constexpr quint16 Capacity = 0x002F; // full scale; the calibration answers its reads
inline constexpr quint16 Resolution = 0x1104;
inline constexpr quint16 UseProducts = 0x1201;
inline constexpr quint16 Backlight = 0x1204;
inline constexpr quint16 SetpointCount = 0x1401;
inline constexpr quint16 Header1 = 0xA301;
inline constexpr quint16 Header2 = 0xA302;
inline constexpr quint16 TicketPrefix = 0xA303;
inline constexpr quint16 TicketSuffix = 0xA309;
inline constexpr quint16 ButtonFormat = 0xA304; // "BUT.PRN"
inline constexpr quint16 TicketNumber = 0xA305;
inline constexpr quint16 TotalFormat = 0xA31E; // "TOT.PRN"
inline constexpr quint16 Products = 0xB100;    // one menu per instance: 0 the list, 1 all, 2.. products
inline constexpr quint16 ProductName = 0xB013;
inline constexpr quint16 ProductTarget = 0xB014;
inline constexpr quint16 ProductPresetTare = 0xB015;
inline constexpr quint16 ProductTotal = 0xB020;
inline constexpr quint16 ProductClearTotal = 0xB021;
// Setpoint n (1..4): type, value, hysteresis, output at SetpointBase + 0x10 * n + 0..3.
inline constexpr quint16 SetpointBase = 0x1400;
} // namespace SimMenuReg

inline constexpr int kSimDisplayDecimals = -1; // a number shown with the display's decimals

struct SimMenuItem
{
    quint16 reg = 0;
    QString name;
    int type = 0;
    quint8 permission = 0;
    qint64 minimum = 0; // numbers: raw range; options: index of the first option; strings: 0
    qint64 maximum = 0; // numbers: raw range; options: index of the last option; strings: capacity
    int decimals = 0;   // numbers: decimals of the formatted value, or kSimDisplayDecimals
    qint64 defaultValue = 0;
    QString defaultText;
    QStringList options;                          // option texts, the first one for index `minimum`
    QList<quint16> children;                      // menus: the items in menu order
    bool perProduct = false;                      // one value per product (children of the product menus)
    bool external = false;                        // the value is kept by another part of the instrument (passcodes)
    std::function<bool(const SimMenu&)> shown;    // absent: always in its menu
    std::function<QString(const SimMenu&)> namer; // absent: `name`

    bool IsMenu() const { return type == SimItemType::Menu; }
    bool IsFunction() const { return type == SimItemType::View || type == SimItemType::Action; }
    bool IsNumber() const { return type >= SimItemType::Number && type <= SimItemType::Unsigned; }
    bool IsText() const { return type == SimItemType::Text; }
    bool IsOptions() const
    {
        return type == SimItemType::Options || type == SimItemType::Switch || type == SimItemType::LongOptions;
    }
    bool HasValue() const { return IsNumber() || IsText() || IsOptions(); }
    bool IsSigned() const { return IsNumber() && type != SimItemType::Unsigned; }
    // The level a change needs, and the level a read needs (-1: anyone may read).
    int WriteLevel() const { return qMin(permission & 0x03, 2); }
    int ReadLevel() const { return (permission & 0x03) == 3 ? 2 : -1; }

    SimMenuItem& When(std::function<bool(const SimMenu&)> condition);
    SimMenuItem& Named(std::function<QString(const SimMenu&)> name);
    SimMenuItem& ForEachProduct();
    SimMenuItem& KeptElsewhere();
};

// The whole menu, every item once, menus and their children by register.
const std::vector<SimMenuItem>& SimMenuTable();
