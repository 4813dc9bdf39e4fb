// The instrument's calibration: jobs with a busy phase and result codes on the status register,
// direct mV/V values, linearisation points, the calibration record and the access it needs.

#include <vector>

#include <QJsonObject>

#include "simweighingfixture.h"

namespace {

// Busy bit of the status register: set while a job runs, and RunJob and the cases below poll until
// it clears.
constexpr quint32 kBusy = 0x2000;
// Error bit of a refused reply while the setup level is closed; each calibration write and execute
// must carry it once the levels are closed.
constexpr quint32 kAccessDenied = 0x1000;

// One request and the exact DataValue its reply must carry: a write echoes its value, and an
// execute answers a result code.
struct Step
{
    const char* request;
    quint32 answer; // the reply's value
};

// One refused start or failing job, run on a fresh instrument so that no case inherits another's
// running job or leftover status code.
struct JobCase
{
    const char* name;
    double load;             // kg on the platform
    // True gives 3000 ms to settle; false gives only 100 ms, which leaves the platform swinging.
    bool settled;            // waited for the platform to settle before the first request
    std::vector<Step> steps; // sent one after the other
    // Whether the busy bit is still set 500 ms after the last step; false where the start was
    // refused or the job was cancelled.
    bool busyAfterStart;
    // Compared together with the busy bit, so a case also fails if its job still runs 3.5 s after
    // the last step.
    quint32 finalCode; // status bits 0-3 once the job is over
};

} // namespace

// Calibration tests on the shared weighing fixture, with level 2 opened first because calibration
// writes and executes are refused while it is closed.
class SimCalibrationTest : public SimWeighingTest
{
protected:
    SimCalibrationTest() { sim.OpenLevel(2); }

    // Bits 0-3 hold the last job's result code, and kBusy marks a running job.
    quint32 Status() { return Ask(QStringLiteral("20110021:")).DataValue; }
    quint32 Value(const char* request) { return Ask(QString::fromLatin1(request)).DataValue; }

    // Sends an execute and follows the status register as the program does: every half second until
    // the busy bit has gone.
    quint32 RunJob(const char* request)
    {
        const Tcommsobj started = Ask(QString::fromLatin1(request));
        EXPECT_FALSE(started.ErrorFlag);
        // An accepted start answers 0; a refused start answers its result code here instead and
        // never sets busy.
        EXPECT_EQ(started.DataValue, 0u) << request;
        // Starting from kBusy makes the loop poll at least once.
        quint32 status = kBusy;
        // At most 20 polls of 500 ms bound the wait to 10 s, so a job that hangs fails the test
        // instead of blocking it.
        for (int polls = 0; polls < 20 && (status & kBusy); ++polls) {
            Wait(500);
            status = Status();
        }
        EXPECT_FALSE(status & kBusy) << "the job never ended";
        // Only the result code is returned, because the busy bit has already been checked.
        return status & 0x000F;
    }
};

TEST_F(SimCalibrationTest, ZeroAndSpanWithATestWeightCalibrateTheWeight)
{
    PlaceAndSettle(20);
    // The zero job starts with 20 kg settled, so that load becomes the zero and the shown weight
    // drops to about 0.
    Ask(QStringLiteral("20100102:"));
    Wait(500);
    EXPECT_EQ(Status() & kBusy, kBusy) << "averaging the signal takes two seconds";
    // This brings the total to 2.5 s after the start, past the two seconds of averaging.
    Wait(2000);
    EXPECT_EQ(Status() & (kBusy | 0x000F), 0u);
    EXPECT_EQ(Value("20110111:"), 3580u) << "zero: the signal of 20 kg on the platform, mV/V x 10000";
    EXPECT_NEAR(ShownWeight(), 0, 1);

    PlaceAndSettle(1020);
    // Sent in hex tenths: 0x2710 is 10000, which the calibration weight register then reads back.
    EXPECT_FALSE(Ask(QStringLiteral("20120100:2710")).ErrorFlag); // 1000.0 kg
    EXPECT_EQ(RunJob("20100103:"), 0u);
    EXPECT_EQ(Value("20110112:"), 10000u);
    EXPECT_NEAR(static_cast<qint32>(Value("20110113:")), 4003, 1) << "1000 kg give about 0.4 mV/V";
    // Shown in tenths: 10000 is the 1000 kg test weight on top of the 20 kg taken as zero.
    EXPECT_NEAR(ShownWeight(), 10000, 1);
}

TEST_F(SimCalibrationTest, RefusedStartsAndFailedJobsReportTheirCodes)
{
    const std::vector<JobCase> cases{
        {"no test weight", 1000, true, {{"20100103:", 14}}, false, 0},
        {"test weight above capacity", 1000, true, {{"20120100:7531", 0x7531}, {"20100103:", 14}}, false, 0},
        {"second job while one runs", 0, true, {{"20100102:", 0}, {"20100103:", 2}}, true, 0},
        {"platform still swinging", 500, false, {{"20100102:", 0}}, true, 6},
        {"zero beyond the signal limits", 4000, true, {{"20100102:", 0}}, true, 7},
        {"span signal too small", 10, true, {{"20120100:2710", 0x2710}, {"20100103:", 0}}, true, 8},
        {"amplifier saturated", 8000, true, {{"20100102:", 0}}, true, 4},
        {"cancelled", 1000, true, {{"20120100:2710", 0x2710}, {"20100103:", 0}, {"20100101:", 0}}, false, 1},
        {"point without a test weight", 1000, true, {{"20100104:3", 14}}, false, 0},
    };
    // Each case builds its own seed-7 instrument, so the fixture's sim stays untouched.
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimInstrument instrument(7);
        instrument.OpenLevel(2);
        instrument.Module<SimLoadCell>()->PlaceLoad(static_cast<SimMicroWeight>(c.load * kSimMicroPerUnit));
        instrument.Advance(c.settled ? 3000 : 100);
        for (const Step& step : c.steps) {
            const Tcommsobj reply = ::Ask(instrument, QString::fromLatin1(step.request));
            EXPECT_FALSE(reply.ErrorFlag) << step.request;
            EXPECT_EQ(reply.DataValue, step.answer) << step.request;
        }
        // Advance is given NowMs() plus the step, which moves time 500 ms beyond wherever the
        // steps left it.
        instrument.Advance(instrument.NowMs() + 500);
        EXPECT_EQ((::Ask(instrument, QStringLiteral("20110021:")).DataValue & kBusy) != 0, c.busyAfterStart);
        // Three more seconds let every started job end before the final status check.
        instrument.Advance(instrument.NowMs() + 3000);
        const quint32 status = ::Ask(instrument, QStringLiteral("20110021:")).DataValue;
        EXPECT_EQ(status & (kBusy | 0x000F), c.finalCode);
    }
}

TEST_F(SimCalibrationTest, AFailedJobKeepsTheCalibration)
{
    // The zero before the failed job, to compare after it.
    const quint32 zero = Value("20110111:");
    Cell().PlaceLoad(500 * kSimMicroPerUnit);
    // Only 100 ms after placing 500 kg, the platform is still swinging, so the zero job ends with
    // code 6.
    Wait(100);
    EXPECT_EQ(RunJob("20100102:"), 6u);
    EXPECT_EQ(Value("20110111:"), zero);
}

TEST_F(SimCalibrationTest, DirectValuesAreTakenAtOnceWithinTheirLimits)
{
    // A direct zero takes effect at once: the execute answers result 0 and the zero reads back as
    // the same two's-complement text.
    EXPECT_EQ(Value("20100106:FFFFEC78"), 0u); // -0.5 mV/V
    EXPECT_EQ(Ask(QStringLiteral("20110111:")).DataText, QStringLiteral("FFFFEC78"));
    EXPECT_EQ(Value("20100107:2EE0"), 0u); // 1.2 mV/V for the full scale
    EXPECT_EQ(Value("20110113:"), 0x2EE0u);
    EXPECT_EQ(Value("20110112:"), Value("2011002F:")) << "a direct span belongs to the full scale";
    EXPECT_FALSE(Status() & kBusy);

    // A rejected direct value gives either an error reply with error bits or a normal reply
    // carrying a job-style result code.
    struct Refusal
    {
        const char* request;
        bool errorReply;
        quint32 value; // error bits, or the answer's result code
    };
    const Refusal refusals[] = {
        {"20100107:7531", true, 0x0400},                                 // 3.0001 mV/V
        {"20100106:FFFF8ACF", true, 0x0800},                             // -3.0001 mV/V
        {"20100106:XYZ", true, 0x0040},      {"20100107:3E7", false, 8}, // 0.0999 mV/V resolves too coarsely
        {"20100106:4E20", false, 7},                                     // a zero of 2.0 with 1.2 on top passes 3 mV/V
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.request);
        const Tcommsobj reply = Ask(QString::fromLatin1(r.request));
        EXPECT_EQ(reply.ErrorFlag, r.errorReply);
        EXPECT_EQ(reply.DataValue, r.value);
    }
    // No refusal changed the stored zero or span.
    EXPECT_EQ(Ask(QStringLiteral("20110111:")).DataText, QStringLiteral("FFFFEC78"));
    EXPECT_EQ(Value("20110113:"), 0x2EE0u);
    EXPECT_EQ(Status() & 0x000F, 7u) << "the last refusal's code stays in the status";
}

TEST_F(SimCalibrationTest, LinearisationPointsStraightenTheLoadCell)
{
    PlaceAndSettle(1500);
    EXPECT_GE(ShownWeight() - 15000, 3) << "the load cell bows: half load reads high after a two-point calibration";

    Ask(QStringLiteral("20120100:3A98")); // 1500.0 kg
    // Point 0 is recorded at 1500 kg, half of the 3000 kg full scale, which is why its register
    // reads 50.
    EXPECT_EQ(RunJob("20100104:0"), 0u);
    EXPECT_EQ(Value("20100115:0"), 50u) << "point 1 sits at 50 % of the full scale";
    EXPECT_NEAR(ShownWeight(), 15000, 1);

    PlaceAndSettle(1520);
    Ask(QStringLiteral("20120100:3B60")); // 1520.0 kg: within 2 % of point 1
    // A point at 1520 kg lies within 2 % of point 0 and is refused with result 10, so slot 1 stays
    // empty.
    EXPECT_EQ(RunJob("20100104:1"), 10u);
    EXPECT_EQ(Value("20100115:1"), 0u);

    // Removing point 0 brings the bow back: 1520 kg again reads at least 0.3 kg high.
    EXPECT_EQ(RunJob("20100105:0"), 0u);
    EXPECT_EQ(Value("20100115:0"), 0u);
    EXPECT_GE(ShownWeight() - 15200, 3);

    // An unreadable index answers the 0x0040 error bit; index "10" is refused with 0x0400.
    EXPECT_EQ(Ask(QStringLiteral("20100104:X")).DataValue, 0x0040u);
    EXPECT_EQ(Ask(QStringLiteral("20100105:10")).DataValue, 0x0400u);
}

TEST_F(SimCalibrationTest, CalibrationNeedsTheFullSetupLevel)
{
    // Every level closed: each calibration write and execute, the record write included, must fail
    // with the access bit.
    sim.CloseLevels();
    for (const char* request : {"20120100:3E8", "20100101:", "20100102:", "20100103:", "20100104:0", "20100105:0",
                                "20100106:0", "20100107:2EE0", "201200F8:Z0S0W1K0000"}) {
        SCOPED_TRACE(request);
        const Tcommsobj reply = Ask(QString::fromLatin1(request));
        EXPECT_TRUE(reply.ErrorFlag);
        EXPECT_TRUE(reply.DataValue & kAccessDenied);
    }
    EXPECT_FALSE(Status() & kBusy) << "a refused start starts nothing";
    // Reading the calibration needs no level; changing a value register is not an operation it has.
    for (const char* request :
         {"20110111:", "20110112:", "20110113:", "20110121:", "2011002F:", "20100115:0", "201100F8:"})
        EXPECT_FALSE(Ask(QString::fromLatin1(request)).ErrorFlag) << request;
    EXPECT_EQ(Ask(QStringLiteral("20120111:5")).DataValue, 0x0100u);
}

TEST_F(SimCalibrationTest, TheRecordRestoresTheCalibrationAndRefusesDamage)
{
    PlaceAndSettle(1500);
    Ask(QStringLiteral("20120100:3A98"));
    // A point in slot 4 becomes part of the record that is saved next.
    RunJob("20100104:4");
    const QString record = Ask(QStringLiteral("201100F8:")).DataText;

    // Zero and point 4 are changed so that restoring the record shows.
    Ask(QStringLiteral("20100106:0"));
    Ask(QStringLiteral("20100105:4"));
    Wait(1000);
    QString damaged = record;
    // Swaps one character between '5' and '6' so the record no longer matches itself, and the
    // write is refused with 0x0200.
    damaged[1] = damaged[1] == u'5' ? u'6' : u'5';
    EXPECT_EQ(Ask(QStringLiteral("201200F8:") + damaged).DataValue, 0x0200u);
    EXPECT_FALSE(Ask(QStringLiteral("201200F8:") + record).ErrorFlag);
    EXPECT_EQ(Ask(QStringLiteral("201100F8:")).DataText, record);
    // Point 4 back at 50 % shows that the record also restores linearisation.
    EXPECT_EQ(Value("20100115:4"), 50u);

    // The state file keeps it; default settings leave it, factory settings bring the delivered one.
    SimInstrument restarted(99);
    // Read before loading any state, so this is the record a new instrument is delivered with.
    const QString delivered = ::Ask(restarted, QStringLiteral("201100F8:")).DataText;
    restarted.LoadState(sim.SaveState());
    EXPECT_EQ(::Ask(restarted, QStringLiteral("201100F8:")).DataText, record);
    restarted.RestoreDefaults(false);
    EXPECT_EQ(::Ask(restarted, QStringLiteral("201100F8:")).DataText, record);
    restarted.RestoreDefaults(true);
    EXPECT_EQ(::Ask(restarted, QStringLiteral("201100F8:")).DataText, delivered);
}

TEST_F(SimCalibrationTest, FullScaleFollowsTheDisplayDecimals)
{
    // The 3000 kg full scale in tenths with one display decimal.
    EXPECT_EQ(Value("2011002F:"), 30000u);
    EXPECT_EQ(Ask(QStringLiteral("2005002F:")).DataText, QStringLiteral("3000.0"));
    EXPECT_EQ(Value("20110112:"), 30000u);

    EXPECT_FALSE(Ask(QStringLiteral("20121101:2")).ErrorFlag) << "the menu's DP: two decimals";
    EXPECT_EQ(Ask(QStringLiteral("2005002F:")).DataText, QStringLiteral("3000.00"));
    // With two decimals the same 3000 kg counts 300000 hundredths.
    EXPECT_EQ(Value("20110121:"), 300000u);
    EXPECT_EQ(Value("20110112:"), 300000u) << "the calibration weight stays 3000 kg";
    PlaceAndSettle(1000);
    const QString shown = Ask(QStringLiteral("20050025:")).DataText;
    // Eleven characters leave exactly two digits after " 1000." before "kg ".
    EXPECT_TRUE(shown.startsWith(QStringLiteral(" 1000.")) && shown.endsWith(QStringLiteral("kg ")) &&
                shown.size() == 11)
        << "the weight shows two decimals: " << shown.toStdString();
}
