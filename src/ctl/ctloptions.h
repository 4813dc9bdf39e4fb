#pragma once
// n7ctl's command line: the connection options, the command and its own options and operands.
// Parsing only reads the words; it never touches a port or a file.

#include <optional>

#include <QString>
#include <QStringList>

// Exit codes of n7ctl.
namespace CtlExit {
inline constexpr int Done = 0;
inline constexpr int Failed = 1;      // the instrument or a file failed; a message said why
inline constexpr int Usage = 2;       // the command line was wrong
inline constexpr int Differences = 3; // diff found differences; verify found flagged records
} // namespace CtlExit

struct CtlOptions
{
    // Connection: each overrides n7viewer's config.ini.
    std::optional<QString> port;
    std::optional<QString> tcpHost;
    std::optional<int> tcpPort;
    std::optional<int> baud;
    std::optional<int> address;
    std::optional<double> timeoutSeconds;
    std::optional<QString> passcode;
    bool json = false;
    bool scrambled = true; // "-z": data store files without the scrambling
    bool help = false;

    QString command;      // "identify", "backup", ... ; empty: none given
    QString subcommand;   // datastore's "upload", "verify" or "extract"
    QStringList operands; // files, the raw line

    // Command options.
    bool full = false;
    bool onlyChanged = false;
    bool includeCalibration = false;
    bool yes = false;
    std::optional<double> seconds;
    QString rate = QStringLiteral("60hz");
    QStringList signalNames;
    std::optional<quint32> fromNumber;
    std::optional<quint32> toNumber;
    QString fromDate; // as typed: YYYY-MM-DD, optionally with "T" or " " and hh:mm:ss
    QString toDate;
    QString broadcast;           // find: where the query goes; empty: every interface's broadcast
    std::optional<int> findPort; // find: the port instruments listen on
};

struct CtlParsed
{
    CtlOptions options;
    QString error; // a usage error: the sentence for the user; empty when the line is good
};

// `args` without the program's own name.
CtlParsed ParseCtlArguments(const QStringList& args);

// The help of the whole program, or of one command ("datastore" covers its three).
QString CtlHelp(const QString& command = {});

// The commands n7ctl knows, in the order the help lists them.
const QStringList& CtlCommands();
