// The instrument's port: framing of requests and replies, the raw texts of the optical link, the
// wire's speed, and every fault switch (each deterministic for a seed).

#include <gtest/gtest.h>

#include "sim/siminstrument.h"
#include "sim/simlink.h"

namespace {

constexpr qint64 kMs = 1'000'000; // nanoseconds
constexpr char kSoh = 0x01;
constexpr char kEot = 0x04;

// CRC-16/CCITT-FALSE, restated: polynomial 0x1021, initial 0xFFFF.
QString Crc(const QByteArray& text)
{
    quint16 crc = 0xFFFF;
    for (const char ch : text) {
        crc ^= static_cast<quint16>(static_cast<unsigned char>(ch) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return QString::asprintf("%04X", crc);
}

QByteArray Framed(const QByteArray& text)
{
    return kSoh + text + Crc(text).toLatin1() + kEot;
}

// A link with a hand-driven clock.
class Wire
{
public:
    explicit Wire(SimLinkOptions options = NoDelay()) : link(sim, options) {}

    static SimLinkOptions NoDelay()
    {
        SimLinkOptions o;
        o.wireDelay = false;
        return o;
    }
    static SimLinkOptions WithFaults(const SimFaults& faults, quint32 seed = 5)
    {
        SimLinkOptions o = NoDelay();
        o.faults = faults;
        o.seed = seed;
        return o;
    }

    // Sends bytes now and collects everything the port gives back within `ms`.
    QByteArray Exchange(const QByteArray& bytes, qint64 ms = 0)
    {
        link.Receive(bytes, now);
        now += ms * kMs;
        link.Advance(now);
        return link.TakeOutput(now);
    }

    SimInstrument sim{1};
    SimLink link;
    qint64 now = 0;
};

TEST(SimLink, FramedRequestGetsFramedReplyWithCorrectCrc)
{
    Wire w;
    EXPECT_EQ(w.Exchange(Framed("20110001:")), Framed("20110001:00"));
    // Framed requests may follow each other in one chunk; each gets its own reply in order.
    EXPECT_EQ(w.Exchange(Framed("20110001:") + Framed("201100E1:")), Framed("20110001:00") + Framed("201100E1:01"));
}

TEST(SimLink, WrongCrcIsAnsweredWithCrcRequired)
{
    Wire w;
    EXPECT_EQ(w.Exchange(kSoh + QByteArray("20110001:0000") + kEot), Framed("60110001:0008"));
    // Lower-case CRC digits do not match either; a frame with no readable header is only noise.
    const QByteArray lower = kSoh + QByteArray("20110009:") + Crc("20110009:").toLower().toLatin1() + kEot;
    EXPECT_EQ(w.Exchange(lower), Framed("60110009:0008"));
    EXPECT_EQ(w.Exchange(kSoh + QByteArray("xyz") + kEot), QByteArray());
    EXPECT_EQ(w.Exchange(Framed("20110001:")), Framed("20110001:00")) << "the port goes on normally";
}

TEST(SimLink, PlainRequestsGetPlainReplies)
{
    Wire w;
    EXPECT_EQ(w.Exchange("20110003:\r\n"), "20110003:N7-107\r\n");
    EXPECT_EQ(w.Exchange("20110003:\n"), "20110003:N7-107\r\n");
    EXPECT_EQ(w.Exchange("20110001;"), "20110001:00\r\n") << "a text ended by ';' needs no line end";
    // The idle keep-alive of the fast optical link only keeps the link in use.
    EXPECT_EQ(w.Exchange("00110005;"), QByteArray());
    EXPECT_EQ(w.Exchange("00110005;" + Framed("20110001:")), Framed("20110001:00"));
    // A ';' inside a framed message is data, not the end of a raw text.
    EXPECT_EQ(w.Exchange(Framed("20110001:;")), Framed("20110001:00"));
}

TEST(SimLink, OpticalLinkBaudChange)
{
    Wire w;
    EXPECT_EQ(w.link.Baud(), 9600);
    EXPECT_EQ(w.Exchange(";00100078:E100;"), QByteArray()) << "the raw change is not answered";
    EXPECT_EQ(w.link.Baud(), 57600);
    EXPECT_EQ(w.Exchange(Framed("20110001:")), Framed("20110001:00"));
    EXPECT_EQ(w.Exchange(";00100078:2580;"), QByteArray());
    EXPECT_EQ(w.link.Baud(), 9600);
    // Framed, the change is confirmed; a speed the port does not have is refused and changes nothing.
    EXPECT_EQ(w.Exchange(Framed("20100078:4B00")), Framed("20100078:4B00"));
    EXPECT_EQ(w.link.Baud(), 19200);
    EXPECT_EQ(w.Exchange(Framed("20100078:1234")), Framed("60100078:0200"));
    EXPECT_EQ(w.link.Baud(), 19200);
}

TEST(SimLink, WireSpeedTiming)
{
    SimLinkOptions options;
    options.baud = 9600;
    Wire w(options);
    const qint64 byte = 10'000'000'000LL / 9600; // 10 bits at 9600 baud: 1.0417 ms
    ASSERT_EQ(w.link.ByteTimeNs(), byte);

    const QByteArray request = Framed("20110001:"); // 15 bytes
    const QByteArray reply = Framed("20110001:00"); // 17 bytes
    w.link.Receive(request, 0);
    // The request is acted on once its last byte has arrived, and not before.
    EXPECT_EQ(w.link.NextEventNs(), byte);
    w.link.Advance(15 * byte - 1);
    EXPECT_EQ(w.link.TakeOutput(15 * byte - 1), QByteArray());
    w.link.Advance(15 * byte);
    EXPECT_EQ(w.link.NextEventNs(), 16 * byte) << "the reply's first byte leaves one byte time later";
    // Reply bytes leave one byte time apart.
    QByteArray out = w.link.TakeOutput(20 * byte);
    EXPECT_EQ(out, reply.left(5));
    out += w.link.TakeOutput((15 + 17) * byte - 1);
    EXPECT_EQ(out, reply.left(16));
    out += w.link.TakeOutput((15 + 17) * byte);
    EXPECT_EQ(out, reply);
    EXPECT_EQ(w.link.NextEventNs(), -1);

    // After the switch to 57600 baud the bytes go six times faster, in both directions.
    const qint64 start = 100 * kMs;
    w.link.Receive(";00100078:E100;", start);
    w.link.Advance(start + 15 * byte);
    ASSERT_EQ(w.link.Baud(), 57600);
    const qint64 fast = 10'000'000'000LL / 57600;
    const qint64 t = 200 * kMs;
    w.link.Receive(request, t);
    w.link.Advance(t + 15 * fast);
    EXPECT_EQ(w.link.TakeOutput(t + 32 * fast), reply);
}

TEST(SimLink, RequestsSplitAcrossChunksWaitForTheirLastByte)
{
    SimLinkOptions options;
    Wire w(options);
    const qint64 byte = w.link.ByteTimeNs();
    const QByteArray request = Framed("20110001:");
    w.link.Receive(request.left(5), 0);
    // The rest comes late: its bytes arrive one byte time after they were received.
    w.link.Receive(request.mid(5), 50 * kMs);
    w.link.Advance(50 * kMs + 10 * byte - 1);
    w.link.TakeOutput(50 * kMs + 10 * byte - 1);
    EXPECT_EQ(w.link.NextEventNs(), 50 * kMs + 10 * byte);
}

// ---- Faults ----------------------------------------------------------------------------------

// Asks 200 times for the model name and sorts the answers.
struct Tally
{
    int correct = 0;
    int missing = 0;
    int badCrc = 0;
    int otherRegister = 0;
    int garbage = 0;
    QByteArray all;
};

Tally AskMany(const SimFaults& faults, quint32 seed, bool framed = true)
{
    Wire w(Wire::WithFaults(faults, seed));
    Tally t;
    const QByteArray good = framed ? Framed("20110003:N7-107") : QByteArray("20110003:N7-107\r\n");
    for (int i = 0; i < 200; ++i) {
        const QByteArray out = w.Exchange(framed ? Framed("20110003:") : QByteArray("20110003:\r\n"), 1);
        t.all += out;
        if (out == good)
            ++t.correct;
        else if (out.isEmpty())
            ++t.missing;
        else if (framed && out.startsWith(kSoh) && out.mid(1, 8) == "20110003")
            ++t.badCrc;
        else if (out.startsWith(framed ? QByteArray(1, kSoh) + "2011" : QByteArray("2011")) && out.contains(":N7-107"))
            ++t.otherRegister;
        else
            ++t.garbage;
    }
    return t;
}

TEST(SimLinkFaults, SilentAnswersNothing)
{
    SimFaults f;
    f.silent = true;
    const Tally t = AskMany(f, 1);
    EXPECT_EQ(t.missing, 200);
}

TEST(SimLinkFaults, RatesAreKeptAndRepeatForASeed)
{
    struct Case
    {
        const char* name;
        double SimFaults::*rate;
        int Tally::*counted;
    };
    const Case cases[] = {
        {"drop", &SimFaults::dropRate, &Tally::missing},
        {"bad CRC", &SimFaults::badCrcRate, &Tally::badCrc},
        {"garbage", &SimFaults::garbageRate, &Tally::garbage},
        {"wrong register", &SimFaults::wrongRegisterRate, &Tally::otherRegister},
    };
    for (const Case& c : cases) {
        SimFaults f;
        f.*c.rate = 1.0;
        const Tally always = AskMany(f, 9);
        EXPECT_EQ(always.*c.counted, 200) << c.name;

        f.*c.rate = 0.3;
        const Tally some = AskMany(f, 9);
        EXPECT_GT(some.*c.counted, 30) << c.name;
        EXPECT_LT(some.*c.counted, 90) << c.name;
        EXPECT_EQ(some.correct + some.*c.counted, 200) << c.name << ": nothing but this fault";
        EXPECT_EQ(AskMany(f, 9).all, some.all) << c.name << ": the same seed gives the same faults";
        EXPECT_NE(AskMany(f, 10).all, some.all) << c.name << ": another seed gives others";
    }
}

TEST(SimLinkFaults, BadCrcRepliesAreDroppedByTheProgramsAssembler)
{
    SimFaults f;
    f.badCrcRate = 1.0;
    Wire w(Wire::WithFaults(f));
    int handed = 0;
    MessageAssembler assembler([&](const QString&) { ++handed; });
    assembler.Feed(w.Exchange(Framed("20110001:")));
    EXPECT_EQ(handed, 0);
    // Plain replies have no CRC to spoil.
    EXPECT_EQ(AskMany(f, 3, false).correct, 200);
}

TEST(SimLinkFaults, GarbageIsPrintableAndEndsItsLine)
{
    SimFaults f;
    f.garbageRate = 1.0;
    Wire w(Wire::WithFaults(f));
    const QByteArray out = w.Exchange(Framed("20110001:"));
    ASSERT_TRUE(out.endsWith('\n'));
    for (const char c : out.chopped(1))
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
}

TEST(SimLinkFaults, DelayHoldsEveryReplyBack)
{
    SimFaults f;
    f.delayMs = 250;
    Wire w(Wire::WithFaults(f));
    w.link.Receive(Framed("20110001:"), 0);
    w.link.Advance(0);
    EXPECT_EQ(w.link.TakeOutput(250 * kMs - 1), QByteArray());
    EXPECT_EQ(w.link.TakeOutput(250 * kMs), Framed("20110001:00"));
}

TEST(SimLinkFaults, ErrorRegisterRefusesOnlyThatRegister)
{
    SimFaults f;
    f.errorRegisters[0x0009] = 0x4000;
    f.errorRegisters[0x0001] = 0x0010;
    Wire w(Wire::WithFaults(f));
    EXPECT_EQ(w.Exchange(Framed("20110009:")), Framed("60110009:4000"));
    EXPECT_EQ(w.Exchange(Framed("20110001:")), Framed("60110001:0010"));
    EXPECT_EQ(w.Exchange(Framed("20110003:")), Framed("20110003:N7-107"));
}

// The faults of a fault campaign at a share of the requests: refusals that leave the instrument
// untouched, replies held back past a time-out, and the port closing after a random request.
TEST(SimLinkFaults, ErrorDelayAndCloseComeAtTheirRates)
{
    SimFaults f;
    f.errorRate = 0.3;
    Wire refusing(Wire::WithFaults(f, 9));
    int refused = 0;
    for (int i = 0; i < 200; ++i)
        refused += refusing.Exchange(Framed("20110001:"), 1) == Framed("60110001:0100") ? 1 : 0;
    EXPECT_GT(refused, 30);
    EXPECT_LT(refused, 90);
    f.errorRate = 1;
    Wire refusingAll(Wire::WithFaults(f, 9));
    EXPECT_EQ(refusingAll.Exchange(Framed("2012001A:457"), 1), Framed("6012001A:0100"));
    EXPECT_FALSE(refusingAll.sim.LevelOpen(1)) << "a refused request is not acted on";

    f = {};
    f.delayMs = 250;
    f.delayRate = 0.5;
    Wire late(Wire::WithFaults(f, 9));
    int held = 0;
    for (int i = 0; i < 100; ++i) {
        const qint64 at = i * 1000 * kMs;
        late.link.Receive(Framed("20110001:"), at);
        late.link.Advance(at);
        const QByteArray atOnce = late.link.TakeOutput(at);
        held += atOnce.isEmpty() ? 1 : 0;
        EXPECT_EQ(atOnce + late.link.TakeOutput(at + 250 * kMs), Framed("20110001:00"));
    }
    EXPECT_GT(held, 30);
    EXPECT_LT(held, 70);

    f = {};
    f.closeRate = 0.1;
    Wire closing(Wire::WithFaults(f, 9));
    int answered = 0;
    while (!closing.link.Closed() && answered < 1000)
        answered += closing.Exchange(Framed("20110001:"), 1) == Framed("20110001:00") ? 1 : 0;
    EXPECT_TRUE(closing.link.Closed());
    EXPECT_EQ(closing.link.RequestCount(), answered) << "the last request is still answered";
    EXPECT_LT(answered, 100);
    EXPECT_EQ(closing.Exchange(Framed("20110001:"), 1), QByteArray()) << "nothing more once closed";
}

TEST(SimLinkFaults, CloseAfterEndsThePortOnceTheLastReplyLeft)
{
    SimFaults f;
    f.closeAfter = 2;
    SimLinkOptions options = Wire::WithFaults(f);
    options.wireDelay = true;
    Wire w(options);
    const qint64 byte = w.link.ByteTimeNs();
    w.link.Receive(Framed("20110001:") + Framed("20110001:") + Framed("20110001:"), 0);
    w.link.Advance(45 * byte);
    EXPECT_FALSE(w.link.Closed()) << "the second reply is still on the wire";
    EXPECT_EQ(w.link.TakeOutput(1000 * kMs), Framed("20110001:00") + Framed("20110001:00"));
    EXPECT_TRUE(w.link.Closed());
    EXPECT_EQ(w.link.RequestCount(), 2) << "the third request was never taken";
}

} // namespace
