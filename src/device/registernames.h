#pragma once
// The names of the settings menu's items by register, for the Test page's decoded traffic: looked
// up in a table made again from the tree only after the tree changed, so a flood of rows does not
// walk the tree for each.

#include <QHash>
#include <QObject>
#include <QString>

class TMenuTree;

class TRegisterNames : public QObject
{
    Q_OBJECT

public:
    explicit TRegisterNames(const TMenuTree& tree);

    // The name of the first item in tree order with the register; empty when none has it.
    QString Name(int reg);

private:
    const TMenuTree& m_tree;
    QHash<int, QString> m_names;
    bool m_stale = true;
};
