#pragma once
// The "Settings to Send" preview of a settings file: the menu tree rebuilt from the file's display
// lines, each value line hung on the node shown before it, the comparison with the instrument's
// present values, the user's choice of value lines, and the list of lines that goes to the
// instrument. An item model for the window's tree view, free of widgets.
//
// Tree rules for files this program does not write: a display line deeper than the one before it
// by more than one level becomes a child of the node before it (the missing levels are closed up);
// a further depth-1 line starts another top-level tree, shown and sent like the first. Every
// display line is shown and none is ever sent.
//
// Comparing: value lines of the menu are compared with the instrument's raw values and can be left
// out. The settings of a product that the file recreates are written whatever the instrument holds
// (a recreated product starts from defaults), so they are neither compared nor left out; neither is
// a register line before the first display line (no node shows it).

#include <map>
#include <memory>
#include <vector>

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QStringList>

#include "device/settingsfile.h"

class QSortFilterProxyModel;
class TDevice;

class TSettingsPreview : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum class ValueState {
        NotCompared, // no comparison made (no connection), or a line that is always sent
        Equal,
        Changed,
        Unread // compared, but the instrument gave no value for the register
    };
    enum Role {
        ValueStateRole = Qt::UserRole + 1, // int(ValueState) of the node's value line; none without one
        FileValueRole,                     // the raw value the file writes
        InstrumentValueRole,               // the instrument's raw value, after a comparison
        ShownWithChangesOnlyRole           // bool: the node has a value line that is not equal
    };

    struct Value
    {
        int line = 0; // index into File().Lines()
        int registerNumber = 0;
        QString fileValue;
        QString instrumentValue;
        ValueState state = ValueState::NotCompared;
        bool choosable = true;
        bool chosen = true;
        bool product = false; // a setting of a product that the file recreates
    };

    explicit TSettingsPreview(QObject* parent = nullptr);
    ~TSettingsPreview() override;

    // Builds the preview of `file`: every value line chosen, nothing compared.
    void Load(TSettingsFile file);
    const TSettingsFile& File() const { return m_file; }
    // The text of the file's first top-level node; empty when it has no display line.
    QString RootText() const;
    // The texts of the first top-level node's children: the menus of a file saved from a setup menu.
    QStringList TopLevelTexts() const;
    // A file of another model: at most half of its top-level menus are among `instrumentMenus`, the
    // names the instrument gives the items of the same menu. A menu or two that the instrument shows
    // only under a setting (its products while they are switched off) do not make another model.
    bool FromOtherModel(const QStringList& instrumentMenus) const;

    // The registers of the value lines that can be compared, each once, in file order.
    QList<int> RegistersToCompare() const;
    // Reads the registers' raw values through the device model (the caller has opened the access
    // level the file needs). A register refused or unanswered is left out; the reads stop at the
    // first request that gets no reply at all.
    static std::map<int, QString> ReadInstrumentValues(TDevice& device, const QList<int>& registers);
    // Marks each comparable value line equal, changed or unread against `instrumentValues` (raw
    // value by register). Without it (no connection) the preview shows the file alone.
    void Compare(const std::map<int, QString>& instrumentValues);
    bool Compared() const { return m_compared; }
    int ChangedCount() const;

    const std::vector<Value>& Values() const { return m_values; }
    // Chooses or leaves out a value line (no effect on a line that is always sent).
    void SetChosen(int valueIndex, bool chosen);
    QModelIndex IndexOfValue(int valueIndex) const;

    // The lines to write: the file's register lines in order, without the calibration line unless
    // included and without the value lines left out, then the line that tells the instrument the
    // products are complete again.
    QStringList LinesToSend(bool includeCalibration) const;
    // The lines that recreate the products (each product's lines and its settings), in file order.
    QStringList ProductLines() const;
    // The products are left alone: LinesToSend neither recreates them (nor clears their totals) nor
    // says they are complete again. For an instrument whose products are the file's already.
    void LeaveOutProducts();
    bool ProductsLeftOut() const { return m_productsLeftOut; }

    // Sets up `proxy` over this model to hide the equal value lines (and menus left with nothing shown).
    static void ShowChangesOnly(QSortFilterProxyModel& proxy, bool changesOnly);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node;

    void Build();
    Node* AddNode(Node* parent, const QString& text, int depth);
    void MarkProductSettings();
    void ChangedAll(Node* node);
    Node* NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;
    const std::vector<std::unique_ptr<Node>>& ChildrenOf(const Node* node) const;
    std::vector<int> ChoosableValues(const Node* node) const;

    TSettingsFile m_file;
    std::vector<std::unique_ptr<Node>> m_top;
    std::vector<Value> m_values;
    std::vector<Node*> m_valueNodes; // the node that shows each value line; null before the first display line
    bool m_compared = false;
    bool m_productsLeftOut = false;
};
