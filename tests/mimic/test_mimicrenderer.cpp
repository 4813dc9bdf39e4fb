// The mimic's drawing core: the panel picture and its formats, the LCD's place, re-rendering on
// resize, file problems, and the keys (hit-testing on our generated key map, highlight, presses).

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mapfiles.h"
#include "mimic/mimicrenderer.h"
#include "panelgen/panelgeometry.h"

namespace {

using Kind = TKeyEvent::Kind;

// Each test starts with a mimic given the panel picture, the N7_107 LCD map, the key map and unlit
// colour 0xF0F0F0.
class MimicRendererTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TMimicRenderer mimic;

    void SetUp() override
    {
        mimic.SetPictureFile(BinFile("panel.jpg"));
        mimic.SetLcdMapFile(BinFile("N7_107.kb2"));
        mimic.SetKeyMapFile(BinFile("p081_keys.kb2"));
        mimic.Lcd().SetUnlitColour(0xF0F0F0);
    }

    // The panel picture under another name.
    QString PictureAs(const QString& name)
    {
        // Copies the panel picture into the test's folder, so only the name and extension differ.
        const QString path = dir.filePath(name);
        QFile::copy(BinFile("panel.jpg"), path);
        return path;
    }

    // Centre of a key of the panel, in image coordinates.
    QPoint KeyCentre(const N7Panel::PanelKey& key) const
    {
        // Key rectangles are in the panel's own kPanelWidth x kPanelHeight coordinates.
        // Multiplying before dividing scales the centre into the panel rectangle, with integer
        // division rounding down.
        const QRect panel = mimic.PanelRect();
        const QPoint centre = key.rect.center();
        return panel.topLeft() + QPoint(centre.x() * panel.width() / N7Panel::kPanelWidth,
                                        centre.y() * panel.height() / N7Panel::kPanelHeight);
    }
};

// The panel keeps the 1000 x 430 shape, centred, and the LCD keeps fixed thousandths of it,
// truncated. At 1920 x 1080 the panel is 1920 x 825 (825.6 truncated) at top (1080 - 825) / 2 =
// 127. The LCD starts 1920 * 0.16 = 307 from the left and is 1920 * 0.58 = 1113 wide.
TEST_F(MimicRendererTest, PanelKeepsItsShapeAndTheLcdItsThousandths)
{
    struct Case
    {
        QSize window;
        QRect panel;
        QRect lcd;
    } cases[] = {
        {{1000, 430}, {0, 0, 1000, 430}, {160, 77, 580, 180}},
        {{1920, 1080}, {0, 127, 1920, 825}, {307, 127 + 148, 1113, 346}},
        {{500, 1000}, {0, 392, 500, 215}, {80, 392 + 38, 290, 90}},
        {{2000, 430}, {500, 0, 1000, 430}, {660, 77, 580, 180}},
    };
    // At 2000 x 430 the window is wider than the shape, so the panel is 1000 wide and centred at x
    // 500.
    for (const Case& c : cases) {
        ASSERT_EQ(mimic.Resize(c.window), QStringList());
        EXPECT_EQ(mimic.Image().size(), c.window);
        EXPECT_EQ(mimic.PanelRect(), c.panel) << c.window.width();
        EXPECT_EQ(mimic.LcdRect(), c.lcd) << c.window.width();
        // The scaled LCD map and its background follow the LCD rectangle's size at each resize.
        EXPECT_EQ(mimic.Lcd().ScaledMap().Width(), c.lcd.width()) << "the LCD map is scaled to the new size";
        EXPECT_EQ(mimic.Lcd().ScaledMap().Height(), c.lcd.height());
        EXPECT_EQ(mimic.Lcd().Background().size(), c.lcd.size());
    }
}

TEST_F(MimicRendererTest, TinyWindowsRenderWithoutFault)
{
    // Sizes down to 0 x 0. The draw and clicks only check that nothing faults, and the LCD never
    // gets wider than the window.
    for (QSize window : {QSize(3, 1), QSize(1, 1), QSize(2, 2), QSize(7, 3), QSize(0, 0)}) {
        mimic.Resize(window);
        mimic.DrawLCD();
        mimic.MouseDown({0, 0}, 0);
        mimic.MouseUp(10);
        EXPECT_LE(mimic.LcdRect().width(), window.width());
    }
    // After the tiny sizes, a normal size brings back a ready LCD.
    EXPECT_EQ(mimic.Resize({1000, 430}), QStringList()) << "and full size afterwards";
    EXPECT_TRUE(mimic.Lcd().Ready());
}

// A window larger than any screen (dragged across monitors, or the widget limit) would need
// gigabytes for the image and the scaled maps: it stays plain, as a tiny one does, without fault.
TEST_F(MimicRendererTest, HugeWindowsStayPlainWithoutFault)
{
    ASSERT_EQ(mimic.Resize({1000, 430}), QStringList());
    // Each size leaves no image, no keys, no mouse events and a scaled LCD map of at most 8192 x
    // 8192 cells. Resize still reports no problem.
    for (QSize window : {QSize(30000, 30000), QSize(16777215, 16777215), QSize(16777215, 10), QSize(10, 16777215)}) {
        EXPECT_EQ(mimic.Resize(window), QStringList()) << window.width() << "x" << window.height();
        mimic.DrawLCD();
        EXPECT_EQ(mimic.MouseDown({500, 200}, 0), QList<TKeyEvent>());
        EXPECT_TRUE(mimic.Image().isNull());
        EXPECT_FALSE(mimic.KeysReady());
        EXPECT_LE(qint64(mimic.Lcd().ScaledMap().Width()) * mimic.Lcd().ScaledMap().Height(), 8192 * 8192);
    }
    // 7680 x 4320 is within that limit and is drawn at full size.
    EXPECT_EQ(mimic.Resize({7680, 4320}), QStringList()) << "an 8K screen is drawn";
    EXPECT_EQ(mimic.Image().size(), QSize(7680, 4320));
    EXPECT_EQ(mimic.Resize({1000, 430}), QStringList()) << "and full size afterwards";
    EXPECT_TRUE(mimic.KeysReady());
    EXPECT_TRUE(mimic.Lcd().Ready());
}

TEST_F(MimicRendererTest, PictureFormatFollowsTheExtensionInAnyCase)
{
    // A BMP copy made at run time, so a second format and a mixed-case extension are both covered.
    QImage bmp;
    ASSERT_TRUE(bmp.load(BinFile("panel.jpg")));
    ASSERT_TRUE(bmp.save(dir.filePath("panel.Bmp"), "BMP"));
    for (const QString& file : {BinFile("panel.jpg"), PictureAs("upper.JPG"), dir.filePath("panel.Bmp")}) {
        TMimicRenderer other;
        other.SetPictureFile(file);
        EXPECT_EQ(other.Resize({1000, 430}), QStringList()) << file.toStdString();
        EXPECT_FALSE(other.Image().isNull());
    }

    ASSERT_EQ(mimic.Resize({1000, 430}), QStringList());
    const QImage before = mimic.Image();
    // Each name holds the same picture as panel.jpg, yet .png, .jpeg, .gif, no extension and
    // .jpg.txt are all refused.
    for (const char* name : {"panel.png", "panel.jpeg", "panel.gif", "panel", "panel.jpg.txt"}) {
        mimic.SetPictureFile(PictureAs(name));
        EXPECT_EQ(mimic.Render(), QStringList{"Image format not recognised"}) << name;
        mimic.Render(); // drop the "already reported" memory so each case is checked on its own
        EXPECT_EQ(mimic.Image(), before) << "stays as it was drawn before";
        // Restores the good picture and renders, so the next case starts from the drawn panel.
        mimic.SetPictureFile(BinFile("panel.jpg"));
        mimic.Render();
    }
}

TEST_F(MimicRendererTest, UnreadablePictureIsReportedAndTheMimicStaysAsItWas)
{
    ASSERT_EQ(mimic.Resize({1000, 430}), QStringList());
    const QImage before = mimic.Image();
    // A text file with a picture's extension, so only decoding can fail. The one problem names the
    // file.
    const QString broken = WriteFile(dir.filePath("broken.jpg"), "not a picture");
    mimic.SetPictureFile(broken);
    const QStringList problems = mimic.Render();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(broken)) << problems[0].toStdString();
    EXPECT_EQ(mimic.Image(), before);
}

TEST_F(MimicRendererTest, MissingLcdMapShowsThePanelWithoutTheLcdAndIsReportedOnce)
{
    // A mimic with the picture and no LCD map, as a reference for how the LCD area looks bare.
    TMimicRenderer bare;
    bare.SetPictureFile(BinFile("panel.jpg"));
    ASSERT_EQ(bare.Resize({1000, 430}), QStringList());

    const QString missing = dir.filePath("N7_107.kb2");
    mimic.SetLcdMapFile(missing);
    const QStringList problems = mimic.Resize({1000, 430});
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(missing)) << problems[0].toStdString();
    EXPECT_FALSE(mimic.Lcd().Ready());
    const QRect lcd = mimic.LcdRect();
    // The LCD rectangle is still placed without a map, and its pixels equal the bare panel's.
    EXPECT_EQ(mimic.Image().copy(lcd), bare.Image().copy(lcd)) << "the panel shows where the LCD would be";
    EXPECT_GE(mimic.KeyAt(KeyCentre(N7Panel::Keys()[0])), 0) << "the keys still work";

    EXPECT_EQ(mimic.Resize({1200, 516}), QStringList()) << "not repeated on every resize";
    QFile::copy(BinFile("N7_107.kb2"), missing);
    // Once the file is back, Render loads it without a problem. Removing it after that success
    // counts as a new outage.
    EXPECT_EQ(mimic.Render(), QStringList());
    EXPECT_TRUE(mimic.Lcd().Ready());
    QFile::remove(missing);
    EXPECT_EQ(mimic.Render().size(), 1) << "a new outage is reported again";
}

TEST_F(MimicRendererTest, WithoutAPictureNothingIsRendered)
{
    // Only the LCD map is set: Resize reports nothing, yet no image is made and the LCD map stays
    // unloaded.
    TMimicRenderer calibration;
    calibration.SetLcdMapFile(BinFile("N7_107.kb2"));
    EXPECT_EQ(calibration.Resize({1000, 430}), QStringList());
    EXPECT_TRUE(calibration.Image().isNull());
    EXPECT_FALSE(calibration.Lcd().Ready());
}

TEST_F(MimicRendererTest, EveryKeyIsHitWhereThePanelDrawsIt)
{
    // Three window shapes, two of them letterboxed, each hit through KeyCentre.
    for (QSize window : {QSize(1000, 430), QSize(1920, 1080), QSize(640, 480)}) {
        ASSERT_EQ(mimic.Resize(window), QStringList());
        ASSERT_TRUE(mimic.KeysReady());
        for (const N7Panel::PanelKey& key : N7Panel::Keys())
            EXPECT_EQ(mimic.KeyAt(KeyCentre(key)), key.number) << key.label.toStdString() << " at " << window.width();
        // KeyAt gives -1 where there is no key, both at the LCD centre and in the strip above a
        // letterboxed panel.
        EXPECT_EQ(mimic.KeyAt(mimic.LcdRect().center()), -1) << "the LCD is no key";
        if (mimic.PanelRect().top() > 0) {
            EXPECT_EQ(mimic.KeyAt({mimic.PanelRect().center().x(), 0}), -1) << "above the panel";
        }
    }
}

TEST_F(MimicRendererTest, PressingKeysHighlightsThemAndReportsTheirHeldTime)
{
    ASSERT_EQ(mimic.Resize({1000, 430}), QStringList());
    const QImage plain = mimic.Image();
    // Keys()[6] is key number 7 and Keys()[7] is key 8, as the asserts below check.
    const QPoint seven = KeyCentre(N7Panel::Keys()[6]);
    const QPoint eight = KeyCentre(N7Panel::Keys()[7]);
    ASSERT_EQ(mimic.KeyAt(seven), 7);
    ASSERT_EQ(mimic.KeyAt(eight), 8);

    EXPECT_EQ(mimic.MouseDown(seven, 1000), (QList<TKeyEvent>{{Kind::Down, 7}}));
    EXPECT_EQ(mimic.CurrentKey(), 7);
    // At its centre the lit key differs from the plain picture by XOR 0x444444.
    EXPECT_EQ(mimic.Image().pixel(seven) ^ plain.pixel(seven), 0x444444u) << "the key lights up";

    // A second key while the first is down: the first is released, with its held time, first.
    EXPECT_EQ(mimic.MouseDown(eight, 1500), (QList<TKeyEvent>{{Kind::Up, 7}, {Kind::Press, 7, 500}, {Kind::Down, 8}}));
    // Key 7 was held 1500 - 1000 = 500 ms and is back to plain.
    EXPECT_EQ(mimic.Image().pixel(seven), plain.pixel(seven));

    // Re-rendering while a key is down keeps it down and lit.
    ASSERT_EQ(mimic.Render(), QStringList());
    EXPECT_EQ(mimic.CurrentKey(), 8);
    EXPECT_EQ(mimic.Image().pixel(eight) ^ plain.pixel(eight), 0x444444u);

    // Key 8 was held 3500 - 1500 = 2000 ms, and the release restores the whole image.
    EXPECT_EQ(mimic.MouseUp(3500), (QList<TKeyEvent>{{Kind::Up, 8}, {Kind::Press, 8, 2000}}));
    EXPECT_EQ(mimic.Image(), plain);
    EXPECT_EQ(mimic.MouseUp(3600), QList<TKeyEvent>()) << "no key down";

    // A click beside every key sends nothing, but still releases a key that is down.
    mimic.MouseDown(seven, 4000);
    // The LCD centre is no key, so key 7's press closes with 4100 - 4000 = 100 ms and no Down
    // follows.
    EXPECT_EQ(mimic.MouseDown(mimic.LcdRect().center(), 4100),
              (QList<TKeyEvent>{{Kind::Up, 7}, {Kind::Press, 7, 100}}));
    EXPECT_EQ(mimic.CurrentKey(), -1);
    EXPECT_EQ(mimic.Image(), plain);
}

// Keys 0, 23 and -1 give empty text. For key 7, holding 1999 ms gives "0001" and 2000 ms gives
// "0081", so 2000 ms is where a press becomes long. The other rows are fixed table values checked
// one by one.
TEST(KeyPressData, KeyTableAndLongPress)
{
    struct Case
    {
        int key;
        qint64 heldMs;
        const char* data;
    } cases[] = {
        {0, 100, ""},      {23, 100, ""},     {-1, 100, ""},      {7, 1999, "0001"}, {7, 2000, "0081"},
        {20, 100, "0000"}, {1, 100, "000B"},  {10, 100, "0013"},  {14, 100, "0014"}, {18, 100, "0015"},
        {19, 100, "0011"}, {21, 100, "0012"}, {22, 5000, "0096"}, {11, 100, "0004"}, {6, 100, "0010"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyPressData(c.key, c.heldMs), QString(c.data)) << c.key << " " << c.heldMs;
}

} // namespace
