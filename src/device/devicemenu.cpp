// TDevice: reading the instrument's own description of its settings menu into the settings tree,
// and the option texts of option lists.

#include <algorithm>

#include "device/device.h"
#include "device/menutree.h"
#include "link/protocol.h"
#include "link/texthelpers.h"

namespace {

// A child list is cut into consecutive 8-character groups: a 16-character reply gives two
// children, the first from characters 0 to 7 (register 0–3, instance 4–7). A trailing fragment
// shorter than 8 is still passed on as a short group.
constexpr int kGroupLength = 8; // a child in a child list: four hex digits of register, four of instance

// A menu that appears again among its own ancestors would be read for ever.
bool IsOnPath(const TMenuNode* node, const QString& registerText, const QString& instance)
{
    // Checks the given node and then each ancestor up to the top level, comparing without regard
    // to case, so "00ab" and "00AB" count as the same menu.
    for (; node; node = node->Parent()) {
        const TMenuItemData* item = node->Data();
        if (item && item->Register.compare(registerText, Qt::CaseInsensitive) == 0 &&
            item->Instance.compare(instance, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// Sets the current register and instance, which the Read calls use, then fills the record from up
// to four reads: type (skipped when typeText is given), permission, raw and formatted value. A
// failed read only clears Valid, so later reads still run and a record is always returned.
std::unique_ptr<TMenuItemData> TDevice::CreateMenuItem(const QString& name, const QString& registerText,
                                                       const std::optional<QString>& typeText, const QString& instance)
{
    CursorGuard cursor(*this);
    m_register = registerText;
    m_instance = instance;

    auto item = std::make_unique<TMenuItemData>();
    item->Name = name;
    item->Register = registerText;
    item->Instance = instance;
    // AddChild passes the type digits from the item header and BuildMenuRoot passes "08", which
    // saves one request per item.
    if (typeText) {
        item->ItemType = *typeText;
    } else {
        ReadType();
        if (m_lastFailed)
            item->Valid = false;
        else
            item->ItemType = m_replyText;
    }
    // Menus and panel functions stop here with HasValue false, after no permission or value read.
    if (!MenuItemType::CarriesValue(item->TypeNumber())) {
        item->HasValue = false;
        return item;
    }
    ReadPermission();
    if (m_lastFailed)
        item->Valid = false;
    else
        item->Permission = static_cast<uint8_t>(ReplyValue() & 0xFF);
    // A failed permission read leaves Permission 0, so the values are still read. A permission of
    // 0x83 has level 3, which is at least 2, so without full access nothing is read and the item
    // is marked invalid.
    if (m_fullAccess || !item->NeedsFullAccess()) {
        ReadRaw();
        if (m_lastFailed)
            item->Valid = false;
        else {
            item->Raw = m_replyText;
            item->RawLeadingBlanks = ReplyLeadingBlanks();
        }
        ReadFormatted();
        if (m_lastFailed)
            item->Valid = false;
        else
            item->Value = m_replyText;
    } else {
        item->Valid = false;
    }
    // HasValue is set even when reads failed; Valid tells those items apart for ReadItemFacts.
    item->HasValue = true;
    return item;
}

// An empty result (no exchange, an unparsable reply or one with its error flag) only leaves the
// node text without the blanks. A reply "  12" gives "  ".
QString TDevice::ReadPrintFormatBlanks(int registerNumber)
{
    // A raw read that leaves the model's last reply alone: the tree only wants the leading blanks
    // that the trimmed reply text has lost.
    if (!m_exchange)
        return {};
    Tcommsobj reply;
    if (!reply.Parse(Transact(Tcommsobj::NewRequest(Command::Read, registerNumber))) || reply.ErrorFlag)
        return {};
    return LeadingBlanks(reply.DataText);
}

// The header read replaces m_replyText. When it fails, the child is skipped and nothing is added
// for it.
void TDevice::AddChild(TMenuNode* node, const QString& group, bool readEntire)
{
    const QString registerText = group.left(4);
    const QString instance = group.mid(4);
    m_register = registerText;
    m_instance = instance;
    ReadItemHeader();
    if (m_lastFailed)
        return;
    // The header: the type in two hexadecimal digits, two unused characters, then the name.
    const QString header = m_replyText;
    // A header "0800SETUP" gives type "08" (a menu) and name "SETUP".
    const QString name = header.mid(4);
    std::unique_ptr<TMenuItemData> item = CreateMenuItem(name, registerText, header.left(2), instance);
    TMenuTree* tree = node->Tree();
    const int type = item->TypeNumber();
    if (type == MenuItemType::Menu) {
        TMenuNode* child = tree->AddNode(node, name, std::move(item));
        // The check walks the parent chain, not the new child. A menu that reappears, or any menu
        // when the whole tree is not wanted, gets a placeholder so it can be read on expansion.
        if (readEntire && !IsOnPath(node, registerText, instance))
            FillChildren(child, true);
        else
            tree->AddPlaceholder(child);
        return;
    }
    if (MenuItemType::IsPanelFunction(type)) {
        tree->AddNode(node, name, std::move(item));
        return;
    }
    QString leadingBlanks;
    // Only these two print-format items get blanks, read from their own format registers.
    if (name == QLatin1String(kButtonPrintName))
        leadingBlanks = ReadPrintFormatBlanks(Register::ButtonPrintFormat);
    else if (name == QLatin1String(kTotalPrintName))
        leadingBlanks = ReadPrintFormatBlanks(Register::TotalPrintFormat);
    const QString text = MenuNodeText(*item, leadingBlanks);
    tree->AddNode(node, text, std::move(item));
}

TDevice::ProgressRun::ProgressRun(TDevice& device) : m_device(device)
{
    // Only the outermost run resets the count, and only its destructor emits MenuReadEnded. Nested
    // FillChildren calls made through AddChild share one count and one end signal.
    if (m_device.m_progressRuns++ == 0)
        m_device.m_itemsRead = 0;
}

TDevice::ProgressRun::~ProgressRun()
{
    if (--m_device.m_progressRuns == 0)
        emit m_device.MenuReadEnded();
}

void TDevice::CountItemRead(const QString& menu)
{
    // Outside a run, nothing is counted or emitted.
    if (m_progressRuns > 0)
        emit MenuReadProgress(menu, ++m_itemsRead);
}

bool TDevice::FillChildren(TMenuNode* node, bool readEntire)
{
    // A null node or a placeholder has nothing to read and counts as success.
    if (!node || !node->Data())
        return true;
    ProgressRun progress(*this);
    ReadRunScope read(*this);
    CursorGuard cursor(*this);
    m_register = node->Data()->Register;
    m_instance = node->Data()->Instance;
    TouchSession();
    ReadChildList();
    if (m_lastFailed) {
        node->Tree()->AddPlaceholder(node); // lets the user expand the node again later
        return read.Complete();
    }
    // Copied first, because every AddChild makes reads that replace m_replyText.
    const QString children = m_replyText;
    // Adding stops as soon as read.Complete() reports false; the function returns its final
    // answer.
    for (qsizetype pos = 0; pos < children.size() && read.Complete(); pos += kGroupLength) {
        AddChild(node, children.mid(pos, kGroupLength), readEntire);
        CountItemRead(node->Text());
    }
    return read.Complete();
}

bool TDevice::BuildMenuRoot(TMenuTree& tree, int registerNumber, bool readEntire, const QString& caption)
{
    tree.Clear();
    // 0x1A3 becomes "01A3", and 0x12345 is masked to "2345". The type "08" makes the root a menu,
    // so CreateMenuItem reads neither type nor values for it.
    const QString registerText = QString::asprintf("%04X", registerNumber & 0xFFFF);
    TMenuNode* root = tree.AddNode(nullptr, caption,
                                   CreateMenuItem(caption, registerText, QStringLiteral("08"), QStringLiteral("0000")));
    return FillChildren(root, readEntire);
}

QStringList TDevice::ReadOptionRange(TMenuCacheItem& entry, int type)
{
    ReadMinimum();
    if (m_lastFailed)
        return {};
    // SmallNumber limits are read as signed; other types cast the unsigned value to int32.
    const int32_t minimum = type == MenuItemType::SmallNumber ? ReplySignedValue() : static_cast<int32_t>(ReplyValue());
    ReadMaximum();
    int32_t maximum = 0;
    // A failed maximum read leaves the maximum at 0, so a positive minimum reads no texts.
    if (!m_lastFailed)
        maximum = type == MenuItemType::SmallNumber ? ReplySignedValue() : static_cast<int32_t>(ReplyValue());

    entry.Options.clear();
    // A nonsensical range from the instrument must not turn into millions of requests.
    const int64_t last = std::min<int64_t>(maximum, int64_t(minimum) + kMaxOptionTexts - 1);
    for (int64_t i = minimum; i <= last; ++i) {
        ReadOptionText(static_cast<int>(i));
        // "Unknown" keeps each text at position value minus minimum.
        entry.Options << (m_lastFailed ? QStringLiteral("Unknown") : m_replyText);
    }
    // The list is cached even when it holds "Unknown" entries, so later calls do not read again.
    entry.Known |= TMenuCacheItem::OptionsKnown;
    return entry.Options;
}

std::optional<QStringList> TDevice::OptionTexts()
{
    // The cache is keyed by the upper-case register; a cached type saves the type read.
    const auto found = m_cache.find(m_register.toUpper());
    if (found != m_cache.end() && found->second.Knows(TMenuCacheItem::TypeKnown)) {
        TMenuCacheItem& entry = found->second;
        const int type = static_cast<int>(HexToInt(entry.TypeText));
        if (!MenuItemType::HasOptionTexts(type))
            return std::nullopt;
        if (entry.Knows(TMenuCacheItem::OptionsKnown))
            return entry.Options;
        return ReadOptionRange(entry, type);
    }
    TMenuCacheItem& entry = CacheFor(m_register);
    ReadType();
    if (m_lastFailed)
        return std::nullopt;
    const int type = static_cast<int>(HexToInt(m_replyText));
    if (!MenuItemType::HasOptionTexts(type))
        return std::nullopt;
    return ReadOptionRange(entry, type);
}

std::optional<QStringList> TDevice::ListTexts(int type)
{
    // A Switch skips the type check and reads its range as unsigned values.
    if (type != MenuItemType::Switch)
        return OptionTexts();
    TMenuCacheItem& entry = CacheFor(m_register);
    if (entry.Knows(TMenuCacheItem::OptionsKnown))
        return entry.Options;
    return ReadOptionRange(entry, type);
}

void TDevice::ReadItemFacts(const TMenuTree& tree)
{
    CursorGuard cursor(*this);
    // For each valid value item, the calls below point the device at its register and run reads
    // whose results are dropped here. What remains are their effects, such as option lists stored
    // in the cache by ReadOptionRange.
    tree.ForEachNode([this](TMenuNode* node) {
        const TMenuItemData* item = node->Data();
        if (!item || !item->Valid || !item->HasValue)
            return;
        m_register = item->Register;
        m_instance = item->Instance;
        const int type = item->TypeNumber();
        if (MenuItemType::HasOptionTexts(type))
            OptionTexts();
        if (MenuItemType::IsNumber(type) || MenuItemType::IsOptionList(type))
            ReadMinimum();
        if (MenuItemType::IsNumber(type) || MenuItemType::IsOptionList(type) || type == MenuItemType::String)
            ReadMaximum();
    });
}
