#pragma once
// The program's command-line switches.

#include <QStringList>
#include <QtGlobal>

struct CommandLineOptions
{
    bool DebugMode = false;                  // "-d": show the debug window with the data store's trace
    qint64 MaxDataStoreFileSize = 500000000; // "-m <bytes>"
    bool ScrambleRecords = true;             // "-z" stores data store records unscrambled
    bool FindDevices = false;                // "--find": open the device finder at start
    bool Help = false;                       // "--help": print the switches and end
    bool CheckFiles = false;                 // "--check-files": say where the files are and end
};

// `args` as the program received them: the first is the program itself. Switches are exact and
// case-sensitive, others are ignored, and a repeated switch acts again.
CommandLineOptions ParseCommandLine(const QStringList& args);

// What "--help" prints; the manual page says the same.
QString CommandLineHelp();
