// The bytes an instrument sends: cut into messages by the assembler (in chunks of the size the
// first byte picks, as the serial port hands them over), each message parsed, formatted back and
// its error text read.

#include <QByteArray>
#include <QString>

#include "fuzz/fuzztarget.h"
#include "link/comms.h"
#include "sim/siminstrument.h"

namespace {

void HandleMessage(const QString& message)
{
    FuzzCheck(!message.isEmpty() && message.size() <= MessageAssembler::kMaxLength,
              "a message within the length limit");
    Tcommsobj parsed;
    if (!parsed.Parse(message))
        return;
    // A parsed message formats to a text that parses to the same fields.
    Tcommsobj again;
    FuzzCheck(again.Parse(parsed.Format()), "a formatted message parses");
    FuzzCheck(again.Address == parsed.Address && again.Command == parsed.Command && again.Register == parsed.Register &&
                  again.ErrorFlag == parsed.ErrorFlag && again.DataText == parsed.DataText,
              "a formatted message parses to the same fields");
    (void)parsed.ErrorText();
    (void)parsed.HasErrorBits(0xFFFFFFFFu);
}

void Run(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const qsizetype chunk = 1 + (static_cast<unsigned char>(input[0]) % 64);
    qsizetype rawCharacters = 0;
    MessageAssembler assembler(HandleMessage);
    assembler.SetRawFrameHandler([&](const QString& raw) { rawCharacters += raw.size(); });
    for (qsizetype at = 1; at < input.size(); at += chunk)
        assembler.Feed(input.mid(at, chunk));
    FuzzCheck(assembler.Pending().size() <= MessageAssembler::kMaxLength, "the pending message within the limit");
    FuzzCheck(rawCharacters <= input.size(), "no raw character handed on twice");
}

// Replies of the simulated instrument, framed as it frames them, and one line ending in LF.
std::vector<QByteArray> Seeds()
{
    SimInstrument sim;
    std::vector<QByteArray> seeds;
    for (const char* request : {"20110000:", "20110001:", "20150011:0000", "20050100:", "20120100:12"}) {
        const std::optional<QString> reply = sim.HandleMessage(QString::fromLatin1(request));
        if (reply)
            seeds.push_back('\x08' + FrameMessage(*reply, true) + FrameMessage(*reply, false));
    }
    seeds.push_back("\x01"
                    "00110000:0001\n"
                    "\x01"
                    "40110000:0004\n");
    return seeds;
}

} // namespace

N7_FUZZ_TARGET(comms, Run, Seeds)
