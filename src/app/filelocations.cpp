#include "app/filelocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "link/safefile.h"

namespace {

const QString kConfigName = QStringLiteral("config.ini");

// The build's install rules put the shipped files there, relative to the programs.
const QString kSharedFromProgram = QStringLiteral(N7_SHARED_DIR_FROM_BIN);

QString WithSlash(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

TFileLocations TFileLocations::Beside(const QString& programDir)
{
    TFileLocations locations;
    locations.m_configDir = locations.m_dataDir = locations.m_sharedDir = WithSlash(programDir);
    return locations;
}

TFileLocations TFileLocations::ForProgram(const QString& programDir, const QString& userConfigDir,
                                          const QString& userDataDir)
{
    const QString shared = QDir::cleanPath(QDir(programDir).filePath(kSharedFromProgram));
    const bool ships = QFileInfo(QDir(shared).filePath(kConfigName)).isFile();
    // Being writable is not enough: an administrator may write into the system's folders.
    const bool ownCopy =
        QFileInfo(QDir(programDir).filePath(kConfigName)).isFile() && QFileInfo(programDir).isWritable();
    if (!ships || ownCopy)
        return Beside(programDir);
    TFileLocations locations;
    locations.m_installed = true;
    locations.m_configDir = WithSlash(userConfigDir);
    locations.m_dataDir = WithSlash(userDataDir);
    locations.m_sharedDir = WithSlash(shared);
    return locations;
}

// n7viewer and n7ctl share the user's folders, named after the viewer whatever the program or the
// title config.ini gives it (the folders Qt gives an application of that name).
TFileLocations TFileLocations::ForProgram(const QString& programDir)
{
    const QString name = QStringLiteral("/n7viewer");
    return ForProgram(programDir, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + name,
                      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + name);
}

QString TFileLocations::ConfigFile() const
{
    return m_configDir + kConfigName;
}

bool TFileLocations::PrepareUserFolders(QString* error) const
{
    if (!m_installed)
        return true;
    for (const QString& folder : {m_configDir, m_dataDir}) {
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder));
            return false;
        }
    }
    if (QFileInfo::exists(ConfigFile()))
        return true;
    QFile shipped(m_sharedDir + kConfigName);
    if (!shipped.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 could not be read: %2")
                     .arg(QDir::toNativeSeparators(shipped.fileName()), shipped.errorString());
        return false;
    }
    *error = SafeFile::Write(ConfigFile(), shipped.readAll());
    return error->isEmpty();
}
