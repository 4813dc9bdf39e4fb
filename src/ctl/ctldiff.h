#pragma once
// The differences between a settings file and the instrument, or between two settings files: one
// entry per value item whose raw values differ, found through the same comparison as the
// "Settings to Send" preview.

#include <map>
#include <optional>
#include <vector>

#include <QString>

class TSettingsFile;
class TSettingsPreview;

struct TSettingsDifference
{
    QString path; // the item's menu path, "SAFE SETUP > GENERAL > UNITS"
    int registerNumber = 0;
    std::optional<QString> left;  // the file's (A's) raw value; nothing when it has none
    std::optional<QString> right; // the instrument's (B's); nothing when it gave or has none
};

namespace SettingsDiff {

// The differing items of a preview compared with the instrument (TSettingsPreview::Compare): values
// that changed, and those the instrument gave no value for.
std::vector<TSettingsDifference> OfComparedPreview(const TSettingsPreview& preview);
// A's values against B's, in A's order, then the items only B has.
std::vector<TSettingsDifference> OfFiles(const TSettingsFile& a, const TSettingsFile& b);
// One line for the user: "<path> [<register>] <left> -> <right>", "-" for a missing value.
QString Line(const TSettingsDifference& difference);

} // namespace SettingsDiff
