/*
 * Load resets the model and Build reads the file's lines once: each display line becomes a Node
 * placed by depth among the nodes still open, and each value line becomes a Value tied to the node
 * shown last, after which MarkProductSettings decides which values the user may choose.
 * RegistersToCompare and ReadInstrumentValues supply the map that Compare checks every choosable
 * value against. The tree view reads and toggles choices through data, setData and flags.
 * LinesToSend and ProductLines walk the file's lines again, using per-line flags taken from
 * m_values.
 */
#include "device/settingspreview.h"

#include <set>

#include <QSortFilterProxyModel>

#include "device/device.h"
#include "link/protocol.h"

// Owns its children through unique_ptr, so the whole tree goes with m_top. row is the node's
// position among its siblings and is what IndexOf hands to createIndex; it stays right because
// nodes are only appended between resets.
struct TSettingsPreview::Node
{
    QString text;
    int depth = 1; // as the file gives it (the first node counts as 1)
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<int> values;    // indices into m_values
    bool writesProduct = false; // followed by lines that delete, add, select or rename a product
};

TSettingsPreview::TSettingsPreview(QObject* parent) : QAbstractItemModel(parent) {}

TSettingsPreview::~TSettingsPreview() = default;

// The reset brackets the clearing so views drop every index holding a Node pointer before the
// nodes are freed. m_productsLeftOut is cleared too, so LeaveOutProducts must be called again
// after each Load.
void TSettingsPreview::Load(TSettingsFile file)
{
    beginResetModel();
    m_file = std::move(file);
    m_top.clear();
    m_values.clear();
    m_valueNodes.clear();
    m_compared = false;
    m_productsLeftOut = false;
    Build();
    endResetModel();
}

TSettingsPreview::Node* TSettingsPreview::AddNode(Node* parent, const QString& text, int depth)
{
    auto& siblings = parent ? parent->children : m_top;
    auto node = std::make_unique<Node>();
    node->text = text;
    node->depth = depth;
    node->parent = parent;
    node->row = static_cast<int>(siblings.size());
    siblings.push_back(std::move(node));
    return siblings.back().get();
}

void TSettingsPreview::Build()
{
    std::vector<Node*> path; // the open nodes from the top-level one down to the last added
    Node* shownBefore = nullptr;
    const auto& lines = m_file.Lines();
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const TSettingsLine& line = lines[static_cast<size_t>(i)];
        if (line.IsDisplay()) {
            // The first display line counts as depth 1 whatever the file says, so the first node
            // is always top-level.
            const int depth = m_top.empty() ? 1 : line.depth;
            // Popping every open node at the new depth or deeper leaves the nearest shallower node
            // as parent. With open depths 1, 2, 3, a depth-2 line pops 3 and 2 and hangs under
            // depth 1; a depth-5 line pops nothing and becomes the depth-3 node's child.
            while (!path.empty() && path.back()->depth >= depth)
                path.pop_back();
            shownBefore = AddNode(path.empty() ? nullptr : path.back(), line.DisplayText(), depth);
            path.push_back(shownBefore);
            continue;
        }
        // The mark goes on the node shown before the product line; MarkProductSettings applies it
        // to that node's values and all its descendants'.
        if (line.kind == TSettingsLine::Kind::Product && shownBefore)
            shownBefore->writesProduct = true;
        if (line.kind != TSettingsLine::Kind::Value)
            continue;
        Value value;
        value.line = i;
        value.registerNumber = line.request.Register;
        value.fileValue = line.request.DataText;
        // A value line before the first display line is kept in m_values but hangs on no node, so
        // the tree never shows it.
        if (shownBefore)
            shownBefore->values.push_back(static_cast<int>(m_values.size()));
        m_values.push_back(value);
        m_valueNodes.push_back(shownBefore);
    }
    // Marking waits for the whole file because a product line may follow value lines of the same
    // node and must still mark them.
    MarkProductSettings();
}

void TSettingsPreview::MarkProductSettings()
{
    // A value is choosable only when it has a node and no node from there up to its top-level node
    // writes a product. product is set only when a node exists but that test failed; a value with
    // no node gets both false and is always sent.
    for (size_t i = 0; i < m_values.size(); ++i) {
        const Node* node = m_valueNodes[i];
        bool choosable = node != nullptr;
        for (; node && choosable; node = node->parent)
            choosable = !node->writesProduct;
        m_values[i].choosable = choosable;
        m_values[i].product = !choosable && m_valueNodes[i] != nullptr;
    }
}

QString TSettingsPreview::RootText() const
{
    return m_top.empty() ? QString() : m_top.front()->text;
}

QStringList TSettingsPreview::TopLevelTexts() const
{
    QStringList texts;
    if (!m_top.empty()) {
        for (const auto& child : m_top.front()->children)
            texts << child->text;
    }
    return texts;
}

// Texts are trimmed before lookup, and known * 2 <= size avoids a fraction: with 5 menus, 2 known
// gives 4 <= 5 (another model), 3 known gives 6 > 5. A file without menus is never another model.
bool TSettingsPreview::FromOtherModel(const QStringList& instrumentMenus) const
{
    const QStringList menus = TopLevelTexts();
    int known = 0;
    for (const QString& menu : menus)
        known += instrumentMenus.contains(menu.trimmed()) ? 1 : 0;
    return !menus.isEmpty() && known * 2 <= menus.size();
}

// The set drops repeats while the list keeps file order; values that are always sent are never
// read.
QList<int> TSettingsPreview::RegistersToCompare() const
{
    QList<int> registers;
    std::set<int> seen;
    for (const Value& value : m_values) {
        if (value.choosable && seen.insert(value.registerNumber).second)
            registers << value.registerNumber;
    }
    return registers;
}

std::map<int, QString> TSettingsPreview::ReadInstrumentValues(TDevice& device, const QList<int>& registers)
{
    std::map<int, QString> values;
    // The selected register is restored after the loop, also after a break, so reading leaves the
    // device as the caller had it.
    const QString savedRegister = device.Register();
    for (const int reg : registers) {
        device.SetRegisterNumber(reg);
        device.ReadRaw();
        // A failed read that still got a reply is a refusal: that register is skipped and reading
        // goes on.
        if (!device.LastFailed()) {
            // As the file holds it: with the leading blanks the reply text has lost.
            values[reg] = device.ReplyLeadingBlanks() + device.ReplyText();
        } else if (device.LastReply().isEmpty())
            break; // the instrument fell silent: each further read would only wait out its time-out
    }
    device.SetRegister(savedRegister);
    return values;
}

// Each value is reset first, so a repeated Compare keeps nothing from an earlier map. The match is
// an exact string comparison, so read values must carry the file's leading blanks.
void TSettingsPreview::Compare(const std::map<int, QString>& instrumentValues)
{
    for (Value& value : m_values) {
        value.instrumentValue.clear();
        value.state = ValueState::NotCompared;
        if (!value.choosable)
            continue;
        const auto it = instrumentValues.find(value.registerNumber);
        if (it == instrumentValues.end()) {
            value.state = ValueState::Unread;
            continue;
        }
        value.instrumentValue = it->second;
        value.state = it->second == value.fileValue ? ValueState::Equal : ValueState::Changed;
    }
    m_compared = true;
    // Every node is signalled because the changes-only role of any node may have changed.
    for (const auto& top : m_top)
        ChangedAll(top.get());
}

int TSettingsPreview::ChangedCount() const
{
    int count = 0;
    for (const Value& value : m_values)
        count += value.state == ValueState::Changed ? 1 : 0;
    return count;
}

void TSettingsPreview::ChangedAll(Node* node)
{
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
    for (const auto& child : node->children)
        ChangedAll(child.get());
}

// Out-of-range indices, always-sent values and unchanged choices are ignored, so the signal fires
// only on a real change.
void TSettingsPreview::SetChosen(int valueIndex, bool chosen)
{
    if (valueIndex < 0 || valueIndex >= static_cast<int>(m_values.size()))
        return;
    Value& value = m_values[static_cast<size_t>(valueIndex)];
    if (!value.choosable || value.chosen == chosen)
        return;
    value.chosen = chosen;
    const QModelIndex index = IndexOfValue(valueIndex);
    emit dataChanged(index, index, {Qt::CheckStateRole});
}

QModelIndex TSettingsPreview::IndexOfValue(int valueIndex) const
{
    if (valueIndex < 0 || valueIndex >= static_cast<int>(m_valueNodes.size()))
        return {};
    return IndexOf(m_valueNodes[static_cast<size_t>(valueIndex)]);
}

// Flags are indexed by file line so the second pass keeps file order; a value line drops out when
// unchosen, or when it is a product setting while products are left out.
QStringList TSettingsPreview::LinesToSend(bool includeCalibration) const
{
    std::vector<bool> leftOut(m_file.Lines().size(), false);
    for (const Value& value : m_values)
        leftOut[static_cast<size_t>(value.line)] =
            (value.choosable && !value.chosen) || (value.product && m_productsLeftOut);
    QStringList lines;
    for (size_t i = 0; i < m_file.Lines().size(); ++i) {
        const TSettingsLine& line = m_file.Lines()[i];
        if (line.IsDisplay() || leftOut[i] || (line.kind == TSettingsLine::Kind::Calibration && !includeCalibration) ||
            (line.kind == TSettingsLine::Kind::Product && m_productsLeftOut))
            continue;
        lines << line.text;
    }
    if (!m_productsLeftOut)
        lines << TSettingsFile::RegisterLine(Command::Execute, Register::ProductsRestored, QStringLiteral("00"));
    return lines;
}

// Collected whether or not products are left out.
QStringList TSettingsPreview::ProductLines() const
{
    std::vector<bool> product(m_file.Lines().size(), false);
    for (const Value& value : m_values)
        product[static_cast<size_t>(value.line)] = value.product;
    QStringList lines;
    for (size_t i = 0; i < m_file.Lines().size(); ++i) {
        if (product[i] || m_file.Lines()[i].kind == TSettingsLine::Kind::Product)
            lines << m_file.Lines()[i].text;
    }
    return lines;
}

void TSettingsPreview::LeaveOutProducts()
{
    m_productsLeftOut = true;
}

// Recursive filtering keeps a menu when any descendant matches. "true" matches the role's bool as
// text, while an empty string matches every row. Before Compare every value is NotCompared, not
// Equal, so all valued nodes stay shown.
void TSettingsPreview::ShowChangesOnly(QSortFilterProxyModel& proxy, bool changesOnly)
{
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterRole(ShownWithChangesOnlyRole);
    proxy.setFilterFixedString(changesOnly ? QStringLiteral("true") : QString());
}

std::vector<int> TSettingsPreview::ChoosableValues(const Node* node) const
{
    std::vector<int> found;
    for (const int i : node->values) {
        if (m_values[static_cast<size_t>(i)].choosable)
            found.push_back(i);
    }
    return found;
}

// ---- item model -------------------------------------------------------------------------------

const std::vector<std::unique_ptr<TSettingsPreview::Node>>& TSettingsPreview::ChildrenOf(const Node* node) const
{
    return node ? node->children : m_top;
}

// Indices of another model are rejected before the cast; the invalid root index gives null, which
// ChildrenOf maps to m_top.
TSettingsPreview::Node* TSettingsPreview::NodeAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex TSettingsPreview::IndexOf(const Node* node) const
{
    return node ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
}

QModelIndex TSettingsPreview::index(int row, int column, const QModelIndex& parent) const
{
    const auto& siblings = ChildrenOf(NodeAt(parent));
    if (column != 0 || row < 0 || row >= static_cast<int>(siblings.size()))
        return {};
    return IndexOf(siblings[static_cast<size_t>(row)].get());
}

QModelIndex TSettingsPreview::parent(const QModelIndex& child) const
{
    const Node* node = NodeAt(child);
    return node ? IndexOf(node->parent) : QModelIndex();
}

int TSettingsPreview::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(ChildrenOf(NodeAt(parent)).size());
}

int TSettingsPreview::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant TSettingsPreview::data(const QModelIndex& index, int role) const
{
    const Node* node = NodeAt(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole)
        return node->text;
    // This role checks all the node's values; a node without values returns false and stays
    // visible only through a matching descendant.
    if (role == ShownWithChangesOnlyRole) {
        for (const int i : node->values) {
            if (m_values[static_cast<size_t>(i)].state != ValueState::Equal)
                return true;
        }
        return false;
    }
    if (node->values.empty())
        return {};
    // The remaining roles report only the node's first value, though a node can hold several.
    const Value& value = m_values[static_cast<size_t>(node->values.front())];
    switch (role) {
    case ValueStateRole:
        return static_cast<int>(value.state);
    case FileValueRole:
        return value.fileValue;
    case InstrumentValueRole:
        return m_compared && value.state != ValueState::Unread && value.choosable ? QVariant(value.instrumentValue)
                                                                                  : QVariant();
    case Qt::CheckStateRole: {
        const std::vector<int> choosable = ChoosableValues(node);
        if (choosable.empty())
            return {};
        // One chosen of three choosable values gives PartiallyChecked; all gives Checked, none
        // Unchecked.
        int chosen = 0;
        for (const int i : choosable)
            chosen += m_values[static_cast<size_t>(i)].chosen ? 1 : 0;
        if (chosen == 0)
            return Qt::Unchecked;
        return chosen == static_cast<int>(choosable.size()) ? Qt::Checked : Qt::PartiallyChecked;
    }
    default:
        return {};
    }
}

bool TSettingsPreview::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const Node* node = NodeAt(index);
    if (!node || role != Qt::CheckStateRole)
        return false;
    const std::vector<int> choosable = ChoosableValues(node);
    if (choosable.empty())
        return false;
    // Anything but Unchecked, PartiallyChecked included, chooses every choosable value of this
    // node; children keep their own choices, so only this index is signalled.
    const bool chosen = value.toInt() != Qt::Unchecked;
    for (const int i : choosable)
        m_values[static_cast<size_t>(i)].chosen = chosen;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TSettingsPreview::flags(const QModelIndex& index) const
{
    const Node* node = NodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A check box only where setData would accept a change.
    if (!ChoosableValues(node).empty())
        result |= Qt::ItemIsUserCheckable;
    return result;
}
