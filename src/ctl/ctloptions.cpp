/*
 * Parses n7ctl's argument words into CtlOptions in a single pass. Each word is a global flag, an
 * option, the command, the datastore subcommand or an operand. Connection options are accepted
 * anywhere, but command options only after a command whose shape lists them. The first error ends
 * the loop and is the only one kept. Unless help was asked for, Check then validates operand
 * counts and cross-option rules against the command's shape.
 */
#include "ctl/ctloptions.h"

#include <functional>
#include <map>

#include "calib/logsample.h"
#include "ctl/ctldates.h"

namespace {

// What each command takes: its own options and how many operands.
struct CommandShape
{
    // Options this shape accepts besides the connection options; minOperands and maxOperands are
    // inclusive bounds.
    QStringList options;
    int minOperands;
    int maxOperands;
};

const std::map<QString, CommandShape>& Shapes()
{
    // Keyed by ShapeKey(): datastore shapes combine the command with its subcommand, e.g.
    // "datastore extract".
    static const std::map<QString, CommandShape> shapes{
        {"identify", {{}, 0, 0}},
        {"backup", {{"--full"}, 1, 1}},
        {"diff", {{}, 1, 2}},
        {"restore", {{"--only-changed", "--include-calibration", "--yes"}, 1, 1}},
        {"log", {{"--seconds", "--rate", "--signals"}, 1, 1}},
        {"datastore upload", {{}, 0, 0}},
        {"datastore verify", {{}, 1, 1}},
        {"datastore extract", {{"--from", "--to", "--from-date", "--to-date"}, 2, 2}},
        {"raw", {{}, 1, 1}},
    };
    return shapes;
}

const QStringList kRates{"60hz", "10hz", "1hz", "10s"};

// Reads the words one by one; each option that takes a value takes the next word.
class Parser
{
public:
    explicit Parser(const QStringList& args) : m_args(args) {}

    CtlParsed Run()
    {
        // Stops at the first error; words after it are never read.
        while (m_at < m_args.size() && m_parsed.error.isEmpty())
            Word(m_args.at(m_at++));
        // With --help the shape checks are skipped, so "n7ctl backup --help" parses without an
        // operand.
        if (m_parsed.error.isEmpty() && !m_parsed.options.help)
            Check();
        return m_parsed;
    }

private:
    CtlOptions& O() { return m_parsed.options; }

    void Fail(const QString& text)
    {
        if (m_parsed.error.isEmpty())
            m_parsed.error = text;
    }

    // Consumes the next word as the value whatever it looks like, so "--port --json" takes
    // "--json" as the port.
    std::optional<QString> Value(const QString& option)
    {
        if (m_at >= m_args.size()) {
            Fail(QStringLiteral("The option %1 needs a value.").arg(option));
            return {};
        }
        return m_args.at(m_at++);
    }

    // E.g. --address 40 fails the 0..31 range and --address x fails toLongLong; on failure nothing
    // is returned and the error is recorded.
    std::optional<long long> Number(const QString& option, long long lowest, long long highest)
    {
        const std::optional<QString> text = Value(option);
        if (!text)
            return {};
        bool ok = false;
        const long long number = text->toLongLong(&ok);
        if (!ok || number < lowest || number > highest) {
            Fail(QStringLiteral("The option %1 takes a whole number from %2 to %3, not \"%4\".")
                     .arg(option)
                     .arg(lowest)
                     .arg(highest)
                     .arg(*text));
            return {};
        }
        return number;
    }

    std::optional<double> Seconds(const QString& option)
    {
        const std::optional<QString> text = Value(option);
        if (!text)
            return {};
        bool ok = false;
        const double seconds = text->toDouble(&ok);
        // Accepts above 0 up to 86400 s, one day; "0", "-1" or "abc" fail.
        if (!ok || seconds <= 0 || seconds > 86400) {
            Fail(QStringLiteral("The option %1 takes a number of seconds above 0, not \"%2\".").arg(option, *text));
            return {};
        }
        return seconds;
    }

    void Word(const QString& word)
    {
        // Global flags are recognised in any position; -z clears the scrambling flag.
        if (word == "-h" || word == "--help")
            O().help = true;
        else if (word == "--json")
            O().json = true;
        else if (word == "-z")
            O().scrambled = false;
        else if (word.startsWith("-") && word.size() > 1)
            Option(word);
        else if (O().command.isEmpty())
            Command(word);
        else if (O().command == "datastore" && O().subcommand.isEmpty())
            O().subcommand = word;
        else
            O().operands << word;
    }

    void Command(const QString& word)
    {
        // The name is stored even when unknown; the failure ends the loop before any further word
        // is read.
        if (!CtlCommands().contains(word))
            Fail(QStringLiteral("Unknown command \"%1\". Run n7ctl --help for the commands.").arg(word));
        O().command = word;
    }

    void Option(const QString& word)
    {
        if (ConnectionOption(word))
            return;
        // Command options are rejected before any command, and for a shape key missing from the
        // table, such as datastore without a valid subcommand.
        if (O().command.isEmpty() || !Shapes().count(ShapeKey()) || !Shapes().at(ShapeKey()).options.contains(word)) {
            // With no command the message has an empty slot; replace squeezes the double space
            // this leaves.
            Fail(QStringLiteral("Unknown option %1. Run n7ctl %2 --help for the options.")
                     .arg(word, O().command.isEmpty() ? QString() : O().command)
                     .replace("  ", " "));
            return;
        }
        CommandOption(word);
    }

    bool ConnectionOption(const QString& word)
    {
        if (word == "--port") {
            if (auto value = Value(word))
                O().port = *value;
        } else if (word == "--tcp") {
            if (auto value = Value(word))
                HostAndPort(*value);
        } else if (word == "--baud") {
            if (auto value = Number(word, 1200, 115200))
                O().baud = int(*value);
        } else if (word == "--address") {
            if (auto value = Number(word, 0, 31))
                O().address = int(*value);
        } else if (word == "--timeout") {
            if (auto value = Seconds(word))
                O().timeoutSeconds = *value;
        } else if (word == "--passcode") {
            if (auto value = Number(word, 0, 999999))
                O().passcode = QString::number(*value);
        } else {
            return false;
        }
        return true;
    }

    void HostAndPort(const QString& text)
    {
        // The last colon splits host from port, so the host may contain colons; ":80" (colon at 0)
        // and "host" (no colon) both fail.
        const qsizetype colon = text.lastIndexOf(':');
        bool ok = false;
        const int port = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
        if (!ok || port < 1 || port > 65535) {
            Fail(QStringLiteral("The option --tcp takes HOST:PORT, not \"%1\".").arg(text));
            return;
        }
        O().tcpHost = text.left(colon);
        O().tcpPort = port;
    }

    void CommandOption(const QString& word)
    {
        if (word == "--full") {
            O().full = true;
        } else if (word == "--only-changed") {
            O().onlyChanged = true;
        } else if (word == "--include-calibration") {
            O().includeCalibration = true;
        } else if (word == "--yes") {
            O().yes = true;
        } else if (word == "--seconds") {
            // A failed --seconds leaves seconds empty, but the recorded error stops parsing, so
            // Check never runs.
            O().seconds = Seconds(word);
        } else if (word == "--rate") {
            if (auto value = Value(word)) {
                // Stored lower-cased, so "10HZ" is accepted as "10hz".
                O().rate = value->toLower();
                if (!kRates.contains(O().rate))
                    Fail(QStringLiteral("The option --rate takes 60hz, 10hz, 1hz or 10s, not \"%1\".").arg(*value));
            }
        } else if (word == "--signals") {
            if (auto value = Value(word))
                Signals(*value);
        } else if (word == "--from" || word == "--to") {
            // Record numbers may span the full unsigned 32-bit range before the cast to quint32.
            if (auto value = Number(word, 0, 4294967295LL))
                (word == "--from" ? O().fromNumber : O().toNumber) = quint32(*value);
        } else if (word == "--from-date" || word == "--to-date") {
            if (auto value = Value(word)) {
                // The date is only validated here; the raw text is stored even when it fails, and
                // --to-date is checked as a range end.
                if (!CtlDates::Parse(*value, word == "--to-date"))
                    Fail(QStringLiteral("The option %1 takes a date as YYYY-MM-DD, optionally with a time as "
                                        "YYYY-MM-DDThh:mm:ss, not \"%2\".")
                             .arg(word, *value));
                (word == "--from-date" ? O().fromDate : O().toDate) = *value;
            }
        }
    }

    void Signals(const QString& text)
    {
        // Empty parts are dropped, so "Net,,Zero" gives two names; each must match a signal name
        // past entry 0, ignoring case.
        const QStringList names = text.split(',', Qt::SkipEmptyParts);
        if (names.size() > LogSignals::kSeries)
            Fail(QStringLiteral("At most four signals can be logged beside the weight."));
        for (const QString& name : names) {
            bool known = false;
            for (int entry = 1; entry < LogSignals::kEntries; ++entry)
                known = known || LogSignals::Names().at(entry).compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                Fail(QStringLiteral("Unknown signal \"%1\". The signals are %2.")
                         .arg(name, LogSignals::Names().mid(1).join(", ")));
        }
        O().signalNames = names;
    }

    QString ShapeKey() const
    {
        // E.g. command datastore with subcommand verify gives "datastore verify"; any other
        // command is its own key.
        return m_parsed.options.command == "datastore" ? "datastore " + m_parsed.options.subcommand
                                                       : m_parsed.options.command;
    }

    void Check()
    {
        const CtlOptions& o = m_parsed.options;
        // Check returns at the first failing rule, so it produces at most one message.
        if (o.command.isEmpty())
            return Fail(QStringLiteral("No command given. Run n7ctl --help for the commands."));
        // A datastore without a known subcommand is reported here, before at() is called on a key
        // the table lacks.
        if (o.command == "datastore" && !Shapes().count(ShapeKey()))
            return Fail(QStringLiteral("The command datastore takes upload, verify or extract."));
        const CommandShape& shape = Shapes().at(ShapeKey());
        if (o.operands.size() < shape.minOperands)
            return Fail(QStringLiteral("Too few operands for %1. Run n7ctl %2 --help.").arg(ShapeKey(), o.command));
        if (o.operands.size() > shape.maxOperands)
            return Fail(QStringLiteral("Too many operands for %1: \"%2\". Run n7ctl %3 --help.")
                            .arg(ShapeKey(), o.operands.mid(shape.maxOperands).join(' '), o.command));
        // --port and --tcp are connection options, so this conflict is checked for every command.
        if (o.port && o.tcpHost)
            return Fail(QStringLiteral("Give either --port or --tcp, not both."));
        if (o.command == "log" && !o.seconds)
            return Fail(QStringLiteral("The command log needs --seconds N."));
        const bool byNumber = o.fromNumber || o.toNumber;
        const bool byDate = !o.fromDate.isEmpty() || !o.toDate.isEmpty();
        // Only extract accepts the number and date options, so this rule can only trigger for it.
        if (byNumber && byDate)
            return Fail(QStringLiteral("Select records either by number (--from, --to) or by date (--from-date, "
                                       "--to-date), not both."));
    }

    const QStringList& m_args;
    qsizetype m_at = 0;
    CtlParsed m_parsed;
};

} // namespace

const QStringList& CtlCommands()
{
    // The names Command accepts; option and operand rules are looked up separately through
    // ShapeKey.
    static const QStringList commands{"identify", "backup", "diff", "restore", "log", "datastore", "raw"};
    return commands;
}

CtlParsed ParseCtlArguments(const QStringList& args)
{
    return Parser(args).Run();
}
