// n7ctl --help and n7ctl COMMAND --help.

#include "ctl/ctloptions.h"

namespace {

// The general help, returned for --help without a command or for any name CtlHelp does not know.
// Its --address range matches the parser's 0 to 31 check. The parser also bounds --baud to
// 1200..115200, --passcode to 0..999999 and --timeout to above 0 and at most 86400 seconds, which
// this text does not state.
const QString kUsage =
    QStringLiteral("Usage: n7ctl [OPTIONS] COMMAND [COMMAND OPTIONS] [OPERANDS]\n"
                   "Headless jobs on an N7 instrument over a serial port or TCP, on the same files as n7viewer.\n"
                   "\n"
                   "Options (defaults from n7viewer's config.ini):\n"
                   "  --port PATH       the serial port, e.g. /dev/ttyUSB0\n"
                   "  --tcp HOST:PORT   a TCP connection instead of the serial port\n"
                   "  --baud N          the serial port's baud rate\n"
                   "  --address N       the unit address, 0 to 31 (0: whichever answers)\n"
                   "  --timeout S       the reply time-out in seconds\n"
                   "  --passcode N      the passcode when the instrument asks for one; without it the passcode\n"
                   "                    is read from the terminal without echo\n"
                   "  --json            one JSON object on standard output instead of plain text\n"
                   "  -z                data store files without the scrambling\n"
                   "  -h, --help        this help; n7ctl COMMAND --help for one command\n"
                   "\n"
                   "Commands:\n"
                   "  identify                       serial number, name, version, region, passcode state\n"
                   "  backup FILE.RIS [--full]       save the instrument's settings as a settings file\n"
                   "  diff FILE.RIS [B.RIS]          differences between a file and the instrument, or two files\n"
                   "  restore FILE.RIS               write a settings file to the instrument\n"
                   "  log --seconds N OUT.CSV        log the weight and up to four signals\n"
                   "  datastore upload|verify|extract   the data store: upload, check and extract records\n"
                   "  raw LINE                       send one register line and print the reply\n"
                   "  find [--broadcast ADDR]        list the instruments that answer on the network\n"
                   "\n"
                   "Exit codes: 0 done, 1 instrument or file error, 2 usage, 3 differences found.\n");

// Help for identify, which takes no operands and no options of its own.
const QString kIdentify =
    QStringLiteral("Usage: n7ctl [OPTIONS] identify\n"
                   "Prints the instrument's serial number, name, software version and region, and which passcode\n"
                   "levels are open.\n");

// Help for backup; --full is its only option and it takes exactly one operand, as the parser's
// command shape requires.
const QString kBackup =
    QStringLiteral("Usage: n7ctl [OPTIONS] backup FILE.RIS [--full]\n"
                   "Reads the whole safe setup menu (with --full the full setup menu and the calibration record)\n"
                   "and writes it to FILE.RIS exactly as n7viewer's File > Save does. The file is replaced only\n"
                   "when the new one is complete.\n"
                   "  --full    the full setup menu (asks for the full setup passcode)\n");

// Help for diff: one operand compares with the instrument and two compare files; the parser
// accepts one or two operands.
const QString kDiff =
    QStringLiteral("Usage: n7ctl [OPTIONS] diff FILE.RIS\n"
                   "       n7ctl diff A.RIS B.RIS\n"
                   "Compares the settings of FILE.RIS with the instrument's present values, or two settings\n"
                   "files without an instrument. One line per differing item: its menu path, its register and\n"
                   "both values. Exit code 0 when equal, 3 when different.\n");

// Help for restore; the three flags listed are exactly those the parser accepts for this command.
const QString kRestore =
    QStringLiteral("Usage: n7ctl [OPTIONS] restore FILE.RIS [--only-changed] [--include-calibration] [--yes]\n"
                   "Writes the settings of FILE.RIS to the instrument, with the questions of n7viewer's\n"
                   "File > Open asked on the terminal.\n"
                   "  --only-changed          write only the values that differ from the instrument's\n"
                   "  --include-calibration   write the calibration record too, when the file has one\n"
                   "  --yes                   answer every question with yes\n");

// Help for log. The parser's final check requires --seconds. An unknown --rate is rejected at
// parse time, and an absent one falls back to index 0, 60hz, when the setup is built. The
// --signals list is split on commas with empty parts dropped, and names compare without regard to
// case.
const QString kLog =
    QStringLiteral("Usage: n7ctl [OPTIONS] log --seconds N [--rate 60hz|10hz|1hz|10s] [--signals A,B,C,D] OUT.CSV\n"
                   "Logs the weight for N seconds into OUT.CSV, as the Log page saves it.\n"
                   "  --seconds N     how long to log\n"
                   "  --rate R        60hz (every sample, the default), 10hz, 1hz or 10s\n"
                   "  --signals LIST  up to four of CofZ, Zero, Motion, Net, IN1 to IN8, OUT1 to OUT8\n");

// Help for the datastore subcommands, each a separate parser shape: upload takes no operand,
// verify one, extract two (the store file and the CSV). Number and date selection may not be
// mixed, and dates are read by CtlDates::Parse, which also accepts a space in place of the T.
const QString kDataStore =
    QStringLiteral("Usage: n7ctl [OPTIONS] datastore upload\n"
                   "       n7ctl [-z] datastore verify FILE\n"
                   "       n7ctl [-z] datastore extract FILE [--from N --to N | --from-date D --to-date D] OUT.CSV\n"
                   "upload    copies the instrument's new records into its data store file in n7viewer's data folder\n"
                   "verify    checks a data store file; exit code 3 when records or the file carry tamper flags\n"
                   "extract   writes the records to OUT.CSV as the Data Store page extracts them: all, those\n"
                   "          from record number N to N, or from date D to date D (YYYY-MM-DD, or\n"
                   "          YYYY-MM-DDThh:mm:ss)\n");

// Help for raw, which takes exactly one operand, the line to send.
const QString kRaw =
    QStringLiteral("Usage: n7ctl [OPTIONS] raw LINE\n"
                   "Sends LINE (e.g. 20110005:) framed with its CRC and prints the reply. Exit code 1 when the\n"
                   "instrument does not answer or answers with an error.\n");

// Help for find. The ADDR[:PORT] text goes to the finder whole as its single target, and the 2 s
// default matches kDefaultWaitSeconds in the find command.
const QString kFind =
    QStringLiteral("Usage: n7ctl [OPTIONS] find [--broadcast ADDR[:PORT]] [--seconds S]\n"
                   "Asks the instruments on the network to answer and lists each one that does: its address,\n"
                   "class, name, serial number, software version, custom identifier, MAC address, TCP port and\n"
                   "host name. Needs no serial port.\n"
                   "  --broadcast ADDR   where the query goes (a broadcast address, an address or a host name,\n"
                   "                     and the port instruments listen on, 2244 unless given); without it\n"
                   "                     the query goes to the broadcast address of every network interface\n"
                   "  --seconds S        how long to wait for answers (2 unless given)\n");

} // namespace

// Maps a command name to its help by exact, case-sensitive comparison; any other text, an empty
// one included, yields the general usage.
QString CtlHelp(const QString& command)
{
    if (command == "identify")
        return kIdentify;
    if (command == "backup")
        return kBackup;
    if (command == "diff")
        return kDiff;
    if (command == "restore")
        return kRestore;
    if (command == "log")
        return kLog;
    if (command == "datastore")
        return kDataStore;
    if (command == "raw")
        return kRaw;
    if (command == "find")
        return kFind;
    return kUsage;
}
