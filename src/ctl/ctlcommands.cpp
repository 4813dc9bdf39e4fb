// The commands' dispatch, and the two that only talk to the link: identify and raw.

#include "ctl/ctlcommands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

#include "ctl/ctloutput.h"
#include "ctl/ctlprompts.h"
#include "link/comms.h"
#include "link/protocol.h"

TCtlCommands::TCtlCommands(const CtlOptions& options, const TCtlConnection& connection, const QString& dataDir,
                           TCtlOutput& output, TCtlPrompts& prompts)
    : m_options(options), m_connection(connection), m_dataDir(dataDir), m_output(output), m_prompts(prompts)
{
    // The prompts answer passcode requests and yes/no questions from the command line's options
    // rather than by asking.
    m_prompts.passcode = options.passcode;
    m_prompts.answerYes = options.yes;
}

TCtlCommands::~TCtlCommands() = default;

int TCtlCommands::Run()
{
    const QString& command = m_options.command;
    // These commands work on files alone and run before any connection is made. "diff" with two
    // operands compares two files, while "diff" with other operands falls through to Diff on the
    // instrument.
    if (command == "diff" && m_options.operands.size() == 2)
        return DiffFiles();
    if (command == "datastore" && m_options.subcommand == "verify")
        return DataStoreVerify();
    if (command == "datastore" && m_options.subcommand == "extract")
        return DataStoreExtract();
    if (command == "find")
        return Find();
    // Every command below needs the instrument; a failed connection has already told the user why.
    if (!Connect())
        return CtlExit::Failed;
    if (command == "identify")
        return Identify();
    if (command == "raw")
        return Raw();
    if (command == "backup")
        return Backup();
    if (command == "diff")
        return Diff();
    if (command == "restore")
        return Restore();
    if (command == "log")
        return Log();
    if (command == "datastore")
        return DataStoreUpload();
    // A command that matches none of these is reported as a usage error, but only after
    // connecting.
    return CtlExit::Usage;
}

bool TCtlCommands::Connect()
{
    // A new instrument is made for each Connect, and any earlier one is released.
    m_instrument = std::make_unique<TCtlInstrument>(m_prompts);
    if (!m_instrument->Connect(m_connection))
        return false;
    if (m_options.command == "raw")
        return true; // a raw line goes to whatever listens
    // Raw skips this check, so it works with a device that CheckInstrument would refuse.
    return m_instrument->session.CheckInstrument();
}

// ---------------------------------------------------------------- identify

int TCtlCommands::Identify()
{
    const TDevice& device = m_instrument->device;
    TLinkEngine& link = m_instrument->link;
    m_output.Line(m_output.Tr(QStringLiteral("Serial number: %1")).arg(device.SerialNumber()));
    m_output.Line(m_output.Tr(QStringLiteral("Instrument name: %1")).arg(device.InstrumentName()));
    m_output.Line(m_output.Tr(QStringLiteral("Software version: %1")).arg(device.SoftwareVersion()));
    m_output.Line(m_output.Tr(QStringLiteral("Region: %1")).arg(device.Register00E1Text()));
    // Besides the text lines, each value is set under a key for the structured output.
    m_output.Set("serial", device.SerialNumber());
    m_output.Set("name", device.InstrumentName());
    m_output.Set("version", device.SoftwareVersion());
    m_output.Set("region", device.Register00E1Text());

    const struct
    {
        const char* key;
        int levelRegister;
        QString caption;
    } levels[] = {
        {"clock", Register::ClockLevel, QStringLiteral("Date and time level: %1")},
        {"safe", Register::SafeLevel, QStringLiteral("Safe setup level: %1")},
        {"full", Register::FullLevel, QStringLiteral("Full setup level: %1")},
    };
    QJsonObject passcodes;
    for (const auto& level : levels) {
        // The request's result is taken as whether the level is open. ReplyAnswered then separates
        // a refusal, which means "locked", from no reply at all, which fails the command.
        const bool open = link.SendRegisterRequest(Command::Read, level.levelRegister, {}, TRequestFlag::WaitForReply);
        if (!link.ReplyAnswered()) {
            m_prompts.Message(TPromptKind::Error, kNoReply);
            return CtlExit::Failed;
        }
        const QString state = open ? QStringLiteral("open") : QStringLiteral("locked");
        passcodes.insert(QString::fromLatin1(level.key), state);
        m_output.Line(m_output.Tr(level.caption)
                          .arg(m_output.Tr(open ? QStringLiteral("open, no passcode needed")
                                                : QStringLiteral("locked by a passcode"))));
    }
    m_output.Set("passcode", passcodes);
    return CtlExit::Done;
}

// ---------------------------------------------------------------- raw

int TCtlCommands::Raw()
{
    TLinkEngine& link = m_instrument->link;
    QString reply;
    // Only the first line received after the send is kept; later lines are ignored.
    const auto connection = QObject::connect(&link, &TLinkEngine::LineReceived, [&](const QString& line) {
        if (reply.isEmpty())
            reply = line;
    });
    link.SendLine(m_options.operands.first(), true);
    // The wait is the link's reply timeout, in ticks times the milliseconds per tick. The qint64
    // cast keeps the product from overflowing an int.
    const QDeadlineTimer deadline(qint64(link.ReplyTimeoutTicks()) * link.TickMs());
    QTimer wake;
    // The timer wakes the event loop every 10 ms, so WaitForMoreEvents returns and the deadline is
    // checked even when nothing arrives.
    wake.start(10);
    while (reply.isEmpty() && link.IsConnected() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Disconnected before returning, because the lambda captures the local `reply` by reference.
    QObject::disconnect(connection);
    if (reply.isEmpty()) {
        m_prompts.Message(TPromptKind::Error, kNoReply);
        return CtlExit::Failed;
    }
    m_output.Line(reply);
    m_output.Set("reply", reply);
    Tcommsobj message;
    // A reply that parses and carries the error flag fails the command, with its error text set in
    // the output. A reply that does not parse counts as done.
    if (message.Parse(reply) && message.ErrorFlag) {
        m_output.Set("error", message.ErrorText());
        link.ShowRegisterError(message);
        return CtlExit::Failed;
    }
    return CtlExit::Done;
}
