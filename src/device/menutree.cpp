/*
 * Implements the settings tree as a one-column Qt item model. Each node owns its children through
 * unique_ptrs and keeps plain pointers to its parent and its tree, while top-level nodes live in
 * the tree's own list. A model index carries the node itself as its internal pointer, so index(),
 * parent() and NodeAt convert between indexes and nodes directly. Each change (AddNode,
 * DeleteChildren, Clear, SetText) is wrapped in the begin/end calls or dataChanged signal the
 * views depend on. Nodes are only appended, never inserted between siblings.
 */
#include "device/menutree.h"

TMenuNode::TMenuNode(TMenuTree* tree, TMenuNode* parent, QString text, std::unique_ptr<TMenuItemData> data)
    : m_tree(tree), m_parent(parent), m_text(std::move(text)), m_data(std::move(data))
{
}

// Linear scan over the siblings, so each IndexOf costs time in proportion to their count; -1 means
// the node is not in its parent's list.
int TMenuNode::Row() const
{
    const auto& siblings = m_parent ? m_parent->m_children : m_tree->m_top;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    }
    return -1;
}

// Counts the node and each ancestor: a child of a top-level node gives 2.
int TMenuNode::Depth() const
{
    int depth = 1;
    for (const TMenuNode* p = m_parent; p; p = p->m_parent)
        ++depth;
    return depth;
}

TMenuTree::TMenuTree(QObject* parent) : QAbstractItemModel(parent) {}

TMenuTree::~TMenuTree() = default;

// An empty tree sends no reset. Every node is destroyed, so any node pointer held elsewhere is
// left dangling.
void TMenuTree::Clear()
{
    if (m_top.empty())
        return;
    beginResetModel();
    m_top.clear();
    endResetModel();
}

std::vector<std::unique_ptr<TMenuNode>>& TMenuTree::ChildrenOf(TMenuNode* parent)
{
    return parent ? parent->m_children : m_top;
}

TMenuNode* TMenuTree::AddNode(TMenuNode* parent, const QString& text, std::unique_ptr<TMenuItemData> data)
{
    auto& siblings = ChildrenOf(parent);
    // The new node always becomes the last row. Its pointer stays valid when later siblings are
    // appended, because the vector moves only the unique_ptrs, not the nodes.
    const int row = static_cast<int>(siblings.size());
    beginInsertRows(IndexOf(parent), row, row);
    siblings.push_back(std::unique_ptr<TMenuNode>(new TMenuNode(this, parent, text, std::move(data))));
    endInsertRows();
    return siblings.back().get();
}

TMenuNode* TMenuTree::AddPlaceholder(TMenuNode* parent)
{
    return AddNode(parent, QString::fromLatin1(kPlaceholderText), nullptr);
}

void TMenuTree::DeleteChildren(TMenuNode* node)
{
    auto& children = ChildrenOf(node);
    if (children.empty())
        return;
    // All children go in a single removal notice; their own descendants are destroyed with them.
    beginRemoveRows(IndexOf(node), 0, static_cast<int>(children.size()) - 1);
    children.clear();
    endRemoveRows();
}

void TMenuTree::SetText(TMenuNode* node, const QString& text)
{
    // Unchanged text sends no dataChanged.
    if (!node || node->m_text == text)
        return;
    node->m_text = text;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index, {Qt::DisplayRole});
}

void TMenuTree::ForEachNode(const std::function<void(TMenuNode* node)>& visit) const
{
    // Recursive and preorder; the lambda calls itself through the reference it captures.
    const std::function<void(TMenuNode*)> walk = [&](TMenuNode* node) {
        visit(node);
        for (const auto& child : node->m_children)
            walk(child.get());
    };
    for (const auto& top : m_top)
        walk(top.get());
}

TMenuNode* TMenuTree::ChildWithRegister(const TMenuNode* parent, int registerNumber) const
{
    const auto& siblings = parent ? parent->m_children : m_top;
    for (const auto& child : siblings) {
        if (child->Data() && child->Data()->RegisterNumber() == registerNumber)
            return child.get();
    }
    return nullptr;
}

QModelIndex TMenuTree::IndexOf(const TMenuNode* node) const
{
    if (!node)
        return {};
    // The row is recomputed each time, so the index stays right after siblings are appended.
    return createIndex(node->Row(), 0, const_cast<TMenuNode*>(node));
}

TMenuNode* TMenuTree::NodeAt(const QModelIndex& index) const
{
    // An index from another model is treated like an invalid one: null, which index() and rowCount
    // read as the level above the top-level nodes.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TMenuNode*>(index.internalPointer());
}

QModelIndex TMenuTree::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    TMenuNode* parentNode = NodeAt(parent);
    const auto& siblings = parentNode ? parentNode->m_children : m_top;
    if (row >= static_cast<int>(siblings.size()))
        return {};
    return createIndex(row, 0, siblings[static_cast<size_t>(row)].get());
}

QModelIndex TMenuTree::parent(const QModelIndex& child) const
{
    const TMenuNode* node = NodeAt(child);
    return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TMenuTree::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const TMenuNode* node = NodeAt(parent);
    return node ? node->ChildCount() : TopLevelCount();
}

int TMenuTree::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TMenuTree::data(const QModelIndex& index, int role) const
{
    const TMenuNode* node = NodeAt(index);
    if (!node)
        return {};
    const TMenuItemData* item = node->Data();
    switch (role) {
    case Qt::DisplayRole:
        return node->Text();
    case RegisterRole:
        return item ? QVariant(item->Register) : QVariant();
    case InstanceRole:
        return item ? QVariant(item->Instance) : QVariant();
    case ItemTypeRole:
        return item ? QVariant(item->TypeNumber()) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags TMenuTree::flags(const QModelIndex& index) const
{
    // Nodes are enabled and selectable but never editable through the view.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
