#pragma once
// The token definition files beside the program: for each ticket token version of the instrument,
// the value fields it offers (in groups, for the value token tree) and its format codes (for the
// format check list), each with a name in every language of the program.
//
// "token_" + the version with "." and blanks made "_" + ".tok"; text, one entry a line, fields
// separated by ",": line 1 starts with the version the file serves; every further line with more
// than two fields is the code (two hexadecimal digits) and its names, the language number giving
// the field (1 the first name, 2 the second). A group code (B3-BE) opens a group of the tree whose
// value codes follow it; format codes (95-B2) go to the check list.

#include <optional>
#include <vector>

#include <QString>

struct TTokenEntry
{
    QString Code; // two upper-case hexadecimal digits
    QString Name;
};

struct TTokenGroup
{
    TTokenEntry Group;
    std::vector<TTokenEntry> Values;
};

struct TTokenDefinitions
{
    std::vector<TTokenGroup> Groups;
    std::vector<TTokenEntry> Formats;
};

// The file name for `version`; nothing when the version cannot name a file of the program's own
// folder (a path, control characters, anything but letters, digits, "-", "_", "." and blanks, or
// longer than kMaxVersionLength).
std::optional<QString> TokenFileName(const QString& version);
inline constexpr int kMaxVersionLength = 40;

// The definitions of `version` from the program's `folder`, names in `language`; nothing when no
// file there serves that version.
std::optional<TTokenDefinitions> ReadTokenDefinitions(const QString& folder, const QString& version, int language);
