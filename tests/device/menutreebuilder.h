#pragma once
// Settings trees built by hand through TMenuTree's own API, with records and node texts as the
// device model makes them.

#include <memory>

#include <QString>

#include "device/menuitem.h"
#include "device/menutree.h"

class MenuTreeBuilder
{
public:
    explicit MenuTreeBuilder(TMenuTree& tree) : m_tree(tree) {}

    TMenuNode* Root(const QString& caption, const QString& reg = "0011")
    {
        return m_tree.AddNode(nullptr, caption, Record(caption, reg, "08", "0000"));
    }
    TMenuNode* Menu(TMenuNode* parent, const QString& name, const QString& reg, const QString& instance = "0000")
    {
        return m_tree.AddNode(parent, name, Record(name, reg, "08", instance));
    }
    TMenuNode* Function(TMenuNode* parent, const QString& name, const QString& reg)
    {
        return m_tree.AddNode(parent, name, Record(name, reg, "0F", "0000"));
    }
    // A value item as read: raw and shown value, and the leading blanks of its raw reply.
    TMenuNode* Value(TMenuNode* parent, const QString& name, const QString& reg, const QString& raw,
                     const QString& shown, const QString& type = "01", const QString& leadingBlanks = QString())
    {
        auto item = Record(name, reg, type, "0000");
        item->Raw = raw;
        item->RawLeadingBlanks = leadingBlanks;
        item->Value = shown;
        item->HasValue = true;
        const QString text = MenuNodeText(*item, leadingBlanks);
        return m_tree.AddNode(parent, text, std::move(item));
    }
    // A value item the session could not read (it needs the full setup level).
    TMenuNode* Denied(TMenuNode* parent, const QString& name, const QString& reg)
    {
        auto item = Record(name, reg, "01", "0000");
        item->Valid = false;
        item->HasValue = true;
        const QString text = MenuNodeText(*item);
        return m_tree.AddNode(parent, text, std::move(item));
    }
    TMenuNode* Unread(TMenuNode* parent) { return m_tree.AddPlaceholder(parent); }

private:
    static std::unique_ptr<TMenuItemData> Record(const QString& name, const QString& reg, const QString& type,
                                                 const QString& instance)
    {
        auto item = std::make_unique<TMenuItemData>();
        item->Name = name;
        item->Register = reg;
        item->ItemType = type;
        item->Instance = instance;
        return item;
    }

    TMenuTree& m_tree;
};
