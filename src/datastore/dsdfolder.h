#pragma once
// Where data store files live: one file per instrument serial number in a hidden folder beside the
// program, ".NfaiZrsvd" (the leading dot hides it on Linux). A file is named ".isn." and the serial
// number padded to ten digits, each digit written as a letter of "bdfgjkmqwx": serial number 1234
// is ".isn.bbbbbbdfgj". The letters ascend, so the names sort as the numbers do.

#include <QString>
#include <QStringList>

namespace Dsd {

inline constexpr char kFolderName[] = ".NfaiZrsvd";
inline constexpr char kFilePrefix[] = ".isn.";

// The data store folder inside `programDir`.
QString DataStoreFolder(const QString& programDir);
// Creates the folder (and missing parents); false when it cannot.
bool CreateDataStoreFolder(const QString& programDir);

// The full path of the file with the encoded name `encoded` in `folder`.
QString DsdPathName(const QString& folder, const QString& encoded);
// The full path of the file that holds `serialNumber`'s records.
QString DsdIsnToDataStoreName(const QString& folder, const QString& serialNumber);
inline QString TemporaryName(const QString& path)
{
    return path + QStringLiteral(".tmp");
}
inline QString BackupName(const QString& path)
{
    return path + QStringLiteral(".bak");
}

// The serial number a file name stands for, as the list shows it: right-aligned with spaces
// ("      1234" for ".isn.bbbbbbdfgj"). A name that no encoder wrote is shown as it is.
QString ListedSerialNumber(const QString& fileName);
// The file names of the data store files in `folder`, sorted.
QStringList DataStoreFileNames(const QString& folder);

} // namespace Dsd
