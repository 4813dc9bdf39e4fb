// Weight logging without a window: the sample handler (thinning, repeated counters, signed
// weights, signals, the axes following the record), the log file's text both ways, the per-column
// decimation of the chart, the chart set-up's rules and the recovery file.

#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "calib/ChartSetupValues.h"
#include "calib/chartdecimation.h"
#include "calib/logfile.h"
#include "calib/logrecorder.h"
#include "calib/logrecovery.h"
#include "common/testfiles.h"

namespace {

// A reply of the sample request: counter, weight, status, inputs and outputs, eight digits each.
QString Sample(uint32_t counter, int32_t weight = 0, uint32_t status = 0, uint32_t io = 0)
{
    // Four fields of eight hex digits make the 32-character reply; a negative weight goes as its
    // 32-bit two's complement, so -100 is FFFFFF9C.
    return QString::asprintf("%08X%08X%08X%08X", counter, static_cast<uint32_t>(weight), status, io);
}

struct Recording
{
    TLogRecorder recorder;
    TLogAxes axes;
    std::vector<TLogPoint> points;

    explicit Recording(int rate, int decimals = 0, std::array<int, 4> signalEntries = {})
    {
        recorder.ApplySetup({rate, signalEntries}, axes);
        recorder.Begin(decimals);
    }
    bool Feed(const QString& text, bool userView = false)
    {
        const auto point = recorder.Accept(text, axes, userView);
        if (point)
            points.push_back(*point);
        return point.has_value();
    }
};

// Rate indices as the tests use them: 0 keeps every new sample, 2 keeps one per second.
constexpr int kAuto = 0;
constexpr int k1Hz = 2;

TEST(LogSampleHandler, OneHertzKeepsAtMostOnePointPerSecondSinceTheFirst)
{
    // The counter runs 60 counts a second, so 1060 is 1 s after 1000.
    Recording log(k1Hz);
    // The first sample at counter 1000 is time 0; then points at 1, 2 and 3 s.
    for (uint32_t counter : {1000u, 1060u, 1120u, 1180u})
        ASSERT_TRUE(log.Feed(Sample(counter)));
    EXPECT_FALSE(log.Feed(Sample(1000 + 204))) << "3.4 s with 4 points: 4 x 1 > 3.4";
    EXPECT_TRUE(log.Feed(Sample(1000 + 240))) << "4.0 s";
    EXPECT_DOUBLE_EQ(log.points.back().time, 4.0);
    EXPECT_EQ(log.recorder.PointCount(), 5);
}

TEST(LogSampleHandler, ARepeatedCounterOrAWrongLengthAddsNothing)
{
    Recording log(kAuto);
    ASSERT_TRUE(log.Feed(Sample(7)));
    // The same counter with another weight is still a repeat; a reply one character short or long
    // is refused.
    EXPECT_FALSE(log.Feed(Sample(7, 55)));
    EXPECT_FALSE(log.Feed(Sample(8).left(31)));
    EXPECT_FALSE(log.Feed(Sample(8) + "0"));
    EXPECT_TRUE(log.Feed(Sample(8)));
    EXPECT_EQ(log.points.size(), 2u);
}

TEST(LogSampleHandler, WeightsAreSignedInTheDisplayDecimalsAndTheCounterMayWrap)
{
    Recording log(kAuto, 2);
    // Weight FFFFFF9C is -100, which two display decimals make -1.00; the counter starts 16 counts
    // below the wrap.
    ASSERT_TRUE(log.Feed("FFFFFFF0FFFFFF9C0000000000000000"));
    EXPECT_DOUBLE_EQ(log.points[0].weight, -1.00);
    ASSERT_TRUE(log.Feed(Sample(0x2C, 12345))); // 60 counts on, past the wrap
    EXPECT_DOUBLE_EQ(log.points[1].time, 1.0);
    EXPECT_DOUBLE_EQ(log.points[1].weight, 123.45);
}

TEST(LogSampleHandler, EachLoggedSignalShowsItsBit)
{
    // CofZ, Motion, IN3 and OUT1 logged; status 0x0800 (centre of zero), inputs bit 2, outputs bit 8.
    Recording log(kAuto, 0, {1, 3, 7, 13});
    ASSERT_TRUE(log.Feed(Sample(1, 0, 0x0800, 0x0104)));
    EXPECT_EQ(log.points[0].signalStates, (std::array<int, 4>{1, 0, 1, 1}));
    ASSERT_TRUE(log.Feed(Sample(2, 0, 0x1000, 0x0000)));
    EXPECT_EQ(log.points[1].signalStates, (std::array<int, 4>{0, 1, 0, 0}));
    Recording none(kAuto, 0, {0, 2, 0, 0});
    ASSERT_TRUE(none.Feed(Sample(1, 0, 0x0400)));
    EXPECT_EQ(none.points[0].signalStates, (std::array<int, 4>{-1, 1, -1, -1}));
}

TEST(LogSampleHandler, TheTimeAxisMovesOnByHalfItsRangeUnlessTheUserHasTheView)
{
    Recording log(kAuto);
    QList<double> starts;
    // A sample every 30 counts, half a second, up to 61 s: the 30 s window moves by 15 s each time
    // a sample passes its end, 0-30, 15-45, 30-60, 45-75.
    for (uint32_t counter = 0; counter <= 60 * 61; counter += 30) {
        log.Feed(Sample(counter));
        if (starts.isEmpty() || starts.last() != log.axes.timeMin)
            starts << log.axes.timeMin;
    }
    EXPECT_EQ(starts, (QList<double>{0, 15, 30, 45}));
    EXPECT_DOUBLE_EQ(log.axes.timeMax - log.axes.timeMin, 30);

    Recording zoomed(kAuto);
    for (uint32_t counter = 0; counter <= 60 * 40; counter += 60)
        zoomed.Feed(Sample(counter), true);
    EXPECT_EQ(zoomed.axes.timeMin, 0);
}

TEST(LogSampleHandler, TheWeightAxisGrowsToShowEachWeight)
{
    Recording log(kAuto, 1);
    log.Feed(Sample(0, 100)); // 10.0 at time 0: the axis is left alone
    EXPECT_EQ(log.axes, (TLogAxes{0, 30, 0, 1}));
    log.Feed(Sample(3, 200)); // 20.0 past 1/30 s; the record so far spans nothing: one digit of spare
    EXPECT_DOUBLE_EQ(log.axes.weightMin, 9.9);
    EXPECT_DOUBLE_EQ(log.axes.weightMax, 20.1);
    log.Feed(Sample(6, -100)); // -10.0: a tenth of the span 10..20 below it, the largest above
    EXPECT_DOUBLE_EQ(log.axes.weightMin, -11.0);
    EXPECT_DOUBLE_EQ(log.axes.weightMax, 21.0);
}

TEST(LogFormats, RatesEntriesAndAxisNumbers)
{
    // IndexFor inverts Interval for every listed rate, and an interval from an index out of range
    // maps back to rate 0.
    for (int index = 0; index < LogRates::Names().size(); ++index)
        EXPECT_EQ(LogRates::IndexFor(LogRates::Interval(index)), index) << index;
    EXPECT_EQ(LogRates::IndexFor(LogRates::Interval(-1)), 0);
    // The decimals set the least number of places shown, but a value with more digits shows more,
    // as 12.125 with 2; -0.0001 prints as 0, not -0.
    const struct
    {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{12, 0, "12"},         {12.5, 0, "12.5"},  {1.23456, 0, "1.235"},  {12, 2, "12.00"},
                 {12.125, 2, "12.125"}, {0.5, 3, "0.500"},  {0.12345, 3, "0.1235"}, {1.5, 6, "1.500000"},
                 {-0.0001, 0, "0"},     {-2.25, 1, "-2.25"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatWeightAxis(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    // Pairs are time then weight; with two marks the readout gives the weight and time between
    // them, 3.0 - 1.25 = 1.75 kg over 2.5 - 1.0 = 1.50 s, and with only the second mark it is
    // empty.
    EXPECT_EQ(MarkReadout(std::pair{2.5, 1.25}, std::nullopt, "kg", 2), "1.25 kg   at   2.50 sec");
    EXPECT_EQ(MarkReadout(std::pair{2.5, 1.25}, std::pair{1.0, 3.0}, "kg", 2), "1.75 kg   over   1.50 secs");
    EXPECT_EQ(MarkReadout(std::nullopt, std::pair{1.0, 3.0}, "kg", 2), "");
}

// ---------------------------------------------------------------- the log file

TEST(LogFileText, HeaderAndLinesAsWritten)
{
    // The header is the comment line, then Time, the weight with its unit in brackets and the
    // labels of logged signals; unlogged signals leave no column, and an empty unit drops the
    // brackets.
    EXPECT_EQ(LogFile::HeaderLines("run 1", "kg", {}, true), "run 1\r\nTime,Weight(kg),\r\n");
    EXPECT_EQ(LogFile::HeaderLines("", "kg", {"CofZ", std::nullopt, std::nullopt, "IN1"}, true),
              "\r\nTime,Weight(kg),CofZ,IN1\r\n");
    EXPECT_EQ(LogFile::HeaderLines("", "", {std::nullopt, "Zero", std::nullopt, std::nullopt}, false),
              "\r\nTime,Weight,Zero,\r\n");
    EXPECT_EQ(LogFile::HeaderLines("", "lb", {}, false), "\r\nTime,Weight(lb),\r\n")
        << "a loaded record keeps its unit";
    // A data line has the time in two decimals (1/60 s is 0.02), the weight rounded to the given
    // decimals (1234.6 is 1235), and each logged signal as 1.00 or 0.00.
    EXPECT_EQ(LogFile::DataLine({1.0 / 60, -1.0, {}}, 2), "0.02,-1.00\r\n");
    EXPECT_EQ(LogFile::DataLine({12.5, 1234.6, {1.0, std::nullopt, 0.0, std::nullopt}}, 0), "12.50,1235,1.00,0.00\r\n");
}

// Collects what Read hands to its sink: that a record began, each weight point and each signal
// point with its signal index; header is empty when Read refused the text.
struct ReadLog
{
    std::vector<std::pair<double, double>> weights;
    std::vector<std::tuple<int, double, double>> signalPoints;
    bool begun = false;
    QString error;
    std::optional<LogFile::THeader> header;

    explicit ReadLog(const QByteArray& text)
    {
        const LogFile::TSink sink{[this] { begun = true; }, [this](double t, double w) { weights.emplace_back(t, w); },
                                  [this](int k, double t, double v) { signalPoints.emplace_back(k, t, v); }};
        header = LogFile::Read(text, sink, error);
    }
};

TEST(LogFileText, ReadingTakesUnitLabelsDecimalsAndSignalPlaces)
{
    const ReadLog log("my run\r\nTime,Weight(kg),CofZ,Motion\r\n0.00,1.50,1.00,0.00\r\n0.50,,0.00\r\n");
    ASSERT_TRUE(log.header);
    EXPECT_EQ(log.header->comment, "my run");
    EXPECT_EQ(log.header->unit, "kg");
    EXPECT_EQ(log.header->labels, (std::array<QString, 4>{"CofZ", "Motion", "", ""}));
    // The decimals come from the weight text: 1.50 gives 2, and -2 below gives 0.
    EXPECT_EQ(log.header->decimals, 2);
    EXPECT_EQ(log.weights, (std::vector<std::pair<double, double>>{{0.0, 1.5}}));
    // Each signal is drawn at its own height: CofZ's 1.00 lands at 1.0, Motion's 0.00 at 1.5, its
    // own base, and the empty weight of the second line adds no weight point.
    EXPECT_EQ(log.signalPoints,
              (std::vector<std::tuple<int, double, double>>{{0, 0.0, 1.0}, {1, 0.0, 1.5}, {0, 0.5, 0.0}}));

    const ReadLog noUnit("\r\nTime,Weight,\r\n1.00,-2\r\n");
    ASSERT_TRUE(noUnit.header);
    EXPECT_EQ(noUnit.header->unit, "");
    EXPECT_EQ(noUnit.header->decimals, 0);
    const ReadLog other("c\r\nSeconds,Weight(kg),A\r\n1.00,2.0,1\r\n");
    EXPECT_EQ(other.header->unit, "") << "a header not starting with Time names nothing";
    EXPECT_EQ(other.header->labels[0], "");
}

TEST(LogFileText, ATextThatIsNoLogIsRefusedWholeAndAShortOneIsEmpty)
{
    const ReadLog settings("1: FULL SETUP\r\n201200F8:0123\r\n2: A : 1\r\n20120101:0001\r\n");
    EXPECT_FALSE(settings.header);
    EXPECT_FALSE(settings.begun) << "the record shown stays";
    EXPECT_EQ(settings.error, "This is not a weight log: line 3 holds no time.");
    // The time is a plain decimal number: blanks around it, a minus, a point at either end.
    for (const char* time : {"1", " -2.5 ", ".5", "5.", "\t0\v", "007.250"}) {
        const ReadLog log(QByteArray("c\r\nTime,Weight(kg)\r\n") + time + ",1\r\n");
        EXPECT_TRUE(log.header) << time;
    }
    // Exponents, a plus sign, hexadecimal, two numbers and a bare sign or point all fail the same
    // way.
    for (const char* time : {"", " ", "-", ".", "-.", "1e5", "1.2.3", "--1", "+1", "1 2", "0x10", "\xD9\xA1"}) {
        const ReadLog log(QByteArray("c\r\nTime,Weight(kg)\r\n") + time + ",1\r\n");
        EXPECT_EQ(log.error, "This is not a weight log: line 3 holds no time.") << time;
    }
    const ReadLog shortText("comment\r\nTime,Weight(kg),\r\n");
    ASSERT_TRUE(shortText.header);
    EXPECT_TRUE(shortText.begun);
    EXPECT_TRUE(shortText.weights.empty());
}

// ---------------------------------------------------------------- decimation

struct Point
{
    double key;
    double value;
    bool operator==(const Point&) const = default;
};

std::vector<Point> Decimate(const std::vector<Point>& points, double lo, double hi, int columns)
{
    std::vector<Point> out;
    ChartDecimation::PerColumn(points.begin(), points.end(), lo, hi, columns,
                               [&](const Point& p) { out.push_back(p); });
    return out;
}

TEST(ChartDecimation, EachColumnKeepsFirstSmallestLargestAndLastInOrder)
{
    // One column of 0..10: a spike up at 3, a dip at 6.
    const std::vector<Point> column{{0, 5}, {1, 5}, {3, 90}, {4, 5}, {6, -40}, {8, 5}, {10, 6}};
    // Of the seven, the first (0,5), largest (3,90), smallest (6,-40) and last (10,6) are kept, in
    // key order.
    EXPECT_EQ(Decimate(column, 0, 10, 1), (std::vector<Point>{{0, 5}, {3, 90}, {6, -40}, {10, 6}}));
    // Two columns, and a point either side outside the range kept as it is.
    const std::vector<Point> two{{-1, 0}, {0, 1}, {2, 3}, {4, 2}, {6, 7}, {11, 9}};
    // Each 5-wide column keeps at most four points, so all of 0, 2, 4 and the lone 6 stay, and -1
    // and 11, outside 0..10, pass through.
    EXPECT_EQ(Decimate(two, 0, 10, 2), (std::vector<Point>{{-1, 0}, {0, 1}, {2, 3}, {4, 2}, {6, 7}, {11, 9}}));

    std::vector<Point> many;
    for (int i = 0; i < 100000; ++i)
        many.push_back({i * 0.01, (i == 54321) ? 1000.0 : (i % 7)});
    const std::vector<Point> shown = Decimate(many, 0, 1000, 200);
    EXPECT_LE(shown.size(), 4u * 200);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Point& p) { return p.value == 1000; }))
        << "a spike of one sample stays";
    EXPECT_TRUE(
        std::is_sorted(shown.begin(), shown.end(), [](const Point& a, const Point& b) { return a.key < b.key; }));
}

// ---------------------------------------------------------------- chart set-up

TEST(ChartSetupRules, KeysCutsAndRanges)
{
    // Backspace is taken with the number keys; letters, including the e of an exponent, and / are
    // not.
    for (QChar accepted : QString("0123456789+-,. \b"))
        EXPECT_TRUE(ChartSetupRules::AcceptsKey(accepted)) << int(accepted.unicode());
    for (QChar refused : QString("aE/e"))
        EXPECT_FALSE(ChartSetupRules::AcceptsKey(refused)) << int(refused.unicode());
    // Cut drops extra decimals without rounding, pads short ones, and with 0 decimals drops the
    // point.
    EXPECT_EQ(ChartSetupRules::Cut("12.3456", 2), "12.34");
    EXPECT_EQ(ChartSetupRules::Cut("12.9", 0), "12");
    EXPECT_EQ(ChartSetupRules::Cut("7", 1), "7.0");
    // A time (true) must lie in 0..1000 unless a longer record's length is passed, as 28800.2
    // allows 28000; a weight at two decimals must lie within 9999.99 either way.
    EXPECT_EQ(ChartSetupRules::RangeError("1001", true, 0), "Out of Range: (0 to 1000)");
    EXPECT_EQ(ChartSetupRules::RangeError("-1", true, 0), "Out of Range: (0 to 1000)");
    EXPECT_EQ(ChartSetupRules::RangeError("28000", true, 0, 28800.2), "") << "a long record may be shown whole";
    EXPECT_EQ(ChartSetupRules::RangeError("10000.00", false, 2), "Out of Range: (-9999.99 to 9999.99)");
    EXPECT_EQ(ChartSetupRules::RangeError("-9999.99", false, 2), "");
    // AutoAxes keeps the time and widens the weight span 10..20 by a tenth, 1, on each side.
    EXPECT_EQ(ChartSetupRules::AutoAxes({0, 40, 10, 20}), (TLogAxes{0, 40, 9, 21}));
}

// ---------------------------------------------------------------- recovery file

TEST(LogRecoveryFile, LinesReachTheFileWithinASecondAndGoWhenRemoved)
{
    QTemporaryDir dir;
    TLogRecoveryFile recovery(dir.filePath(TLogRecoveryFile::kFileName));
    ASSERT_EQ(recovery.Begin("c\r\nTime,Weight(kg),\r\n"), "");
    EXPECT_EQ(ReadFile(recovery.Path()), "c\r\nTime,Weight(kg),\r\n") << "the header is there at once";
    recovery.Append("0.00,1.00\r\n");
    // An appended line may reach the file only later, so events are processed for up to a second
    // until the third line ends.
    const QDeadlineTimer deadline(1000);
    while (ReadFile(recovery.Path()).count('\n') < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(ReadFile(recovery.Path()), "c\r\nTime,Weight(kg),\r\n0.00,1.00\r\n");
    recovery.Remove();
    EXPECT_FALSE(recovery.Exists());

    TLogRecoveryFile nowhere(dir.filePath("missing/UnsavedLog.CSV"));
    // A directory that does not exist makes Begin return an error, also kept in Error.
    EXPECT_NE(nowhere.Begin("c\r\n"), "");
    EXPECT_TRUE(nowhere.Error().contains("cannot be written"));
}

} // namespace
