#pragma once
// The settings tree: nodes with a text and the record of their menu item, widget-free. The device
// model fills it; the tree view shows it through the item-model interface; the settings file
// writer, the printer and the command-line tool walk it directly.
//
// A node without a record is the "..." placeholder under a menu whose children are not read yet.

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QString>

#include "device/menuitem.h"

class TMenuTree;

inline constexpr char kPlaceholderText[] = "...";

class TMenuNode
{
public:
    const QString& Text() const { return m_text; }
    TMenuItemData* Data() const { return m_data.get(); }
    bool IsPlaceholder() const { return !m_data; }
    TMenuNode* Parent() const { return m_parent; } // null for a top-level node
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    TMenuNode* Child(int row) const { return m_children.at(static_cast<size_t>(row)).get(); }
    TMenuNode* FirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    int Row() const;   // position among its parent's children (or among the top-level nodes)
    int Depth() const; // 1 for a top-level node
    TMenuTree* Tree() const { return m_tree; }

private:
    friend class TMenuTree;
    TMenuNode(TMenuTree* tree, TMenuNode* parent, QString text, std::unique_ptr<TMenuItemData> data);

    TMenuTree* m_tree;
    TMenuNode* m_parent;
    QString m_text;
    std::unique_ptr<TMenuItemData> m_data;
    std::vector<std::unique_ptr<TMenuNode>> m_children;
};

class TMenuTree : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Roles beside the node text (Qt::DisplayRole).
    enum Role { RegisterRole = Qt::UserRole + 1, InstanceRole, ItemTypeRole };

    explicit TMenuTree(QObject* parent = nullptr);
    ~TMenuTree() override;

    bool IsEmpty() const { return m_top.empty(); }
    int TopLevelCount() const { return static_cast<int>(m_top.size()); }
    TMenuNode* TopLevel(int row) const { return m_top.at(static_cast<size_t>(row)).get(); }
    TMenuNode* Root() const { return m_top.empty() ? nullptr : m_top.front().get(); }

    void Clear();
    // Appends a node under `parent` (a top-level node when null); the tree takes the record.
    TMenuNode* AddNode(TMenuNode* parent, const QString& text, std::unique_ptr<TMenuItemData> data);
    TMenuNode* AddPlaceholder(TMenuNode* parent);
    void DeleteChildren(TMenuNode* node);
    void SetText(TMenuNode* node, const QString& text);

    // Every node, parents before children, children in tree order.
    void ForEachNode(const std::function<void(TMenuNode* node)>& visit) const;
    // The first child of `parent` whose record has the register (compared as a number); null when none.
    TMenuNode* ChildWithRegister(const TMenuNode* parent, int registerNumber) const;

    QModelIndex IndexOf(const TMenuNode* node) const;
    TMenuNode* NodeAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    friend class TMenuNode;
    std::vector<std::unique_ptr<TMenuNode>>& ChildrenOf(TMenuNode* parent);

    std::vector<std::unique_ptr<TMenuNode>> m_top;
};
