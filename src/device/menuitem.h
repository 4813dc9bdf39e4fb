#pragma once
// The record behind one node of the settings tree, the item types of the instrument's menu, and the
// text a node shows for its item.

#include <cstdint>

#include <QString>

// Item types as the instrument reports them (the type text read as a hexadecimal number).
namespace MenuItemType {
inline constexpr int Unknown = 0;
inline constexpr int Number = 1;      // 1, 3, 4: signed numbers
inline constexpr int SmallNumber = 2; // signed, its minimum is a 16-bit signed value
inline constexpr int Weight = 3;
inline constexpr int Fixed = 4;
inline constexpr int Unsigned = 5;
inline constexpr int String = 6;
inline constexpr int Options = 7; // option texts read from the instrument
inline constexpr int Menu = 8;
inline constexpr int PanelView = 11; // functions of the instrument's own panel
inline constexpr int Switch = 12;    // option list
inline constexpr int PanelAction = 15;
inline constexpr int LongOptions = 17; // option texts read from the instrument

inline bool IsNumber(int type)
{
    return type >= Number && type <= Unsigned;
}
inline bool HasOptionTexts(int type)
{
    return type == Options || type == LongOptions;
}
inline bool IsOptionList(int type)
{
    return HasOptionTexts(type) || type == Switch;
}
inline bool IsPanelFunction(int type)
{
    return type == PanelView || type == PanelAction;
}
// Menus and panel functions carry no value: no permission, raw or formatted read is made for them.
inline bool CarriesValue(int type)
{
    return type != Menu && !IsPanelFunction(type);
}
} // namespace MenuItemType

// Permission byte of an item: bits 0-1 the level it needs (2 and 3 are readable only with full
// access); bit 7 means a change of the item alters nothing else in its menu.
namespace MenuPermission {
inline constexpr uint8_t LevelMask = 0x03;
inline constexpr uint8_t ChangesNothingElse = 0x80;
} // namespace MenuPermission

struct TMenuItemData
{
    QString Name;      // as the instrument gives it
    QString Register;  // four hexadecimal digits
    QString Instance;  // four hexadecimal digits
    QString ItemType;  // hexadecimal text; empty when the type could not be read
    QString Value;     // formatted value, as the instrument displays it
    QString Raw;       // hexadecimal digits for numbers and option lists, the text itself for strings
    bool Valid = true; // every read made for the item succeeded
    bool HasValue = false;
    uint8_t Permission = 0;
    // The leading blanks of the raw reply, which Raw (trimmed like every reply text) has lost; a
    // settings file writes them back, so a print format keeps its layout.
    QString RawLeadingBlanks;

    int TypeNumber() const;
    int RegisterNumber() const;
    bool NeedsFullAccess() const { return (Permission & MenuPermission::LevelMask) >= 2; }
};

// Names of the two print-format strings whose leading blanks the tree shows.
inline constexpr char kButtonPrintName[] = "BUT.PRN";
inline constexpr char kTotalPrintName[] = "TOT.PRN";
inline constexpr int kNodeNameWidth = 8;
inline constexpr int kNodeTextLimit = 25;

// The blanks that `text` begins with.
QString LeadingBlanks(const QString& text);

// The text of the item's node: the bare name for menus and panel functions; for value items the
// name padded to 8 characters, " : ", `leadingBlanks` (those of a print-format string) and the
// value, cut to 25 characters followed by " ..." when longer.
QString MenuNodeText(const TMenuItemData& item, const QString& leadingBlanks = QString());
