/*
 * Maps register numbers to item names with lazy rebuilding: a reset, insertion, removal or text
 * change in the tree only marks the table stale, and the next Name call walks the tree once to
 * refill it.
 */
#include "device/registernames.h"

#include "device/menutree.h"

TRegisterNames::TRegisterNames(const TMenuTree& tree) : m_tree(tree)
{
    const auto stale = [this] { m_stale = true; };
    connect(&tree, &QAbstractItemModel::modelReset, this, stale);
    connect(&tree, &QAbstractItemModel::rowsInserted, this, stale);
    connect(&tree, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(&tree, &QAbstractItemModel::dataChanged, this, stale);
}

QString TRegisterNames::Name(int reg)
{
    if (m_stale) {
        m_names.clear();
        m_tree.ForEachNode([this](TMenuNode* node) {
            // The first node in tree order wins for a register.
            if (const TMenuItemData* item = node->Data(); item && !m_names.contains(item->RegisterNumber()))
                m_names.insert(item->RegisterNumber(), item->Name.trimmed());
        });
        m_stale = false;
    }
    return m_names.value(reg);
}
