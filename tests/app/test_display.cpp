// The live display of the main window against the simulated instrument on a real serial line: the
// Display page shows the instrument's display in its backlight colour, clicked keys reach the
// instrument (a held key as a long press) and its display answers, the Calibration page's mimic
// follows while that page is polled, and both displays blank when the instrument falls silent.
// The LCD is checked pixel by pixel against the segments the display record lights.

#include <QFile>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/livedisplays.h"
#include "app/mvvbars.h"
#include "common/mainwindowfixture.h"
#include "link/linkengine.h"
#include "mimic/lumButton2.h"
#include "mimic/lumMimicDisp.h"
#include "panelgen/panelgeometry.h"
#include "sim/simdisplay.h"
#include "sim/simkeys.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// ---------------------------------------------------------------- what the LCD must show

// The panel is the largest 1000 x 430 rectangle in the mimic, centred; the LCD sits at 160, 180,
// 580, 420 thousandths of it.
QRect ExpectedLcdRect(QSize mimic)
{
    int width = mimic.width(), height = width * 430 / 1000;
    if (height > mimic.height()) {
        height = mimic.height();
        width = height * 1000 / 430;
    }
    const QRect panel((mimic.width() - width) / 2, (mimic.height() - height) / 2, width, height);
    return {panel.x() + 160 * width / 1000, panel.y() + 180 * height / 1000, 580 * width / 1000, 420 * height / 1000};
}

QPoint KeyPoint(QSize mimic, int keyNumber)
{
    const QRect lcd = ExpectedLcdRect(mimic);
    const int width = lcd.width() * 1000 / 580;
    const int height = lcd.height() * 1000 / 420;
    const QPoint topLeft(lcd.x() - 160 * width / 1000, lcd.y() - 180 * height / 1000);
    const QPoint centre = N7Panel::Keys().at(keyNumber - 1).rect.center();
    return topLeft + QPoint(centre.x() * width / 1000, centre.y() * height / 430);
}

// The backlight of a record's red, green and blue: scaled to the strongest, green boosted 700/255
// and blue 1500/255 against red, each limited to 255; all zero gives grey 100.
QRgb Backlight(int r, int g, int b)
{
    const int m = std::max({r, g, b});
    if (m == 0)
        return qRgb(100, 100, 100);
    return qRgb(std::min(r * 255 / m, 255), std::min(g * 700 / m, 255), std::min(b * 1500 / m, 255));
}

QRgb RecordBacklight(const QString& record)
{
    const QString trailer = record.right(8);
    return Backlight(trailer.mid(0, 2).toInt(nullptr, 16), trailer.mid(2, 2).toInt(nullptr, 16),
                     trailer.mid(4, 2).toInt(nullptr, 16));
}

// Segment states of a record: after the two leading characters, digit p lights segments 4p to
// 4p+3 for its bits 8, 4, 2 and 1.
bool RecordLights(const QString& record, int segment)
{
    const QString digits = record.mid(2);
    if (segment / 4 >= digits.size())
        return false;
    bool ok = false;
    const int value = QString(digits[segment / 4]).toInt(&ok, 16);
    return ok && (value & (8 >> (segment % 4)));
}

// One point of each segment of the six-digit layout lying well inside it (three design units from
// its edge, so scaling cannot move it out); thin segments such as the legends have none.
struct SegmentPoint
{
    int segment;
    QPointF design; // in LCD design units, 580 x 180
};
const QList<SegmentPoint>& InnerPoints()
{
    static const QList<SegmentPoint> points = [] {
        QList<SegmentPoint> found;
        constexpr double kDepth = 3;
        for (const N7Panel::LcdSegment& s : N7Panel::LcdSegments(N7Panel::LcdLayout::N7_107)) {
            const QRectF box = s.shape.boundingRect();
            bool placed = false;
            for (double y = box.top(); y <= box.bottom() && !placed; y += 1)
                for (double x = box.left(); x <= box.right() && !placed; x += 1) {
                    placed = true;
                    for (double dx : {-kDepth, 0.0, kDepth})
                        for (double dy : {-kDepth, 0.0, kDepth})
                            placed = placed && s.shape.contains(QPointF(x + dx, y + dy));
                    if (placed)
                        found.append({s.number, {x, y}});
                }
        }
        return found;
    }();
    return points;
}

// The mimic shows `record`: segments it lights in black, the others and the LCD's background in
// the record's backlight colour.
void ExpectLcdShows(QWidget* mimic, const QString& record)
{
    SCOPED_TRACE(record.toStdString());
    const QImage shown = mimic->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect lcd = ExpectedLcdRect(mimic->size());
    const QRgb backlight = RecordBacklight(record);
    int lit = 0, unlit = 0;
    for (const SegmentPoint& p : InnerPoints()) {
        const QPoint pixel(lcd.x() + int(p.design.x() * lcd.width() / 580),
                           lcd.y() + int(p.design.y() * lcd.height() / 180));
        const bool on = RecordLights(record, p.segment);
        (on ? lit : unlit)++;
        EXPECT_EQ(shown.pixel(pixel) & 0xFFFFFF, (on ? qRgb(0, 0, 0) : backlight) & 0xFFFFFF)
            << "segment " << p.segment << (on ? " lit" : " unlit");
    }
    EXPECT_GE(InnerPoints().size(), 40); // every digit's bars
    EXPECT_GT(lit, 0);
    EXPECT_GT(unlit, 0);
    EXPECT_EQ(shown.pixel(lcd.topLeft() + QPoint(3, 3)) & 0xFFFFFF, backlight & 0xFFFFFF) << "background";
}

// No segment is lit anywhere in the LCD (its outline aside).
bool LcdBlank(QWidget* mimic)
{
    const QImage shown = mimic->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = ExpectedLcdRect(mimic->size()).adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) == 0)
                return false;
    return true;
}

// ---------------------------------------------------------------- the program beside the instrument

// Our panel files, and a configuration with a short reply time-out; the window runs with the
// program's own tick, so the time-out is 300 ms.
const QByteArray kIni = "[Options]\nFirstRun=0\n[Comms]\nSerTimeout=3\n[Images]\nInstrument=panel.jpg\n";

class DisplayOnSim : public MainWindowTest
{
protected:
    void SetUp() override
    {
        Install(kIni);
        StartInstrument(7);
        OpenWindow(kProgramTickMs);
        records = std::make_unique<QSignalSpy>(&window->Link(), &TLinkEngine::DisplayData);
        Connect();
    }
    void TearDown() override { EXPECT_EQ(prompts.texts(), QStringList{"Connection Settings"}); }

    TLumMimicDisp* Mimic(const char* name) const { return window->findChild<TLumMimicDisp*>(name); }
    SimDisplay& Display() { return *instrument->Module<SimDisplay>(); }
    QString LastRecord() const { return records->isEmpty() ? QString() : records->last().at(1).toString(); }
    // The last record drawn is what the instrument shows now, and it shows `text`.
    bool Showing(const QString& text)
    {
        return Display().ShownText() == text && LastRecord() == Display().RecordData();
    }
    void Click(int keyNumber)
    {
        QTest::mouseClick(Mimic("MimicDisplay"), Qt::LeftButton, {},
                          KeyPoint(Mimic("MimicDisplay")->size(), keyNumber));
    }

    std::unique_ptr<QSignalSpy> records;
};

TEST_F(DisplayOnSim, DisplayPageShowsTheInstrumentsDisplayInItsBacklightColour)
{
    auto* debug = window->findChild<QLabel*>("lblDebug");
    ASSERT_TRUE(WaitUntil([&] { return debug->text() != "DEBUG"; }));
    EXPECT_LE(sim->Requests("20110009").size(), 3) << "within a few polls";
    ASSERT_TRUE(WaitUntil([&] { return Showing(Display().ShownText()); }));
    ExpectLcdShows(Mimic("MimicDisplay"), LastRecord());
    // The simulated instrument's white backlight: 255, 249, 252 as 0xBBGGRR.
    EXPECT_EQ(RecordBacklight(LastRecord()), qRgb(255, 249, 252));
    EXPECT_EQ(debug->text(), "FCF9FF");

    // Another backlight colour: the whole LCD follows.
    Display().SetBacklight(1); // green
    ASSERT_TRUE(WaitUntil([&] { return debug->text() == "FF00" && Showing(Display().ShownText()); }));
    ExpectLcdShows(Mimic("MimicDisplay"), LastRecord());

    // The mV/V bar shows the instrument's reading.
    auto* bars = window->findChild<TMvvBars*>("ChrtMVV");
    const std::optional<QString> reply = instrument->HandleMessage("20110023:");
    ASSERT_TRUE(reply.has_value());
    const double mvPerVolt = qint32(reply->mid(reply->indexOf(':') + 1).toUInt(nullptr, 16)) / 10000.0;
    EXPECT_NEAR(bars->LiveValue(), mvPerVolt, 0.01);
    ASSERT_EQ(bars->Bars()->data()->size(), 2); // the live bar is the second
    EXPECT_EQ(bars->Bars()->data()->at(1)->value, bars->LiveValue());
    EXPECT_FALSE(bars->ValueText().isEmpty());
}

TEST_F(DisplayOnSim, ClickedKeySendsItsCodeAndTheDisplayAnswers)
{
    ASSERT_TRUE(WaitUntil([&] { return records->size() >= 2; }));
    Click(7); // "1": code 1
    Click(8); // "2": code 2
    EXPECT_EQ(sim->Requests("2012"), (QStringList{"20120008:0001", "20120008:0002"}));
    ASSERT_TRUE(WaitUntil([&] { return Showing("12"); }));
    ExpectLcdShows(Mimic("MimicDisplay"), LastRecord());

    // Clicks beside the keys send nothing.
    QTest::mouseClick(Mimic("MimicDisplay"), Qt::LeftButton, {},
                      ExpectedLcdRect(Mimic("MimicDisplay")->size()).center());
    EXPECT_EQ(sim->Requests("2012").size(), 2);
}

TEST_F(DisplayOnSim, KeyHeldForTheLongPressTimeSendsTheLongPressCode)
{
    TLumMimicDisp* mimic = Mimic("MimicDisplay");
    TLumLCDButtons& keys = mimic->Keys();
    keys.ButtonTimer().setInterval(20);              // the 2 s of the program, shortened
    const QPoint setup = KeyPoint(mimic->size(), 6); // SETUP: code 16
    QTest::mousePress(mimic, Qt::LeftButton, {}, setup);
    ASSERT_TRUE(WaitUntil([&] { return keys.LongPressMarked(); }));
    EXPECT_EQ(mimic->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(mimic, Qt::LeftButton, {}, setup);
    EXPECT_EQ(sim->Requests("2012"), QStringList{"20120008:0090"});
    EXPECT_EQ(mimic->cursor().shape(), Qt::ArrowCursor);
    // Held, SETUP opens the instrument's setup menu at its first name.
    const QString first = instrument->Module<SimKeys>()->MenuNames().first();
    ASSERT_TRUE(WaitUntil([&] { return Showing(first); }));
    ExpectLcdShows(mimic, LastRecord());
}

// A peer sending records faster than the screen shows them: the panel and the status panel are
// drawn once a frame instead of once a record, and what shows in the end is the last record.
TEST_F(DisplayOnSim, BurstOfRecordsIsDrawnOnceAFrameEndingWithTheLast)
{
    ASSERT_TRUE(WaitUntil([&] { return Showing(Display().ShownText()); }));
    TLumMimicDisp* mimic = Mimic("MimicDisplay");
    auto* status = window->findChild<QLabel*>("StatusReceived");
    QSet<qint64> imageVersions;
    QSet<QString> statusTexts;
    QObject::connect(&window->Link(), &TLinkEngine::DisplayData, mimic, [&] {
        imageVersions << mimic->Renderer().Image().cacheKey();
        statusTexts << status->text();
    });
    // Sixty records in one write, each with other digits and another backlight colour.
    const QString record = Display().RecordData();
    QByteArray burst;
    for (int i = 0; i < 60; ++i) {
        const SimBacklight& light = SimDisplay::kBacklights[i % 5]; // "OFF" would be a grey
        const QString digits = QString("5A3C96E1D2B4870").repeated(4).mid(i % 15, record.size() - 10);
        const QString colour = QString::asprintf("%02X%02X%02X", light.red, light.green, light.blue);
        burst += PeerFrame("20110009:" + (record.left(2) + digits + colour + record.right(2)).toLatin1());
    }
    const qsizetype before = records->size();
    sim->peer.Write(burst);
    ASSERT_TRUE(WaitUntil([&] { return records->size() >= before + 60; }));
    EXPECT_LE(imageVersions.size(), 3) << "the panel is drawn once a frame, not once a record";
    EXPECT_LE(statusTexts.size(), 3) << "the status panel likewise";
    ExpectLcdShows(mimic, LastRecord());
    ASSERT_TRUE(WaitUntil([&] { return status->text().startsWith("20110009:"); }));
}

TEST_F(DisplayOnSim, CalibrationPageMimicFollowsItsPollAndBothBlankWhenTheInstrumentFallsSilent)
{
    TLumMimicDisp* display = Mimic("MimicDisplay");
    TLumMimicDisp* calibration = Mimic("MimicCal");
    // Identifying the instrument after connecting gave the Calibration page's mimic its picture.
    EXPECT_EQ(calibration->Renderer().PictureFile(), dir.filePath("panel.jpg"));
    EXPECT_EQ(window->findChild<QLabel*>("lblName")->text(), Display().ModelName());
    ASSERT_TRUE(WaitUntil([&] { return Showing(Display().ShownText()); }));

    // The Calibration page shows (as in a full setup session): its mimic and bar take the replies.
    QTabWidget* pages = window->Pages();
    QWidget* calPage = window->findChild<QWidget*>("TSCal");
    pages->setTabVisible(pages->indexOf(calPage), true);
    pages->setCurrentWidget(calPage);
    ASSERT_EQ(window->Link().PollMode(), TPollMode::Calibration);
    auto* calBars = window->findChild<TMvvBars*>("ChartCalMVV");
    ASSERT_TRUE(WaitUntil([&] {
        return records->last().at(0).value<TPollMode>() == TPollMode::Calibration && Showing(Display().ShownText()) &&
               !calBars->ValueText().isEmpty();
    }));
    ExpectLcdShows(calibration, LastRecord());
    EXPECT_FALSE(LcdBlank(display));

    // The instrument falls silent: after one reply time-out both LCDs are blank, the bars empty.
    SimFaults silent;
    silent.silent = true;
    sim->link = std::make_unique<SimLink>(*instrument, SimOnPty::Fast(silent));
    ASSERT_TRUE(WaitUntil([&] { return LcdBlank(display) && LcdBlank(calibration); }, 3000));
    EXPECT_TRUE(calBars->ValueText().isEmpty());
    EXPECT_TRUE(window->findChild<TMvvBars*>("ChrtMVV")->ValueText().isEmpty());
    EXPECT_TRUE(window->Link().IsConnected());
}

// ---------------------------------------------------------------- n7sim on its pseudo-terminal

// The program beside n7sim, as a technician sees it: a load on the platform, the weight on the
// LCD. With N7_SCREENSHOT set, the window is saved there as a picture to look at.
using DisplayOnN7sim = MainWindowTest;

TEST_F(DisplayOnN7sim, ConnectedDisplayPageShowsTheWeight)
{
    Install(kIni);
    ASSERT_NO_FATAL_FAILURE(StartN7sim({"--load", "12.5", "--no-wire-delay"}));
    OpenWindow(kProgramTickMs);
    QSignalSpy records(&Link(), &TLinkEngine::DisplayData);
    ASSERT_NO_FATAL_FAILURE(Connect());

    // The load settles within about a second: the same weight twice running.
    auto* mimic = Child<TLumMimicDisp>("MimicDisplay");
    ASSERT_TRUE(WaitUntil(
        [&] {
            const qsizetype n = records.size();
            return n >= 10 && records[n - 1].at(1) == records[n - 2].at(1) && !LcdBlank(mimic);
        },
        10000));
    ExpectLcdShows(mimic, records.last().at(1).toString());
    EXPECT_GT(Child<TMvvBars>("ChrtMVV")->LiveValue(), 0.0);
    if (const QString path = qEnvironmentVariable("N7_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(window->grab().save(path));
    }
    EXPECT_EQ(prompts.texts(), QStringList{"Connection Settings"});
}

// ---------------------------------------------------------------- the picture of the model

TEST(DisplayPicture, ConnectedModelChoosesThePanelPictureOfBothMimics)
{
    struct Case
    {
        const char* model;
        const char* region;
        const char* picture; // of both mimics afterwards
    } cases[] = {
        {"N7-107", "00", "n7_107.jpg"}, // "N7-x07ROW"
        {"N7-110", "03", "panel.jpg"},  // "N7-x10US" names a file that is missing: no change
        {"N7-110", "00", "panel.jpg"},  // "N7-x10ROW" is not configured: the default
        {"N7", "00", "panel.jpg"},      // too short to name a key: no change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + std::string(" ") + c.region);
        MainWindowRig rig;
        rig.Install(kIni + "N7-x07ROW=n7_107.jpg\nN7-x10US=missing.jpg\n");
        ASSERT_TRUE(QFile::copy(rig.dir.filePath("panel.jpg"), rig.dir.filePath("n7_107.jpg")));
        rig.OpenWindow();
        rig.window->LiveDisplays().InstrumentIdentified(c.model, c.region);
        for (const char* name : {"MimicDisplay", "MimicCal"})
            EXPECT_EQ(rig.Child<TLumMimicDisp>(name)->Renderer().PictureFile(), rig.dir.filePath(c.picture)) << name;
        EXPECT_EQ(rig.Child<QLabel>("lblName")->text(), c.model);
        EXPECT_TRUE(rig.prompts.shown.isEmpty());
    }
}

} // namespace
