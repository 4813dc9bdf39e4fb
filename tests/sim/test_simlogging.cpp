// The weight and status registers and the logging sample request: 32 characters per answer, sample
// counts at 60 per second of the instrument's clock, values that belong to their sample.

#include <cmath>
#include <map>

#include <QRegularExpression>
#include <QSet>

#include "link/texthelpers.h"
#include "simweighingfixture.h"

namespace {

// The four groups of four digits after the colon name the registers the sample returns, one
// 8-hex-digit field each, so an answer is 32 characters; fields 1 to 3 are checked below against
// direct reads of 0025, 0021 and 0051.
const QString kSampleRequest = QStringLiteral("2012004E:0020002500210051");

// Parses field index of a sample as an unsigned hex number, for example index 2 reads characters
// 16 to 23; a field that is not hex gives 0.
quint32 Field(const QString& sample, int index)
{
    return sample.mid(index * 8, 8).toUInt(nullptr, 16);
}

} // namespace

class SimLoggingTest : public SimWeighingTest
{
protected:
    QString Sample() { return Ask(kSampleRequest).DataText; }
    // Reads the status register as a number, so tests can mask its flag bits.
    quint32 Status() { return Ask(QStringLiteral("20110021:")).DataValue; }
};

TEST_F(SimLoggingTest, SamplesCountSixtyPerSecondOfTheInstrumentClock)
{
    // Without settling, the value changes from sample to sample, so a repeated answer can only
    // come from the same sample.
    Cell().PlaceLoad(1000 * kSimMicroPerUnit); // a swinging weight, so a stale value would show
    std::map<quint32, QString> samples;
    // Stepping every millisecond reaches each sample boundary; at 60 per second the count is
    // ms*60/1000 in integer division, for example 16 ms gives 0 and 17 ms gives 1.
    for (qint64 ms = 0; ms <= 2000; ++ms) {
        sim.Advance(ms);
        const QString sample = Sample();
        ASSERT_EQ(sample.size(), 32);
        const quint32 count = Field(sample, 0);
        EXPECT_EQ(count, static_cast<quint32>(ms * 60 / 1000)) << ms;
        // emplace keeps the first answer for a count, so every later answer within that sample is
        // compared against it.
        const auto [it, added] = samples.emplace(count, sample);
        EXPECT_EQ(it->second, sample) << "asking again within one sample gives the same sample";
    }
    // 2000 ms gives count 120, so counts 0 to 120 make 121 distinct samples.
    EXPECT_EQ(samples.size(), 121u);
    EXPECT_EQ(Field(samples.at(60), 0), 60u) << "one second";
    // The values are the sample's own, the same the registers give at that moment.
    sim.Advance(2500);
    const QString sample = Sample();
    EXPECT_EQ(Field(sample, 1), Ask(QStringLiteral("20110025:")).DataValue);
    EXPECT_EQ(Field(sample, 2), Status());
    EXPECT_EQ(Field(sample, 3), Ask(QStringLiteral("20110051:")).DataValue);
}

TEST_F(SimLoggingTest, NegativeNetWeightTravelsAsTwosComplement)
{
    PlaceAndSettle(100);
    ASSERT_TRUE(Cell().TareKey());
    const qint32 tare = static_cast<qint32>(Ask(QStringLiteral("20110024:")).DataValue);
    EXPECT_NEAR(tare, 1000, 1);
    PlaceAndSettle(0);

    const QString sample = Sample();
    // Casting the unsigned field to qint32 reads its two's complement pattern, so a tare near 1000
    // with nothing on the platform comes out near -1000.
    const qint32 net = static_cast<qint32>(Field(sample, 1));
    EXPECT_EQ(net, 0 - tare);
    // A small negative 32-bit value has FFFF as its upper four hex digits.
    EXPECT_EQ(sample.mid(8, 4), QStringLiteral("FFFF"));
    EXPECT_EQ(Field(sample, 2) & 0x0200, 0x0200u) << "net";
    EXPECT_EQ(Ask(QStringLiteral("20110025:")).DataText, sample.mid(8, 8));
    EXPECT_EQ(Ask(QStringLiteral("20110022:")).DataValue, 0u) << "gross";
    // The formatted net weight is the display text right-justified to 8 characters, followed by
    // the unit and N.
    EXPECT_EQ(Ask(QStringLiteral("20050025:")).DataText,
              Cell().FormatDisplayUnits(net).rightJustified(8) + QStringLiteral("kgN"));
}

TEST_F(SimLoggingTest, StatusShowsTheWeighingAndTheCalibration)
{
    // The mask keeps only the weighing and calibration flags checked here, bits 0x0100 to 0x2000.
    constexpr quint32 kFlags = 0x3F00;
    Wait(1000);
    EXPECT_EQ(Status() & kFlags, 0x0C00u) << "empty: zero and centre of zero";
    Cell().PlaceLoad(500 * kSimMicroPerUnit);
    Wait(200);
    EXPECT_EQ(Status() & kFlags, 0x1000u) << "the platform swings: motion";
    Wait(3000);
    // Once settled with a load on, none of these flags is set.
    EXPECT_EQ(Status() & kFlags, 0u);
    ASSERT_TRUE(Cell().TareKey());
    EXPECT_EQ(Status() & kFlags, 0x0600u) << "tared: net and zero";
    Cell().ClearTare();
    // ClearTare comes first, so the 0x0100 flag alone is checked, without the net flag.
    PlaceAndSettle(3100);
    EXPECT_EQ(Status() & kFlags, 0x0100u) << "beyond the capacity";

    PlaceAndSettle(0);
    sim.OpenLevel(2);
    Ask(QStringLiteral("20100102:"));
    Wait(500);
    // 0x2C00 is the busy flag 0x2000 together with the zero and centre of zero flags 0x0C00, since
    // the platform is empty.
    EXPECT_EQ(Status() & kFlags, 0x2C00u) << "calibration busy";
}

TEST_F(SimLoggingTest, InputsAndOutputsFollowTheWeight)
{
    // The inputs set here appear unchanged in the low bits of register 0051.
    sim.Module<SimLogging>()->SetInputs(0x05);
    Wait(1000);
    EXPECT_EQ(Ask(QStringLiteral("20110051:")).DataValue, 0x0805u) << "IN1, IN3 and OUT4 at centre of zero";
    PlaceAndSettle(2000);
    EXPECT_EQ(Ask(QStringLiteral("20110051:")).DataValue, 0x0305u) << "OUT1 above 10 %, OUT2 above 50 %";
}

TEST_F(SimLoggingTest, TheFormattedWeightCarriesDecimalsAndUnit)
{
    struct Case
    {
        int decimals;
        qint64 capacity;
        double load;
        int digitsAfterPoint;
    };
    // Each case raises the capacity with the decimals, so the load stays within range; the digits
    // after the point must equal the decimals.
    for (const Case& c : {Case{0, 3000, 2975, 0}, Case{1, 30000, 12.3, 1}, Case{3, 3000000, 12.345, 3}}) {
        SCOPED_TRACE(c.decimals);
        SimWeighingSetup setup = Cell().Setup();
        setup.decimals = c.decimals;
        setup.capacity = c.capacity;
        Cell().SetSetup(setup);
        PlaceAndSettle(c.load);
        const QString text = Ask(QStringLiteral("20050025:")).DataText;
        // Eleven characters: the value right-justified to 8, then kg and a blank where the net
        // marker would be.
        EXPECT_EQ(text.size(), 11) << text.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^ *[0-9.]+kg $")).match(text).hasMatch()) << text.toStdString();
        EXPECT_EQ(CountDecimals(text), c.digitsAfterPoint);
        EXPECT_NEAR(ParseDecimal(text.left(8).trimmed()), ShownWeight() / std::pow(10.0, c.decimals), 1e-9);
    }
}

TEST_F(SimLoggingTest, MalformedSampleRequestsAreRefused)
{
    const struct
    {
        const char* request;
        quint32 bits;
    } cases[] = {
        {"2012004E:", 0x0040},         {"2012004E:0020002500", 0x0040},
        {"2012004E:002G", 0x0040},     {"2012004E:002000200020002000200020002000200020", 0x0040}, // nine registers
        {"2012004E:00201234", 0x0200}, {"2010004E:", 0x0100},
        {"20120025:5", 0x0100},
    };
    // The expected bits match the bad parameter, illegal operation and illegal value codes used
    // for menu requests.
    for (const auto& c : cases) {
        const Tcommsobj reply = Ask(QString::fromLatin1(c.request));
        EXPECT_TRUE(reply.ErrorFlag) << c.request;
        EXPECT_EQ(reply.DataValue, c.bits) << c.request;
    }
    // A list of its own is kept for later reads of the sample register.
    EXPECT_EQ(Ask(QStringLiteral("2012004E:00230022")).DataText.size(), 16);
    EXPECT_EQ(Ask(QStringLiteral("2011004E:")).DataText.size(), 16);
}

TEST_F(SimLoggingTest, TheSeedFixesTheNoise)
{
    // A new instrument for each seed, read every 17 ms up to 986 ms, gives 59 readings.
    const auto counts = [](quint32 seed) {
        SimInstrument instrument(seed);
        QStringList values;
        for (qint64 ms = 0; ms < 1000; ms += 17) {
            instrument.Advance(ms);
            values << ::Ask(instrument, QStringLiteral("20110114:")).DataText;
        }
        return values;
    };
    const QStringList first = counts(3);
    EXPECT_EQ(first, counts(3));
    EXPECT_NE(first, counts(4));
    // More than 10 distinct readings out of 59 show the noise is present, so the equal runs are
    // not just a steady value.
    EXPECT_GT(QSet<QString>(first.begin(), first.end()).size(), 10) << "the signal is noisy in A/D counts";
}

TEST_F(SimLoggingTest, TheDemonstrationCyclePutsLoadsOnAndTakesThemOff)
{
    Cell().SetDemoCycle(true);
    const auto weightAt = [this](qint64 ms) {
        sim.Advance(ms);
        return ShownWeight();
    };
    EXPECT_EQ(weightAt(9000), 0);
    const qint32 first = weightAt(19000);
    // The bounds assume a capacity of 30000 in shown units, so 10 % is 3000 and 90 % is 27000.
    EXPECT_GE(first, 3000) << "at least 10 % of the capacity";
    EXPECT_LE(first, 27000) << "at most 90 %";
    EXPECT_EQ(weightAt(29000), 0);
    const qint32 second = weightAt(39000);
    EXPECT_GE(second, 3000);
    EXPECT_NE(second, first) << "each cycle brings another load";

    Cell().SetDemoCycle(false);
    // The weight at 45000 ms stays within 1 of the load seen at 39000 ms.
    EXPECT_NEAR(weightAt(45000), second, 1) << "leaving the cycle leaves the load where it is";
}
