#pragma once
// The in-process simulated instrument behind a real pseudo-terminal: the program opens the slave
// side as its serial port; bytes reach the instrument's port as they arrive and its replies come
// out when the wire would deliver them. The instrument's own clock runs with the test's time, or
// faster where a test asks (a calibration job that takes the instrument seconds).
// Every request the instrument received is in peer.requests, so a test can read the traffic.

#include <algorithm>
#include <memory>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include "common/ptypeer.h"
#include "sim/siminstrument.h"
#include "sim/simlink.h"

class SimOnPty
{
public:
    // Bytes pass at once unless `options` ask for the wire's speed.
    static SimLinkOptions Fast(const SimFaults& faults = {})
    {
        SimLinkOptions options;
        options.wireDelay = false;
        options.faults = faults;
        return options;
    }

    explicit SimOnPty(SimInstrument& instrument, const SimLinkOptions& options = Fast())
        : m_instrument(instrument), m_startMs(instrument.NowMs())
    {
        m_clock.start();
        m_wire.setSingleShot(true);
        m_wire.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_wire, &QTimer::timeout, [this] { Pump(); });
        peer.onBytes = [this](const QByteArray& bytes) {
            link->Receive(bytes, m_clock.nsecsElapsed());
            m_wire.start(0); // never act inside the pseudo-terminal's own event
        };
        Restart(options);
    }

    // The texts of the requests received (frame and CRC taken off), in order.
    QStringList Requests() const
    {
        QStringList texts;
        for (const PtyPeer::Request& r : peer.requests)
            texts << QString::fromLatin1(r.text);
        return texts;
    }
    // Those that begin with `prefix` (e.g. "2012" for every write).
    QStringList Requests(const QString& prefix) const { return Requests().filter(QRegularExpression("^" + prefix)); }
    void ClearRequests() { peer.requests.clear(); }
    // From now on the instrument's clock runs `rate` times as fast as the test's.
    void SetClockRate(int rate)
    {
        m_startMs = m_instrument.NowMs();
        m_rateFromNs = m_clock.nsecsElapsed();
        m_rate = rate;
    }
    // The instrument's port starts afresh with other options (a different fault, the same instrument).
    void Restart(const SimLinkOptions& options) { link = std::make_unique<SimLink>(m_instrument, options); }

    PtyPeer peer;
    std::unique_ptr<SimLink> link;

private:
    void Pump()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_instrument.Advance(m_startMs + (now - m_rateFromNs) / 1'000'000 * m_rate);
        link->Advance(now);
        peer.Write(link->TakeOutput(now));
        if (link->Closed()) {
            // The port closes once the program has read the last reply.
            if (peer.Unread() > 0)
                m_wire.start(1);
            else
                peer.CloseMaster();
            return;
        }
        const qint64 next = link->NextEventNs();
        if (next >= 0)
            m_wire.start(static_cast<int>(std::max<qint64>(0, (next - now + 999'999) / 1'000'000)));
    }

    SimInstrument& m_instrument;
    qint64 m_startMs;        // the instrument's time at m_rateFromNs
    qint64 m_rateFromNs = 0; // since when its clock runs at m_rate
    int m_rate = 1;
    QElapsedTimer m_clock;
    QTimer m_wire;
};
