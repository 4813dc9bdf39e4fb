#pragma once
// The settings editors without their window: showing the selected item of the settings tree by
// its kind, writing a choice, a number or a string to the instrument (then the instrument's save,
// unless saves are held back), and re-reading what a change may have altered. Menus are read on
// demand when a "..." node is expanded.
//
// The Settings page drives it: it calls Select when the tree's selection changes, Expand when a
// node opens, and the write operations from its controls; it shows View() on ViewChanged, selects
// the node of NodeSelected (without calling Select again) and expands the node of NodeExpanded.
// Questions and messages go through the prompts.

#include <cstdint>

#include <QObject>
#include <QString>
#include <QStringList>

class TDevice;
class TInstrumentSession;
class TLinkEngine;
class TMenuNode;
class TMenuTree;
class TSessionPrompts;
struct TMenuItemData;

enum class TEditorPage { None, Options, Number, String, StringTest, Products, Denied };

// What the page shows, as plain values.
struct TEditorView
{
    TEditorPage Page = TEditorPage::None;
    QString Title;        // the node's text
    QString RegisterText; // shown as kRegisterLabel
    QString DeniedText;   // Denied: kAccessDenied or kLocalOnly
    // Options
    QStringList Options;
    int OptionIndex = -1; // -1 when the raw value is outside the list
    // Number: the value and its range formatted with the item's decimals (shown as kRangeLabel)
    QString NumberText;
    QString MinimumText;
    QString MaximumText;
    int Decimals = 0;
    // String: the text with the leading blanks it is stored with, the field's length limit (room
    // for escapes: three characters of text per stored character), and whether the ticket editor
    // may open it
    QString StringText;
    int StringLimit = 0;
    bool TicketEditor = false;
};

class TSettingsEditor : public QObject
{
    Q_OBJECT
public:
    inline static const QString kRegisterLabel = QStringLiteral("(Register: %1)");
    inline static const QString kRangeLabel = QStringLiteral("( %1 to %2 )");
    inline static const QString kAccessDenied = QStringLiteral("Access Denied");
    inline static const QString kLocalOnly = QStringLiteral("Local Function only");
    inline static const QString kOutOfRange = QStringLiteral("Out of Range: (%1 to %2)");
    inline static const QString kStringTooLong =
        QStringLiteral("The string is too long to save. Do you want to change it? If not the string will be trimmed "
                       "to match the size of storage.");
    inline static const QString kUnsavedString = QStringLiteral("String edited without saving. Save now?");
    static constexpr int kProductsRegister = 0xB100;
    static constexpr int kTicketEditorMinimum = 7; // strings this long may hold a print format
    static constexpr int kEscapeLength = 3;        // "\" and two characters store one character

    TSettingsEditor(TLinkEngine& link, TDevice& device, TMenuTree& tree, TInstrumentSession& session,
                    TSessionPrompts& prompts, QObject* parent = nullptr);

    const TEditorView& View() const { return m_view; }
    TMenuNode* Selected() const { return m_selected; }

    // The selection moved to `node` (null: none): asks about an unsaved string first, then reads
    // the item afresh and shows its editor. Nothing is written, unless the user chose to save.
    void Select(TMenuNode* node);
    // A node opens: a "..." placeholder under it is replaced by its menu, read now. True: it may open.
    bool Expand(TMenuNode* node);
    // "Expand All": the node and every menu below it.
    void ExpandAll(TMenuNode* node);
    // "Refresh": the node's menu read again.
    void Refresh(TMenuNode* node);

    // The option at `position` of the list was chosen.
    void ChooseOption(int position);
    // The number typed; false when it was out of range (and nothing was written). View().NumberText
    // holds the text normalised to the item's decimals either way.
    bool EnterNumber(const QString& text);
    // The string field: its text as typed, and the user clicking into it (or opening the ticket
    // editor), which makes leaving the item ask about saving.
    void SetStringText(const QString& text) { m_view.StringText = text; }
    void MarkStringEdited() { m_stringEdited = true; }
    bool StringEdited() const { return m_stringEdited; }
    // Saves the string field; false when the user chose to go on editing a too-long text.
    bool SaveString();
    // The string test: the text is sent for the instrument to print; what it sends back goes to
    // the test page (the link's string test poll mode) until EndStringTest.
    void StartStringTest();
    void EndStringTest();

    // The session started or ended: nothing is selected.
    void Clear();

    // After a change of the selected item (or of the products): the item alone is read again when
    // its permission says nothing else depends on it, else its menu, and every number of the tree
    // when the capacity (0x002F) changed.
    void RefreshAfterChange();

signals:
    void ViewChanged();
    void NodeSelected(TMenuNode* node);
    void NodeExpanded(TMenuNode* node);

private:
    void Show(TMenuNode* node);
    void ShowOptions(const TMenuItemData& item, int type);
    void ShowNumber(const TMenuItemData& item, int type);
    void ShowString(const TMenuItemData& item);
    void Deny(const QString& text = {});
    void SelectItself(TMenuNode* node);
    void SaveUnlessBlocked();
    void RefreshItem(TMenuNode* node);
    // The menu read again, then the child of `reselectRegister` (0: none) selected. The register
    // is a copy: the changed item's record goes with the menu's old children.
    void ReloadMenu(TMenuNode* menu, QString changedRegister, int reselectRegister);
    void CheckCapacity();
    void RefreshAllNumbers();
    void RefreshNumber(TMenuNode* node);
    QString FormatNumber(int64_t value) const;
    void ForgetRemoved(TMenuNode* parent);

    TLinkEngine& m_link;
    TDevice& m_device;
    TMenuTree& m_tree;
    TInstrumentSession& m_session;
    TSessionPrompts& m_prompts;

    TEditorView m_view;
    TMenuNode* m_selected = nullptr;
    int m_itemType = 0;
    // The range of the number shown, in the item's own terms (unsigned for type 5).
    int64_t m_minimum = 0;
    int64_t m_maximum = 0;
    int m_capacity = 0;
    bool m_stringEdited = false;
    QString m_lastCapacityText; // the last formatted value of register 0x002F seen
};
