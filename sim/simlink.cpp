/*
 * Sits between a byte stream and SimInstrument, modelling wire timing at the current baud together
 * with injected faults. Received bytes are queued with their time and released one by one in
 * Advance as their arrival time passes. Each byte goes to the frame assembler, and outside a frame
 * a ';' also triggers a try as a raw command. Complete messages pass through OnMessage, which
 * handles baud changes itself, may refuse a request with fault error bits, and otherwise asks the
 * instrument. Replies are queued with a ready time and leave byte by byte in TakeOutput. Once the
 * close point is reached, bytes are ignored and Closed reports true when the output has drained.
 */
#include "sim/simlink.h"

#include <QRegularExpression>

#include "sim/siminstrument.h"

namespace {

constexpr int kPortRegister = 0x0078; // execute with the new baud in hexadecimal
constexpr int kKeepAliveRegister = 0x0005;
constexpr qint64 kNsPerMs = 1'000'000;

bool IsSupportedBaud(quint32 baud)
{
    switch (baud) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
        return true;
    default:
        return false;
    }
}

} // namespace

// The assembler's callback reads m_lastWasFramed and m_currentNs, which ProcessByte sets before
// each Feed, so a framed message is answered framed and at its byte's time. A closeAfter of 0
// means no fixed close, and a random close can set one later.
SimLink::SimLink(SimInstrument& instrument, const SimLinkOptions& options)
    : m_instrument(instrument), m_options(options), m_baud(options.baud), m_faultRandom(options.seed ^ 0x9E3779B9u),
      m_assembler([this](const QString& text) { OnMessage(text, m_lastWasFramed, m_currentNs); }),
      m_closeAt(options.faults.closeAfter)
{
}

qint64 SimLink::ByteTimeNs() const
{
    // With wire delay off, bytes arrive and leave at once.
    return m_options.wireDelay ? ByteTimeNs(m_baud) : 0;
}

void SimLink::Receive(const QByteArray& bytes, qint64 nowNs)
{
    if (m_options.faults.silent)
        return; // the instrument hears nothing and says nothing
    for (const char c : bytes)
        m_rx.push_back({c, nowNs});
    Advance(nowNs);
}

qint64 SimLink::NextRxArrivalNs() const
{
    if (m_rx.empty())
        return -1;
    // A byte arrives one byte time after the later of two moments: when it was received and when
    // the previous byte finished. So two bytes received together arrive one and two byte times
    // later.
    return qMax(m_rxFreeNs, m_rx.front().receivedNs) + ByteTimeNs();
}

void SimLink::Advance(qint64 nowNs)
{
    // Each byte's arrival is worked out when it is taken, at the baud of that moment, so a baud
    // change applies to the bytes behind it.
    for (qint64 arrival = NextRxArrivalNs(); arrival >= 0 && arrival <= nowNs; arrival = NextRxArrivalNs()) {
        const char c = m_rx.front().byte;
        m_rx.pop_front();
        m_rxFreeNs = arrival;
        ProcessByte(c, arrival);
    }
    // The instrument advances even when no byte is due, so session time-outs still happen on an
    // idle link.
    m_instrument.Advance(nowNs / kNsPerMs);
}

void SimLink::ProcessByte(char c, qint64 atNs)
{
    if (m_closeAt > 0 && m_requests >= m_closeAt)
        return; // the port is closing
    m_currentNs = atNs;
    // The instrument is advanced to each byte's own arrival time before the byte is handled.
    m_instrument.Advance(atNs / kNsPerMs);

    const QString pending = m_assembler.Pending();
    // The CRC is checked before EOT is fed, because feeding EOT hands the message on to OnMessage.
    // Only a non-empty pending text is checked.
    if (c == kEot && !pending.isEmpty() && !CheckCrcSuffix(pending)) {
        m_assembler.Feed(c); // drops the damaged frame
        m_inFrame = false;
        OnBadCrc(pending, atNs);
        return;
    }
    m_lastWasFramed = c == kEot;
    if (c == kSoh || c == kStx)
        m_inFrame = true;
    else if (c == kEot || c == '\n')
        m_inFrame = false;
    m_assembler.Feed(c);
    // A ';' inside a frame is data. Outside a frame, each ';' tries the pending text as a raw
    // command, and text that does not match stays in the assembler.
    if (c == ';' && !m_inFrame)
        TryRawCommand(atNs);
}

bool SimLink::TryRawCommand(qint64 atNs)
{
    // A raw text: optional leading ';', the eight header digits, optional ":data", the final ';'.
    static const QRegularExpression kRaw(QStringLiteral("^;?([0-9A-Fa-f]{8})(:[^;]*)?;$"));
    const QRegularExpressionMatch match = kRaw.match(m_assembler.Pending());
    if (!match.hasMatch())
        return false;
    m_assembler.Clear();
    // A header with no ":data" part gets a bare ':' appended.
    const QString text = match.captured(1) + (match.captured(2).isEmpty() ? QStringLiteral(":") : match.captured(2));
    Tcommsobj request;
    request.Parse(text);
    // The idle keep-alive is only counted, so it can bring a close point nearer. It gets no reply
    // and draws no faults.
    if (request.Command == SimCommand::Read && request.Register == kKeepAliveRegister && request.DataText.isEmpty() &&
        match.captured(2).isEmpty()) {
        ++m_requests; // the idle keep-alive only keeps the link in use
        return true;
    }
    OnMessage(text, false, atNs);
    return true;
}

void SimLink::OnMessage(const QString& text, bool framed, qint64 atNs)
{
    ++m_requests;
    // A random close is drawn only while no close point is set. It is set to this request's count,
    // so later bytes are ignored in ProcessByte.
    if (m_closeAt == 0 && Chance(m_options.faults.closeRate))
        m_closeAt = m_requests; // this request is still answered
    Tcommsobj request;
    const bool parsed = request.Parse(text);
    // Port commands are handled before any fault refusal, so a baud change is never refused by a
    // fault.
    if (parsed && HandlePortCommand(request, framed, atNs))
        return;

    const auto refused =
        parsed ? m_options.faults.errorRegisters.find(request.Register) : m_options.faults.errorRegisters.end();
    // The random refusal is drawn for every parsed request, including one already refused by
    // register. When both apply, the random error bits are used.
    const bool refusedAtRandom = parsed && Chance(m_options.faults.errorRate);
    if (refused != m_options.faults.errorRegisters.end() || refusedAtRandom) {
        Tcommsobj reply = request;
        SimInstrument::SetError(reply, refusedAtRandom ? m_options.faults.errorBits : refused->second);
        Reply(reply.Format(), framed, atNs);
        return;
    }
    // A text that does not parse still goes to the instrument, which gives it no answer.
    if (const std::optional<QString> reply = m_instrument.HandleMessage(text))
        Reply(*reply, framed, atNs);
}

bool SimLink::HandlePortCommand(const Tcommsobj& request, bool framed, qint64 atNs)
{
    if (request.Register != kPortRegister || request.Command != SimCommand::Execute)
        return false;
    // An unsupported baud is refused only on a framed request. Either way the message is consumed
    // here.
    const quint32 baud = request.DataValue;
    if (!IsSupportedBaud(baud)) {
        if (framed) {
            Tcommsobj reply = request;
            SimInstrument::SetError(reply, SimError::IllegalValue);
            Reply(reply.Format(), true, atNs);
        }
        return true;
    }
    // A framed change is confirmed at the old speed; the raw one of the optical link is not answered.
    if (framed) {
        Tcommsobj reply = request;
        Reply(reply.Format(), true, atNs);
    }
    // The confirmation's byte time was fixed when Reply queued it, so it still leaves at the old
    // speed after the baud changes here.
    m_baud = static_cast<int>(baud);
    return true;
}

void SimLink::OnBadCrc(const QString& textWithCrc, qint64 atNs)
{
    ++m_requests;
    // The header is usually intact even when the CRC is not: answer for the register it names.
    Tcommsobj request;
    // The header is first tried without the last four characters, then as the whole text.
    if (!request.Parse(textWithCrc.left(textWithCrc.size() - 4)) && !request.Parse(textWithCrc))
        return; // not even a header: noise, not a request
    Tcommsobj reply = request;
    SimInstrument::SetError(reply, SimError::CrcRequired);
    Reply(reply.Format(), true, atNs);
}

void SimLink::Reply(QString text, bool framed, qint64 atNs)
{
    const SimFaults& faults = m_options.faults;
    if (Chance(faults.dropRate))
        return;
    QByteArray bytes;
    if (Chance(faults.garbageRate)) {
        bytes = Garbage();
    } else {
        if (Chance(faults.wrongRegisterRate)) {
            Tcommsobj reply;
            reply.Parse(text);
            // The offset runs from 1 to 0xFFFE, so after masking to 16 bits the register is never
            // the original one.
            reply.Register = (reply.Register + 1 + static_cast<int>(m_faultRandom.bounded(0xFFFE))) & 0xFFFF;
            text = reply.Format();
        }
        bytes = framed ? FrameMessage(text, true) : text.toLatin1() + "\r\n";
        if (framed && Chance(faults.badCrcRate))
            bytes[bytes.size() - 2] = bytes.at(bytes.size() - 2) == '0' ? '1' : '0'; // last CRC digit
    }
    // A rate of 1 or more delays without a draw, so the fault count is raised by hand; below 1,
    // Chance counts it.
    const bool delayed = faults.delayMs > 0 && (faults.delayRate >= 1 || Chance(faults.delayRate));
    if (delayed && faults.delayRate >= 1)
        ++m_faultsInjected; // Chance counts those drawn
    // The byte time is captured now, so a later baud change does not affect replies already
    // queued.
    m_tx.push_back({bytes, atNs + (delayed ? faults.delayMs * kNsPerMs : 0), ByteTimeNs()});
}

bool SimLink::Chance(double rate)
{
    // A zero rate draws nothing, so a disabled fault uses no random numbers.
    const bool hit = rate > 0 && m_faultRandom.generateDouble() < rate;
    m_faultsInjected += hit ? 1 : 0;
    return hit;
}

QByteArray SimLink::Garbage()
{
    QByteArray bytes;
    // Produces 4 to 40 printable ASCII characters (0x20..0x7E), then a newline.
    const int length = 4 + static_cast<int>(m_faultRandom.bounded(37));
    for (int i = 0; i < length; ++i)
        bytes += static_cast<char>(0x20 + m_faultRandom.bounded(0x5F));
    return bytes + '\n';
}

qint64 SimLink::NextTxLeaveNs() const
{
    if (m_tx.empty())
        return -1;
    const TxChunk& chunk = m_tx.front();
    // Leaving follows the receiving rule: a byte leaves one byte time after both the line is free
    // and its reply is ready.
    return qMax(m_txFreeNs, chunk.readyNs) + chunk.byteNs;
}

QByteArray SimLink::TakeOutput(qint64 nowNs)
{
    QByteArray out;
    for (qint64 leave = NextTxLeaveNs(); leave >= 0 && leave <= nowNs; leave = NextTxLeaveNs()) {
        TxChunk& chunk = m_tx.front();
        // sent moves forward one byte per step, and the chunk is dropped once all its bytes have
        // left.
        out += chunk.bytes.at(chunk.sent++);
        m_txFreeNs = leave;
        if (chunk.sent == chunk.bytes.size())
            m_tx.pop_front();
    }
    return out;
}

qint64 SimLink::NextEventNs() const
{
    const qint64 rx = NextRxArrivalNs();
    const qint64 tx = NextTxLeaveNs();
    if (rx < 0)
        return tx;
    if (tx < 0)
        return rx;
    // The result is the earlier of the two times, or -1 only when both queues are empty.
    return qMin(rx, tx);
}

bool SimLink::Closed() const
{
    return m_closeAt > 0 && m_requests >= m_closeAt && m_tx.empty();
}
