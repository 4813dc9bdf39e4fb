// The calibration steps against the simulated instrument: the commands and the data they carry, the
// wait on the instrument's calibration status with its budget and result codes, the save with the
// passcode sent again, the values read back, and the calibration report.

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "calibrationfixture.h"
#include "common/qtprinters.h"

namespace {

using AbsCalAnswer = ScriptedPrompts::AbsCalAnswer;

// The pages of a PDF file as pdftotext lays them out, blanks between words made single.
QStringList PdfPages(const QString& path)
{
    // Runs pdftotext with -layout, writing to standard output (the '-'); on a 20 s timeout or a
    // non-zero exit the test fails, and the empty list also makes the caller's page count
    // assertion fail.
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (Debian package poppler-utils) could not read " << path.toStdString();
        return {};
    }
    // pdftotext ends each page with a form feed, so splitting on it gives one entry per page, and
    // SkipEmptyParts drops the empty piece after the last.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    for (QString& page : pages) {
        QStringList lines = page.split('\n');
        for (QString& line : lines)
            line = line.simplified();
        page = lines.join('\n');
    }
    return pages;
}

TEST_F(CalibrationOnSim, ZeroFollowsTheBusyJobThenSavesWithTheAccessRestoredAndReadsBack)
{
    OpenFullLevel();
    Place(20);
    // Cleared after settling so the counts below hold only the zero's own requests.
    sim->ClearRequests();
    calibration.Zero(false);

    EXPECT_EQ(Sent("10", "0102"), QStringList{""});
    // The wait allows kTimeout / 5 status polls after the last busy reply; more polls than that
    // show each busy reply started the budget again.
    const int budget = kTimeout / 5;
    EXPECT_GT(Sent("11", "0021").size(), budget) << "while the job ran, each busy status renewed the budget";
    const QStringList registers = Registers();
    // 100010 is command 10 to register 0x0010, the save.
    const qsizetype save = registers.indexOf("100010");
    ASSERT_GE(save, 0);
    EXPECT_GT(save, registers.lastIndexOf("110021")) << "saved once the job was over";
    EXPECT_EQ(registers.indexOf("120019", save), save + 4) << "the passcode goes again after three reads";
    // 4D2 is 1234 in hexadecimal, the passcode OpenFullLevel gave.
    EXPECT_EQ(Sent("12", "0019"), QStringList{"4D2"});
    EXPECT_GT(registers.indexOf("110111", save), save) << "the values are read back";
    EXPECT_EQ(device.ZeroValue(), 3580u) << "the signal of 20 kg, mV/V x 10000";
}

TEST_F(CalibrationOnSim, SpanSendsTheTypedTestWeightInTheDisplayDecimals)
{
    instrument.OpenLevel(2);
    ASSERT_TRUE(instrument.HandleMessage("20121101:2")); // the display shows two decimals
    instrument.CloseLevels();
    OpenFullLevel();
    Place(10);
    prompts.absCal.push_back(AbsCalAnswer{{}, "10"});
    calibration.Span(false);

    EXPECT_EQ(prompts.texts().last(), "Span Calibration");
    EXPECT_EQ(prompts.absCalShown.weight, "3000.00") << "the weight of the last span is proposed";
    EXPECT_EQ(prompts.absCalShown.units, "kg");
    // 10 kg in two display decimals is 1000, 3E8 in hexadecimal; 0103 then starts the span job.
    EXPECT_EQ(Sent("12", "0100"), QStringList{"3E8"});
    EXPECT_EQ(Sent("10", "0103"), QStringList{""});
    EXPECT_FALSE(Sent("11", "0021").isEmpty());
    EXPECT_EQ(device.FullScale(), 1000u) << "the calibration weight read back";
}

TEST_F(CalibrationOnSim, DirectValuesGoAsTwosComplementAndAreKept)
{
    struct Case
    {
        const char* name;
        bool zero;
        const char* typed;
        const char* proposed;       // the signal the dialog showed
        const char* proposedWeight; // and the full scale beside it
        const char* reg;
        const char* sent;
        int32_t kept;
    };
    // Direct values are mV/V x 10000 as 32-bit words: -0.5 is -5000, FFFFEC78, and 1.5 is 15000,
    // 3A98. The zero shows no weight; the span proposes 1.2004 with the 3000.0 full scale.
    const Case cases[] = {
        {"zero", true, "-0.5", "0.3500", "", "0106", "FFFFEC78", -5000},
        {"span", false, "1.5", "1.2004", "3000.0", "0107", "3A98", 15000},
    };
    OpenFullLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->ClearRequests();
        prompts.absCal.push_back(AbsCalAnswer{c.typed, {}});
        c.zero ? calibration.Zero(true) : calibration.Span(true);
        EXPECT_EQ(prompts.absCalShown.mvPerVolt, c.proposed);
        EXPECT_EQ(prompts.absCalShown.weight, c.proposedWeight);
        EXPECT_EQ(Sent("10", c.reg), QStringList{c.sent});
        EXPECT_EQ(static_cast<int32_t>(c.zero ? device.ZeroValue() : device.SpanValue()), c.kept);
        EXPECT_TRUE(Sent("11", "0021").isEmpty()) << "a direct value is taken at once";
        EXPECT_EQ(Sent("10", "0010").size(), 1);
    }
}

TEST_F(CalibrationOnSim, AfterTheLastBusyStatusTheWaitRunsAFifthOfTheReplyTimeout)
{
    struct Case
    {
        int timeoutTicks;
        qsizetype polls; // of an instrument that never reports busy
    };
    // The poll count is the tick timeout divided by five in whole numbers: 12 gives 2, 5 gives 1
    // and 4 gives 0.
    for (const Case c : {Case{12, 2}, Case{5, 1}, Case{4, 0}}) {
        SCOPED_TRACE(c.timeoutTicks);
        engine.SetReplyTimeoutTicks(c.timeoutTicks);
        sim->ClearRequests();
        EXPECT_TRUE(calibration.WaitForInstrument());
        EXPECT_EQ(Sent("11", "0021").size(), c.polls);
    }
}

TEST_F(CalibrationOnSim, AJobThatFailsEndsTheWaitWithTheInstrumentsCode)
{
    OpenFullLevel();
    // Without settle the load is still moving, so the job ends with code 6; the zero stays at
    // 0.3500 (3500) and nothing is ready to report.
    Place(500, false); // the platform still swings while the zero is taken
    prompts.ExpectError("Error: 6 - Stability not achieved");
    calibration.Zero(false);
    EXPECT_EQ(device.ZeroValue(), 3500u) << "the instrument kept its zero";
    EXPECT_FALSE(calibration.ReportReady());
}

TEST_F(CalibrationOnSim, ARefusedSpanSaysWhyAndStillSaves)
{
    OpenFullLevel();
    prompts.absCal.push_back(AbsCalAnswer{{}, "4000.0"}); // above the capacity
    prompts.ExpectError("Error: 14 - Invalid Parameter");
    calibration.Span(false);
    // 4000.0 kg in one decimal is 40000, 9C40 in hexadecimal; the instrument refuses it at once,
    // so no status is polled, but the save still goes.
    EXPECT_EQ(Sent("12", "0100"), QStringList{"9C40"});
    EXPECT_TRUE(Sent("11", "0021").isEmpty()) << "no job to wait for";
    EXPECT_EQ(Sent("10", "0010").size(), 1);
}

TEST_F(CalibrationOnSim, ALinearisationPointIsSetWithItsTestWeightAndCleared)
{
    OpenFullLevel();
    Place(1500);
    prompts.absCal.push_back(AbsCalAnswer{{}, "1500"});
    calibration.SetPoint(2);
    EXPECT_EQ(prompts.texts().last(), "Linearization");
    EXPECT_TRUE(prompts.absCalShown.weight.isEmpty());
    // 1500.0 kg in one decimal is 15000 (3A98), and register 0104 takes the point number 2; 1500
    // of the 3000 kg full scale shows as 50% in entry 2, which is labelled 3.
    EXPECT_EQ(Sent("12", "0100"), QStringList{"3A98"});
    EXPECT_EQ(Sent("10", "0104"), QStringList{"2"});
    EXPECT_EQ(device.LinearisationList().value(2), " 3:  50%");

    calibration.ClearPoint(2);
    // Clearing the point leaves its label without a percentage.
    EXPECT_EQ(Sent("10", "0105"), QStringList{"2"});
    EXPECT_EQ(device.LinearisationList().value(2), " 3:");
}

TEST_F(CalibrationOnSim, TheReportHoldsTheCalibrationAsFoundAndAsLeft)
{
    // A fixed clock, so the report's time can be checked as 09:30:00.
    session.Now = [] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0)); };
    StartFullSession();
    EXPECT_FALSE(calibration.ReportReady()) << "nothing calibrated yet";
    Place(20);
    calibration.Zero(false);
    Place(1020);
    prompts.absCal.push_back(AbsCalAnswer{{}, "1000"});
    calibration.Span(false);
    ASSERT_TRUE(calibration.ReportReady());

    QTemporaryDir dir;
    prompts.files.push_back(dir.filePath("report")); // the extension is added
    ASSERT_TRUE(calibration.WriteReport());
    const QStringList pages = PdfPages(dir.filePath("report.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString& text = pages.first();
    for (const char* line : {"Serial number: 20261234", "Instrument: N7-107", "Software version: 1.20",
                             "As found As left", "Zero (mV/V) 0.3500 0.3580", "Span (mV/V) 1.2004 0.4003",
                             "Calibration weight 3000.0 kg 1000.0 kg", "Full scale 3000.0 kg 3000.0 kg",
                             "Linearisation point 1 - -", "Test weight used: 1000.0 kg", "Technician's name:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("09:30:00"));
}

// An instrument that refuses its linearisation points is asked for the first and not the next
// nine, each of which would be one more box.
TEST_F(CalibrationOnSim, RefusedPointsAreAskedForOnce)
{
    SimFaults refusing;
    // Register 0x0115 is made to answer with error 0x0100, which the program shows as Illegal
    // Operation.
    refusing.errorRegisters[0x0115] = 0x0100;
    sim->Restart(SimOnPty::Fast(refusing));
    prompts.ExpectError("Error :- Register 0115:  Illegal Operation ");
    device.ReadCalibrationInfo();
    // Only one write, of point 0, goes out and one error box is shown; no point gets a percentage.
    EXPECT_EQ(Sent("10", "0115"), QStringList{"0"});
    EXPECT_EQ(prompts.texts().size(), 1);
    EXPECT_EQ(device.LinearisationList().filter("%").size(), 0);
}

} // namespace
