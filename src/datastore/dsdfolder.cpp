/*
 * Builds the data store folder and file paths and maps serial numbers to encoded file names and
 * back, using the helpers from dsdtext.h.
 */
#include "datastore/dsdfolder.h"

#include <QDir>

#include "datastore/dsdtext.h"

namespace Dsd {

namespace {

constexpr int kSerialDigits = 10;
// The largest encoded serial number; a name beyond it was not written by the encoder.
constexpr char kEncodedBound[] = "xxxxxxxxxx";
constexpr int kMaxListedLength = 99;

} // namespace

QString DataStoreFolder(const QString& programDir)
{
    return QDir(programDir).filePath(QLatin1String(kFolderName));
}

bool CreateDataStoreFolder(const QString& programDir)
{
    return QDir().mkpath(DataStoreFolder(programDir));
}

QString DsdPathName(const QString& folder, const QString& encoded)
{
    return QDir(folder).filePath(QLatin1String(kFilePrefix) + encoded);
}

QString DsdIsnToDataStoreName(const QString& folder, const QString& serialNumber)
{
    // Padding to ten digits gives every name ten letters, which is the shape DataStoreFileNames
    // matches.
    return DsdPathName(folder, EncodeIsnDigits(PadLeftTo(serialNumber, kSerialDigits, u'0')));
}

QString ListedSerialNumber(const QString& fileName)
{
    // sizeof kFilePrefix counts its terminating zero, so the minus one skips exactly the prefix.
    const QString encoded = fileName.mid(int(sizeof kFilePrefix) - 1, kMaxListedLength);
    // The first ten characters are compared byte by byte with the bound; a name above it is listed
    // as it stands.
    if (encoded.left(kSerialDigits).toLatin1() > QByteArray(kEncodedBound))
        return encoded;
    return LeadingZerosToSpaces(DecodeIsnLetters(encoded));
}

QStringList DataStoreFileNames(const QString& folder)
{
    const QString pattern = QLatin1String(kFilePrefix) + QString(kSerialDigits, u'?');
    // Hidden is needed because every name starts with a dot.
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace Dsd
