#include "app/commandline.h"

#include "link/texthelpers.h"

CommandLineOptions ParseCommandLine(const QStringList& args)
{
    CommandLineOptions options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("-d")) {
            options.DebugMode = true;
        } else if (arg == QLatin1String("-z")) {
            options.ScrambleRecords = false;
        } else if (arg == QLatin1String("--find")) {
            options.FindDevices = true;
        } else if (arg == QLatin1String("-m") && i + 1 < args.size()) {
            options.MaxDataStoreFileSize = LeadingDecimal(args.at(++i)); // "12abc" gives 12, "abc" 0
        }
    }
    return options;
}
