/*
 * Lists differing settings items in one of two ways. The first takes a preview already compared
 * with the instrument. The second loads two settings files into two previews, compares A's preview
 * with B's choosable values and appends the registers only B has. Each item is named by a menu
 * path built by walking up the model's parents, and Line turns an item into one text line.
 */
#include "ctl/ctldiff.h"

#include <set>

#include <QStringList>

#include "device/settingsfile.h"
#include "device/settingspreview.h"

namespace SettingsDiff {

namespace {

// The menu path of value `valueIndex`: the node texts from the top down, the item's own without
// the value the file shows after its name.
QString PathOf(const TSettingsPreview& preview, int valueIndex)
{
    QStringList parts;
    QModelIndex index = preview.IndexOfValue(valueIndex);
    // Walks from the value's model index up to the root; only the leaf's text is cut at its first
    // colon, so "UNITS: kg" becomes "UNITS".
    for (bool leaf = true; index.isValid(); index = index.parent(), leaf = false) {
        QString text = preview.data(index, Qt::DisplayRole).toString();
        if (leaf && text.contains(u':'))
            text = text.left(text.indexOf(u':'));
        parts.prepend(text.trimmed());
    }
    return parts.join(QStringLiteral(" > "));
}

// The comparable values of a preview by register, the first line of each.
std::map<int, QString> ValuesOf(const TSettingsPreview& preview)
{
    std::map<int, QString> values;
    for (const TSettingsPreview::Value& value : preview.Values()) {
        // Only choosable values take part; emplace keeps the first value for a register written
        // twice.
        if (value.choosable)
            values.emplace(value.registerNumber, value.fileValue);
    }
    return values;
}

} // namespace

std::vector<TSettingsDifference> OfComparedPreview(const TSettingsPreview& preview)
{
    std::vector<TSettingsDifference> out;
    std::set<int> told; // a register written twice is one item
    const std::vector<TSettingsPreview::Value>& values = preview.Values();
    for (int i = 0; i < int(values.size()); ++i) {
        const TSettingsPreview::Value& value = values[size_t(i)];
        const bool changed = value.state == TSettingsPreview::ValueState::Changed;
        // Skips values that are neither Changed nor Unread, and any register already reported; an
        // Unread value has no instrument side, so right stays empty.
        if ((!changed && value.state != TSettingsPreview::ValueState::Unread) ||
            !told.insert(value.registerNumber).second)
            continue;
        out.push_back({PathOf(preview, i), value.registerNumber, value.fileValue,
                       changed ? std::optional<QString>(value.instrumentValue) : std::nullopt});
    }
    return out;
}

std::vector<TSettingsDifference> OfFiles(const TSettingsFile& a, const TSettingsFile& b)
{
    TSettingsPreview left;
    left.Load(a);
    TSettingsPreview right;
    right.Load(b);
    // Left is compared with right's values, so left's Changed and Unread states describe file B.
    left.Compare(ValuesOf(right));
    std::vector<TSettingsDifference> out = OfComparedPreview(left);
    const std::map<int, QString> inLeft = ValuesOf(left);
    std::set<int> told;
    const std::vector<TSettingsPreview::Value>& values = right.Values();
    for (int i = 0; i < int(values.size()); ++i) {
        const TSettingsPreview::Value& value = values[size_t(i)];
        // Registers in B with no choosable value in A are appended with an empty left side, once
        // each.
        if (value.choosable && !inLeft.count(value.registerNumber) && told.insert(value.registerNumber).second)
            out.push_back({PathOf(right, i), value.registerNumber, std::nullopt, value.fileValue});
    }
    return out;
}

QString Line(const TSettingsDifference& difference)
{
    // The register prints as four upper-case hex digits, e.g. 18 gives [0012]; a missing side
    // prints as "-".
    return QStringLiteral("%1 [%2] %3 -> %4")
        .arg(difference.path, QStringLiteral("%1").arg(difference.registerNumber, 4, 16, QChar('0')).toUpper(),
             difference.left.value_or(QStringLiteral("-")), difference.right.value_or(QStringLiteral("-")));
}

} // namespace SettingsDiff
