/*
 * Turns the program's argument list into a CommandLineOptions and supplies the fixed help text.
 * Parsing starts from the struct's defaults, and each recognised switch changes one field.
 * Arguments are read left to right, so a later "-m" overrides an earlier one. The boolean switches
 * only ever set their field one way, so repeating them changes nothing.
 */
#include "app/commandline.h"

#include "link/texthelpers.h"

CommandLineOptions ParseCommandLine(const QStringList& args)
{
    CommandLineOptions options;
    // Starts at 1 to skip the program's own name, so an empty or one-element list leaves every
    // default in place.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("-d")) {
            options.DebugMode = true;
        } else if (arg == QLatin1String("-z")) {
            options.ScrambleRecords = false;
        } else if (arg == QLatin1String("--find")) {
            options.FindDevices = true;
        } else if (arg == QLatin1String("--help")) {
            options.Help = true;
        } else if (arg == QLatin1String("--check-files")) {
            options.CheckFiles = true;
        } else if (arg == QLatin1String("-m") && i + 1 < args.size()) {
            options.MaxDataStoreFileSize = LeadingDecimal(args.at(++i)); // "12abc" gives 12, "abc" 0
        }
    }
    return options;
}

QString CommandLineHelp()
{
    return QStringLiteral("Usage: n7viewer [-d] [-m BYTES] [-z] [--find] [--check-files] [--help]\n"
                          "Companion program for N7 weighing indicators.\n"
                          "\n"
                          "  -d             show the debug window with the data store's trace\n"
                          "  -m BYTES       largest data store file an upload writes (default 500000000)\n"
                          "  -z             store data store records without scrambling\n"
                          "  --find         open the device finder at start\n"
                          "  --check-files  print where the program's files are, and whether each is there; end with\n"
                          "                 0 when all are, 1 otherwise\n"
                          "  --help         print this text and end\n");
}
