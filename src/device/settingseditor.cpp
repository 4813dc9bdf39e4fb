/*
 * Shows and edits the selected item of the instrument's settings tree. Selecting a node reads its
 * menu's header and its own, then its limits or option texts into m_view, and emits ViewChanged
 * for the page to redraw. A change writes the new raw value through TDevice, saves unless the
 * session holds saves back, and reads back either the item alone or its whole menu. It then checks
 * the capacity register, whose change re-reads every number in the tree. Menus expand lazily,
 * replacing a placeholder child with children read from the instrument.
 */
#include "device/settingseditor.h"

#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "device/sessionprompts.h"
#include "link/linkengine.h"
#include "link/protocol.h"
#include "link/texthelpers.h"

namespace {

constexpr int kStringSaveTicks = 2; // the instrument's moment before a string is written

// At least four uppercase hex digits, zero-padded: 5 gives "0005".
QString RawText(uint32_t value)
{
    return QString::asprintf("%04X", value);
}

// The reads and writes that follow address this item.
void PointAt(TDevice& device, const TMenuItemData& item)
{
    device.SetRegister(item.Register);
    device.SetInstance(item.Instance);
}

// Strict ancestry: the walk starts at the node's parent, so a node is not below itself, and a null
// node gives false.
bool IsBelow(const TMenuNode* node, const TMenuNode* ancestor)
{
    for (const TMenuNode* p = node ? node->Parent() : nullptr; p; p = p->Parent()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

} // namespace

TSettingsEditor::TSettingsEditor(TLinkEngine& link, TDevice& device, TMenuTree& tree, TInstrumentSession& session,
                                 TSessionPrompts& prompts, QObject* parent)
    : QObject(parent), m_link(link), m_device(device), m_tree(tree), m_session(session), m_prompts(prompts)
{
    // A node that leaves the tree must not stay selected here.
    connect(&m_tree, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int, int) { ForgetRemoved(m_tree.NodeAt(parent)); });
    // A reset clears the selection whatever it was.
    connect(&m_tree, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ForgetRemoved(nullptr); });
}

// A null parent means the whole tree goes. Otherwise the removed range is not checked: any removal
// under an ancestor of the selection clears it, even when only siblings go.
void TSettingsEditor::ForgetRemoved(TMenuNode* parent)
{
    if (m_selected && (!parent || IsBelow(m_selected, parent))) {
        m_selected = nullptr;
        m_view = {};
        emit ViewChanged();
    }
}

// Unlike ForgetRemoved, this also drops a pending string edit.
void TSettingsEditor::Clear()
{
    m_selected = nullptr;
    m_view = {};
    m_stringEdited = false;
    emit ViewChanged();
}

// ---------------------------------------------------------------- showing

void TSettingsEditor::Select(TMenuNode* node)
{
    // Reselecting the same node re-reads nothing and keeps a pending string edit.
    if (node == m_selected)
        return;
    if (m_stringEdited) {
        // On Yes the string is saved instead of showing the clicked node. Its menu reload leaves
        // the menu selected, or the edit stays open when the user goes on editing.
        if (m_prompts.Ask(TPromptKind::Plain, kUnsavedString) == TPromptAnswer::Yes) {
            SaveString();
            return;
        }
        // On No the edit is dropped and the clicked node is shown.
        m_stringEdited = false;
    }
    Show(node);
}

void TSettingsEditor::SelectItself(TMenuNode* node)
{
    Show(node);
    emit NodeSelected(node);
}

void TSettingsEditor::Show(TMenuNode* node)
{
    // Polling is switched off before any read, which also ends a string test left running on the
    // previous node.
    m_link.SetPollMode(TPollMode::None);
    m_selected = node;
    // The view is cleared so that a failed read leaves no field of the previous item.
    m_view = {};
    m_itemType = 0;
    const TMenuItemData* item = node ? node->Data() : nullptr;
    if (!item) { // nothing, or a "..." placeholder: nothing to read
        emit ViewChanged();
        return;
    }
    TDevice::CursorGuard cursor(m_device);
    TBusyScope busy(m_prompts);
    // The instrument wants to be told which item is looked at: its menu first, then the item.
    if (const TMenuItemData* menu = node->Parent() ? node->Parent()->Data() : nullptr) {
        PointAt(m_device, *menu);
        m_device.ReadItemHeader();
    }
    PointAt(m_device, *item);
    m_device.ReadItemHeader();

    m_view.Title = node->Text();
    m_view.RegisterText = item->Register;
    // The type chooses the page: option list, menu (the Products page only for the products
    // register), number or string. Any other type is denied with kLocalOnly.
    m_itemType = item->TypeNumber();
    if (MenuItemType::IsOptionList(m_itemType))
        ShowOptions(*item, m_itemType);
    else if (m_itemType == MenuItemType::Menu)
        m_view.Page = item->RegisterNumber() == kProductsRegister ? TEditorPage::Products : TEditorPage::None;
    else if (MenuItemType::IsNumber(m_itemType))
        ShowNumber(*item, m_itemType);
    else if (m_itemType == MenuItemType::String)
        ShowString(*item);
    else
        Deny(kLocalOnly);
    emit ViewChanged();
}

void TSettingsEditor::Deny(const QString& text)
{
    m_view.Page = TEditorPage::Denied;
    // An empty text, as from Deny(), falls back to kAccessDenied.
    m_view.DeniedText = text.isEmpty() ? kAccessDenied : text;
}

void TSettingsEditor::ShowOptions(const TMenuItemData& item, int type)
{
    if (!item.Valid)
        return Deny();
    m_view.Options = m_device.ListTexts(type).value_or(QStringList());
    m_device.ReadMinimum();
    if (m_device.LastFailed())
        return Deny();
    // The option index is the raw value minus the list's minimum: raw "0007" with minimum 5 gives
    // index 2. Anything outside the list gives -1, so no option is marked.
    const int64_t position = int64_t(HexToInt(item.Raw)) - m_device.ReplyValue();
    m_view.OptionIndex = position >= 0 && position < m_view.Options.size() ? static_cast<int>(position) : -1;
    m_view.Page = TEditorPage::Options;
}

void TSettingsEditor::ShowNumber(const TMenuItemData& item, int type)
{
    const bool isUnsigned = type == MenuItemType::Unsigned;
    m_device.ReadMinimum();
    const bool minimumRead = !m_device.LastFailed();
    // Small numbers take the signed reply, unsigned ones keep all 32 bits, and the rest are read
    // as int32: reply 0xFFFFFFFF gives -1.
    if (minimumRead)
        m_minimum = type == MenuItemType::SmallNumber ? m_device.ReplySignedValue()
                    : isUnsigned                      ? int64_t(m_device.ReplyValue())
                                                      : int64_t(int32_t(m_device.ReplyValue()));
    m_device.ReadMaximum();
    const bool maximumRead = !m_device.LastFailed();
    if (maximumRead)
        m_maximum = isUnsigned ? int64_t(m_device.ReplyValue()) : int64_t(int32_t(m_device.ReplyValue()));
    // A failed read leaves the old limit in place, but the item is denied anyway.
    if (!minimumRead || !maximumRead || !item.Valid)
        return Deny();
    m_view.Decimals = CountDecimals(item.Value);
    const uint32_t raw = HexToInt(item.Raw);
    // Raw "FFFFFFF6" shows as -10 (scaled by the decimals) for a signed item and as 4294967286 for
    // an unsigned one.
    m_view.NumberText = FormatNumber(isUnsigned ? int64_t(raw) : int64_t(int32_t(raw)));
    m_view.MinimumText = FormatNumber(m_minimum);
    m_view.MaximumText = FormatNumber(m_maximum);
    m_view.Page = TEditorPage::Number;
}

QString TSettingsEditor::FormatNumber(int64_t value) const
{
    // This relies on m_itemType and m_view.Decimals being set for the shown item.
    if (m_itemType == MenuItemType::Unsigned)
        return FormatScaledUnsigned(static_cast<uint32_t>(value), m_view.Decimals);
    return FormatScaled(static_cast<int32_t>(value), m_view.Decimals);
}

void TSettingsEditor::ShowString(const TMenuItemData& item)
{
    m_device.ReadMaximum();
    if (m_device.LastFailed() || !item.Valid)
        return Deny();
    m_capacity = static_cast<int>(m_device.ReplyValue());
    // The reply is the stored length. The box allows kEscapeLength typed characters per stored
    // one, so every stored character may be typed as an escape.
    m_view.StringLimit = kEscapeLength * m_capacity;
    // The reply text has lost the string's leading blanks (a print format's indent): put them back,
    // so that they are shown and written back as stored.
    m_view.StringText = item.RawLeadingBlanks + item.Raw;
    m_view.TicketEditor = m_capacity >= kTicketEditorMinimum;
    m_view.Page = TEditorPage::String;
}

// ---------------------------------------------------------------- menus

bool TSettingsEditor::Expand(TMenuNode* node)
{
    if (!node)
        return false;
    m_device.TouchSession();
    TBusyScope busy(m_prompts);
    const TMenuNode* first = node->FirstChild();
    // Only a placeholder first child triggers a read, so expanding twice reads once. Each
    // expansion reads one menu level.
    if (first && first->IsPlaceholder()) {
        m_tree.DeleteChildren(node);
        m_device.FillChildren(node, false);
    }
    return true;
}

void TSettingsEditor::ExpandAll(TMenuNode* node)
{
    if (!node || node->ChildCount() == 0)
        return;
    TDevice::ProgressRun progress(m_device); // the whole subtree counts as one read
    // Children read by this call are visited next. Leaves end the recursion at the ChildCount
    // check.
    Expand(node);
    emit NodeExpanded(node);
    for (int i = 0; i < node->ChildCount(); ++i)
        ExpandAll(node->Child(i));
}

void TSettingsEditor::Refresh(TMenuNode* node)
{
    // Unlike Expand, this always deletes and re-reads, honouring the session's read-entire choice.
    // A leaf is ignored.
    if (!node || node->ChildCount() == 0)
        return;
    TBusyScope busy(m_prompts);
    m_tree.DeleteChildren(node);
    m_device.NotifyMenuChanged();
    m_device.FillChildren(node, m_session.ReadEntireMenu());
    emit NodeExpanded(node);
}

// ---------------------------------------------------------------- changes

void TSettingsEditor::SaveUnlessBlocked()
{
    // While saves are held back, the write stays unsaved in the instrument.
    if (!m_session.SavesBlocked())
        m_session.SaveInstrumentSettings(true);
}

void TSettingsEditor::ChooseOption(int position)
{
    TMenuItemData* item = m_selected ? m_selected->Data() : nullptr;
    // Only a shown options page can be written, never a denied item.
    if (m_view.Page != TEditorPage::Options || !item || position < 0)
        return;
    PointAt(m_device, *item);
    m_device.ReadMinimum();
    // The inverse of ShowOptions: position 2 with minimum 5 writes "0007".
    item->Raw = RawText(static_cast<uint32_t>(position) + m_device.ReplyValue());
    m_device.Write(item->Raw);
    SaveUnlessBlocked();
    RefreshAfterChange();
}

bool TSettingsEditor::EnterNumber(const QString& text)
{
    TMenuItemData* item = m_selected ? m_selected->Data() : nullptr;
    if (m_view.Page != TEditorPage::Number || !item)
        return false;
    // The range check compares against the limits ShowNumber read, after FixDecimals has set the
    // text to the item's decimals.
    m_view.NumberText = FixDecimals(text, m_view.Decimals);
    const int64_t value = StrToInt64Loose(m_view.NumberText);
    if (value < m_minimum || value > m_maximum) {
        emit ViewChanged();
        m_prompts.Message(TPromptKind::Error, kOutOfRange.arg(m_view.MinimumText, m_view.MaximumText));
        return false;
    }
    // Negative values wrap to 32 bits: -10 is written as "FFFFFFF6".
    item->Raw = RawText(static_cast<uint32_t>(value));
    PointAt(m_device, *item);
    m_device.Write(item->Raw);
    SaveUnlessBlocked();
    // The passcode check comes after the write and save, so a changed passcode is sent only once
    // it is stored.
    m_session.PasscodeSettingChanged(item->RegisterNumber(), item->Raw);
    RefreshAfterChange();
    return true;
}

bool TSettingsEditor::SaveString()
{
    TMenuItemData* item = m_selected ? m_selected->Data() : nullptr;
    if (m_view.Page != TEditorPage::String || !item)
        return false;
    QString text = m_view.StringText;
    // An escape ("\" and two characters) stores one character.
    int stored = 0;
    // The loop counts stored characters, an escape advancing i by kEscapeLength. With capacity 3,
    // "ab\41cd" reaches the limit at 'c', and No truncates it to "ab\41".
    for (qsizetype i = 0; i < text.size(); i += text.at(i) == u'\\' ? kEscapeLength : 1, ++stored) {
        if (stored < m_capacity)
            continue;
        // Yes leaves m_stringEdited set and writes nothing.
        if (m_prompts.Ask(TPromptKind::Plain, kStringTooLong) == TPromptAnswer::Yes)
            return false; // the user goes on editing
        text.truncate(i);
        break;
    }
    m_link.Delay(kStringSaveTicks);
    m_stringEdited = false;
    m_view.StringText = text;
    item->Raw = text;
    PointAt(m_device, *item);
    m_device.Write(text);
    SaveUnlessBlocked();
    // A string may rename its menu's items (a product's name): the menu is read again.
    if (TMenuNode* menu = m_selected->Parent())
        ReloadMenu(menu, item->Register, 0);
    return true;
}

void TSettingsEditor::StartStringTest()
{
    if (m_view.Page != TEditorPage::String)
        return;
    // The test page is shown before the text goes to the instrument's string test register.
    m_view.Page = TEditorPage::StringTest;
    emit ViewChanged();
    m_link.SetPollMode(TPollMode::StringTest);
    m_link.SendRegisterRequest(Command::Write, Register::StringTest, m_view.StringText, TRequestFlag::SendOnly);
}

void TSettingsEditor::EndStringTest()
{
    if (m_view.Page != TEditorPage::StringTest)
        return;
    // The edited text is kept, so the string page returns as it was.
    m_view.Page = TEditorPage::String;
    m_link.SetPollMode(TPollMode::None);
    emit ViewChanged();
}

// ---------------------------------------------------------------- refresh after a change

void TSettingsEditor::RefreshAfterChange()
{
    TBusyScope busy(m_prompts);
    TMenuNode* node = m_selected;
    const TMenuItemData* item = node ? node->Data() : nullptr;
    if (!item)
        return;
    // An item that changes nothing else is re-read alone. Otherwise its whole menu is reloaded and
    // the item selected again by register number.
    if (item->Permission & MenuPermission::ChangesNothingElse)
        RefreshItem(node);
    else if (TMenuNode* menu = node->Parent())
        ReloadMenu(menu, item->Register, item->RegisterNumber());
    // The capacity is checked after every change, whichever way was taken.
    CheckCapacity();
}

void TSettingsEditor::RefreshItem(TMenuNode* node)
{
    TMenuItemData& item = *node->Data();
    PointAt(m_device, item);
    // The raw value too: a value the instrument refused must not stay in the record as if stored.
    m_device.ReadRaw();
    // A failed raw read keeps the previous raw value.
    if (!m_device.LastFailed())
        item.Raw = m_device.ReplyText();
    m_device.ReadFormatted();
    // When the formatted read fails, the node's text stays as it was.
    if (m_device.LastFailed())
        return;
    item.Value = m_device.ReplyText();
    m_tree.SetText(node, MenuNodeText(item));
    // The title follows only when this node is the one shown.
    if (node == m_selected) {
        m_view.Title = node->Text();
        emit ViewChanged();
    }
}

void TSettingsEditor::ReloadMenu(TMenuNode* menu, QString changedRegister, int reselectRegister)
{
    // Showing the menu first moves the selection off the children about to be deleted.
    SelectItself(menu);
    m_tree.DeleteChildren(menu);
    {
        TDevice::CursorGuard cursor(m_device);
        m_device.SetRegister(changedRegister);
        m_device.NotifyMenuChanged();
    }
    m_device.FillChildren(menu, m_session.ReadEntireMenu());
    emit NodeExpanded(menu);
    // A reselect register of 0 leaves the menu itself selected, as after a string save.
    if (reselectRegister == 0)
        return;
    if (TMenuNode* changed = m_tree.ChildWithRegister(menu, reselectRegister))
        SelectItself(changed);
}

// Register 0x002F (the capacity) scales every number of the menu: when it changed, all are read again.
void TSettingsEditor::CheckCapacity()
{
    TDevice::CursorGuard cursor(m_device);
    m_device.SetRegisterNumber(Register::Capacity);
    m_device.ReadFormatted();
    // An unchanged capacity text means the numbers need no re-read.
    if (m_device.LastFailed() || m_device.ReplyText() == m_lastCapacityText)
        return;
    m_lastCapacityText = m_device.ReplyText();
    RefreshAllNumbers();
}

void TSettingsEditor::RefreshAllNumbers()
{
    TDevice::ProgressRun progress(m_device);
    // This covers every valid number node in the tree, not only the changed menu.
    m_tree.ForEachNode([this](TMenuNode* node) {
        const TMenuItemData* item = node->Data();
        if (item && item->Valid && MenuItemType::IsNumber(item->TypeNumber()))
            RefreshNumber(node);
    });
    // The shown item's title may have changed along with the numbers.
    if (m_selected && m_view.Title != m_selected->Text()) {
        m_view.Title = m_selected->Text();
        emit ViewChanged();
    }
}

void TSettingsEditor::RefreshNumber(TMenuNode* node)
{
    // As in Show, the menu header is read before the item's header and values.
    if (const TMenuItemData* menu = node->Parent() ? node->Parent()->Data() : nullptr) {
        PointAt(m_device, *menu);
        m_device.ReadItemHeader();
    }
    TMenuItemData& item = *node->Data();
    PointAt(m_device, item);
    m_device.ReadItemHeader();
    m_device.ReadRaw();
    if (!m_device.LastFailed())
        item.Raw = m_device.ReplyText();
    m_device.ReadFormatted();
    if (!m_device.LastFailed()) {
        item.Value = m_device.ReplyText();
        m_tree.SetText(node, MenuNodeText(item));
    }
    // Counted even when a read failed, so progress advances once per node.
    m_device.CountItemRead(node->Parent() ? node->Parent()->Text() : node->Text());
}
