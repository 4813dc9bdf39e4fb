// Writes a whole-menu settings file to n7sim over a pseudo-terminal at 9600 baud with the wire's
// speed emulated, through the same path as "Send" in "Settings to Send": the file's lines to send
// handed to the traffic window's sender, which sends each line once the previous one is answered
// while the link hands it every reply (poll mode BulkWrite), then the lock and the save.
//
// The file is the simulator's own full setup menu, read whole at the full level and saved with
// its calibration record and products, then read back as the program reads an opened file.
//
// Prints the figures of the transfer and, as its last line:
//   RESULT lines=<register lines sent> ratio=<time / wire time of those lines and their replies>

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench/simlink.h"
#include "device/device.h"
#include "device/menutree.h"
#include "device/session.h"
#include "device/settingsfile.h"
#include "device/settingsloader.h"
#include "device/settingspreview.h"
#include "device/settingswriter.h"
#include "link/IOIface.h"
#include "link/linkengine.h"
#include "link/protocol.h"
#include "link/trafficsender.h"
#include "tests/common/scriptedprompts.h"
#include "tests/common/simprocess.h"

namespace {

constexpr int kBaud = 9600;
constexpr int kBitsPerByte = 10;
const QString kFullPasscode = QStringLiteral("1234"); // the simulator's delivered full passcode

// The user of the transfer: the traffic window is timed, and the bytes on the wire counted while it runs.
class TimedPrompts : public ScriptedPrompts
{
public:
    void Watch(TLinkEngine& link)
    {
        QObject::connect(&link, &TLinkEngine::LineSent, [this](const QString& sent) {
            if (m_inTransfer)
                bytesSent += sent.size();
        });
        QObject::connect(&link, &TLinkEngine::TraceFlushed, [this](const QString& received) {
            if (m_inTransfer)
                bytesReceived += received.size();
        });
    }
    bool TrafficDialog(TTrafficSender& sender, const QString& caption = {}) override
    {
        lines = static_cast<int>(sender.Lines().size());
        m_inTransfer = true;
        QElapsedTimer timer;
        timer.start();
        allSent = ScriptedPrompts::TrafficDialog(sender, caption);
        seconds = timer.nsecsElapsed() / 1e9;
        m_inTransfer = false;
        return allSent;
    }
    double WireSeconds() const { return double(bytesSent + bytesReceived) * kBitsPerByte / kBaud; }

    int lines = 0;
    bool allSent = false;
    double seconds = 0;
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;

private:
    bool m_inTransfer = false;
};

// The simulator's full setup menu, read whole at the full level, as a settings file read back;
// the lines "Send" writes with the calibration included. Empty when the menu could not be read.
QStringList LinesOfTheWholeMenu(TInstrumentSession& session, TDevice& device, TMenuTree& tree, const QString& path)
{
    if (!session.CheckAccess(TAccessLevel::Full))
        return {};
    device.SetFullAccess(true);
    if (!device.BuildMenuRoot(tree, Register::SetupMenu, true, TInstrumentSession::kFullSetupRoot))
        return {};
    device.ReadCalibrationInfo();
    if (!SettingsWriter::Save(path, tree, device.CalibrationRecord()).isEmpty())
        return {};
    QString error;
    std::optional<TSettingsFile> file = TSettingsFile::Load(path, error);
    if (!file)
        return {};
    TSettingsPreview preview;
    preview.Load(std::move(*file));
    return preview.LinesToSend(true);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TimedPrompts prompts; // nothing but the passcode may be asked
    prompts.passcodes = {kFullPasscode};
    TLinkEngine link(prompts);
    prompts.Watch(link);
    QTemporaryDir folder;
    SimProcess sim;
    if (!ConnectToN7sim("bench_settings_transfer", folder, sim, link, kBaud))
        return 1;
    TDevice device;
    device.SetOnExchange([&](const QString& request) { return link.TransactMessage(request); });
    TMenuTree tree;
    TInstrumentSession session(link, device, tree, prompts);
    const QStringList lines = LinesOfTheWholeMenu(session, device, tree, folder.filePath(QStringLiteral("n7.RIS")));
    if (lines.isEmpty()) {
        std::fprintf(stderr, "bench_settings_transfer: the menu could not be read and saved\n");
        return 1;
    }

    TSettingsLoader loader(link, device, tree, session, prompts);
    const bool written = loader.WriteLines(lines);
    for (const QString& shown : prompts.texts())
        std::fprintf(stderr, "shown to the user: %s\n", qPrintable(shown));
    link.Disconnect();
    sim.Stop();
    if (!written || !prompts.allSent) {
        std::fprintf(stderr, "bench_settings_transfer: the transfer did not end with every line answered\n");
        return 1;
    }
    const double wire = prompts.WireSeconds();
    std::printf("lines %d, bytes sent %lld, received %lld, time %.3f s, wire time %.3f s, beyond the wire %.2f ms "
                "per line\n",
                prompts.lines, prompts.bytesSent, prompts.bytesReceived, prompts.seconds, wire,
                (prompts.seconds - wire) * 1000 / prompts.lines);
    std::printf("RESULT lines=%d ratio=%.3f\n", prompts.lines, prompts.seconds / wire);
    return 0;
}
