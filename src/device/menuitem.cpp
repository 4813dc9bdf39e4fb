/*
 * Derives numbers and display text from one menu item record: type and register are parsed from
 * their hexadecimal text, and a value node's text is assembled from the name, blanks and value.
 */
#include "device/menuitem.h"

#include "link/texthelpers.h"

int TMenuItemData::TypeNumber() const
{
    return static_cast<int>(HexToInt(ItemType));
}

int TMenuItemData::RegisterNumber() const
{
    return static_cast<int>(HexToInt(Register) & 0xFFFF);
}

QString MenuNodeText(const TMenuItemData& item, const QString& leadingBlanks)
{
    if (!MenuItemType::CarriesValue(item.TypeNumber()))
        return item.Name;
    const QString text = PadRight(item.Name, kNodeNameWidth) + QStringLiteral(" : ") + leadingBlanks + item.Value;
    // Text of 26 or more characters is cut to 25 and gets " ...", giving 29 in all.
    if (text.size() > kNodeTextLimit)
        return text.left(kNodeTextLimit) + QStringLiteral(" ...");
    return text;
}

QString LeadingBlanks(const QString& text)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == u' ')
        ++blanks;
    return text.left(blanks);
}
