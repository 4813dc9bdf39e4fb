#pragma once
// The instrument's serial port: raw received bytes in, reply bytes out, with the wire's speed and the
// faults a technician may ask for. It owns no port and no timer; the caller feeds bytes with the time
// they were received and collects the bytes due by a time, so tests drive it with a clock of their own.
//
// Wire speed: every byte takes 10 bits of time at the current baud in both directions. A request is
// acted on when its last byte would have arrived; reply bytes leave one byte time apart. The raw
// text ";00100078:E100;" switches the port to 57600 baud, ";00100078:2580;" back to 9600.
//
// Replies: a framed request (SOH text CRC EOT) gets a framed reply, a plain request (ended by LF, or a
// raw text ended by ';') a plain reply ended by CR LF. A framed request with a wrong CRC is answered
// with the " CRC Required " error. The raw keep-alive "00110005;" and the baud change get no reply.

#include <deque>
#include <map>

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include "link/comms.h"

class SimInstrument;

struct SimFaults
{
    bool silent = false;                   // receive everything, answer nothing
    double dropRate = 0;                   // a reply is lost
    int delayMs = 0;                       // every reply waits this long before its first byte
    double badCrcRate = 0;                 // a framed reply carries a wrong CRC
    double garbageRate = 0;                // random printable characters and LF instead of the reply
    double wrongRegisterRate = 0;          // the reply names another register
    std::map<int, quint32> errorRegisters; // register -> error bits it is always refused with
    int closeAfter = 0;                    // the port closes after this many requests (0: never)
    double delayRate = 1;                  // the share of replies that delayMs holds back
    double errorRate = 0;                  // a request is refused with errorBits instead of being acted on
    quint32 errorBits = 0x0100;            // " Illegal Operation "
    double closeRate = 0;                  // after a request the port closes, as after closeAfter
};

struct SimLinkOptions
{
    int baud = 9600;
    bool wireDelay = true;
    quint32 seed = 1;
    SimFaults faults;
};

class SimLink
{
public:
    SimLink(SimInstrument& instrument, const SimLinkOptions& options);

    // Bytes that reached the port at `nowNs` (nanoseconds on the caller's clock).
    void Receive(const QByteArray& bytes, qint64 nowNs);
    // Moves time on: requests whose last byte has arrived by `nowNs` are acted on.
    void Advance(qint64 nowNs);
    // The reply bytes that have left the port by `nowNs` (call Advance first).
    QByteArray TakeOutput(qint64 nowNs);
    // When the next byte arrives or leaves; -1 when nothing waits.
    qint64 NextEventNs() const;

    int Baud() const { return m_baud; }
    // The time one byte takes on the wire at `baud`, or 0 without wire-speed emulation.
    qint64 ByteTimeNs() const;
    static qint64 ByteTimeNs(int baud) { return 10'000'000'000LL / baud; }
    int RequestCount() const { return m_requests; }
    // Faults drawn at a rate (drops, damage, delays, refusals, the closing) since the port started.
    int FaultsInjected() const { return m_faultsInjected; }
    // --close-after reached and its last reply has left: the port is to be closed.
    bool Closed() const;

private:
    struct RxByte
    {
        char byte;
        qint64 receivedNs;
    };
    struct TxChunk
    {
        QByteArray bytes;
        qint64 readyNs;
        qint64 byteNs;
        qsizetype sent = 0;
    };

    void ProcessByte(char c, qint64 atNs);
    void OnMessage(const QString& text, bool framed, qint64 atNs);
    void OnBadCrc(const QString& textWithCrc, qint64 atNs);
    bool TryRawCommand(qint64 atNs);
    bool HandlePortCommand(const Tcommsobj& request, bool framed, qint64 atNs);
    void Reply(QString text, bool framed, qint64 atNs);
    bool Chance(double rate);
    QByteArray Garbage();
    qint64 NextRxArrivalNs() const;
    qint64 NextTxLeaveNs() const;

    SimInstrument& m_instrument;
    SimLinkOptions m_options;
    int m_baud;
    QRandomGenerator m_faultRandom;
    MessageAssembler m_assembler;
    bool m_inFrame = false;       // an SOH started a message that no terminator has ended yet
    bool m_lastWasFramed = false; // the terminator just fed was EOT
    qint64 m_currentNs = 0;       // arrival time of the byte being processed
    std::deque<RxByte> m_rx;
    qint64 m_rxFreeNs = 0; // when the last byte taken off the wire had arrived
    std::deque<TxChunk> m_tx;
    qint64 m_txFreeNs = 0; // when the last byte sent had left
    int m_requests = 0;
    int m_closeAt = 0; // the request after which the port closes (0: never)
    int m_faultsInjected = 0;
};
