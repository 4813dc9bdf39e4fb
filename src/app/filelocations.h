#pragma once
// Where the program's files live, decided in one place.
//
// A program in a folder of its own (the build folder, a portable copy) keeps everything beside
// itself. An installed program finds the files it ships (panel picture, pixel maps, language and
// token files, the default config.ini) in ../share/n7viewer, and keeps config.ini and everything it
// writes (the data store folder, the as-found backups, the log recovery file) in the user's folders.

#include <QString>

class TFileLocations
{
public:
    // Everything beside the program in `programDir`.
    static TFileLocations Beside(const QString& programDir);
    // The locations of the program in `programDir`: installed when its shipped files lie in
    // ../share/n7viewer and no config.ini lies beside it, or its folder may not be written.
    // The user's folders are then `userConfigDir` and `userDataDir`.
    static TFileLocations ForProgram(const QString& programDir, const QString& userConfigDir,
                                     const QString& userDataDir);
    // The same with the user's folders from the system: n7viewer in its configuration and its data
    // folders (~/.config/n7viewer and ~/.local/share/n7viewer on Linux).
    static TFileLocations ForProgram(const QString& programDir);

    bool Installed() const { return m_installed; }
    // Each with a trailing "/".
    QString ConfigDir() const { return m_configDir; } // config.ini, with the language choice in it
    QString DataDir() const { return m_dataDir; }     // what the program writes besides config.ini
    QString SharedDir() const { return m_sharedDir; } // the read-only files the program ships
    QString ConfigFile() const;

    // An installed program makes the user's folders and, at its first start, copies the shipped
    // config.ini into them; a config.ini the user has is never replaced. True when there is
    // nothing to do; false with the reason when a folder or the copy could not be made.
    bool PrepareUserFolders(QString* error) const;

private:
    bool m_installed = false;
    QString m_configDir;
    QString m_dataDir;
    QString m_sharedDir;
};
