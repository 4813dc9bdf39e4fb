// The mimic's windows: what they paint, re-rendering on resize, problems told once through the
// prompts, and the keys under real mouse events (double presses, other buttons, the long-press
// timer with its cursor, a handler that waits while the mouse goes on).

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/ptypeer.h"
#include "common/scriptedprompts.h"
#include "mapfiles.h"
#include "mimic/lumButton2.h"
#include "mimic/lumMimicDisp.h"
#include "panelgen/panelgeometry.h"

namespace {

class MimicWindowTest : public ::testing::Test
{
protected:
    ScriptedPrompts prompts;
    TLumMimicDisp mimic{prompts};
    QSignalSpy downs{&mimic.Keys(), &TLumLCDButtons::OnDown};
    QSignalSpy ups{&mimic.Keys(), &TLumLCDButtons::OnUp};
    QSignalSpy presses{&mimic.Keys(), &TLumLCDButtons::OnPress};

    void SetUp() override
    {
        TMimicRenderer& renderer = mimic.Renderer();
        renderer.SetPictureFile(BinFile("panel.jpg"));
        renderer.SetLcdMapFile(BinFile("N7_107.kb2"));
        renderer.SetKeyMapFile(BinFile("p081_keys.kb2"));
        renderer.Lcd().SetUnlitColour(0xF0F0F0);
        mimic.resize(1000, 430);
        mimic.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mimic));
    }

    // Centre of the key with this number, in the window.
    QPoint KeyCentre(int number) const
    {
        const QRect panel = mimic.Renderer().PanelRect();
        const QPoint centre = N7Panel::Keys().at(number - 1).rect.center();
        return panel.topLeft() + QPoint(centre.x() * panel.width() / N7Panel::kPanelWidth,
                                        centre.y() * panel.height() / N7Panel::kPanelHeight);
    }
    QImage Shown() { return mimic.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // (key, held ms) of each press so far.
    QList<std::pair<int, qint64>> Presses() const
    {
        QList<std::pair<int, qint64>> out;
        for (const QList<QVariant>& p : presses)
            out.append({p[0].toInt(), p[1].toLongLong()});
        return out;
    }
};

TEST_F(MimicWindowTest, ShowsTheRenderedImageAndRendersAgainOnEveryResize)
{
    EXPECT_EQ(Shown(), mimic.Renderer().Image());
    mimic.Renderer().Lcd().SetSegment(0, true);
    mimic.DrawLCD();
    EXPECT_EQ(Shown(), mimic.Renderer().Image()) << "a drawn LCD shows";

    // A new size: the picture, the LCD and the keys follow it.
    QSignalSpy rendered(&mimic, &TLumMimic::Rendered);
    mimic.resize(1600, 900);
    ASSERT_EQ(rendered.count(), 1);
    EXPECT_EQ(mimic.Renderer().Image().size(), QSize(1600, 900));
    EXPECT_EQ(Shown(), mimic.Renderer().Image());
    QTest::mouseClick(&mimic, Qt::LeftButton, {}, KeyCentre(14));
    EXPECT_EQ(Presses().size(), 1);
    EXPECT_EQ(Presses().value(0).first, 14);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(MimicWindowTest, RenderProblemsAreToldOnceAndThePictureStays)
{
    QTemporaryDir dir;
    const QString gif = dir.filePath("panel.gif");
    ASSERT_TRUE(QFile::copy(BinFile("panel.jpg"), gif));
    const QImage before = mimic.Renderer().Image();
    prompts.ExpectError("Image format not recognised");
    prompts.ExpectError("N7_999.kb2");
    mimic.Renderer().SetPictureFile(gif);
    mimic.Rerender();
    mimic.resize(1200, 516);
    EXPECT_TRUE(prompts.shown.isEmpty()) << "a box is never opened inside the render or the resize";
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.texts(), QStringList{"Image format not recognised"}) << "once, not on every resize";
    EXPECT_EQ(prompts.shown[0].kind, TPromptKind::Error);
    EXPECT_EQ(mimic.Renderer().Image(), before);

    // A missing LCD map: the panel shows without the LCD, and the file is named.
    mimic.Renderer().SetPictureFile(BinFile("panel.jpg"));
    mimic.Renderer().SetLcdMapFile(dir.filePath("N7_999.kb2"));
    mimic.Rerender();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_TRUE(prompts.shown[1].text.contains("N7_999.kb2")) << prompts.shown[1].text.toStdString();
    EXPECT_EQ(Shown().size(), QSize(1200, 516));
}

TEST_F(MimicWindowTest, MousePressesBecomeKeyEventsAndLightTheKey)
{
    const QImage plain = Shown();
    const QPoint seven = KeyCentre(7);
    QTest::mousePress(&mimic, Qt::LeftButton, {}, seven);
    EXPECT_EQ(downs.count(), 1);
    EXPECT_EQ(Shown().pixel(seven) ^ plain.pixel(seven), 0x444444u) << "the held key lights up";
    QTest::mouseMove(&mimic, KeyCentre(8));
    QTest::mouseRelease(&mimic, Qt::LeftButton, {}, KeyCentre(8)); // released beside it: still its press
    EXPECT_EQ(ups.count(), 1);
    ASSERT_EQ(Presses().size(), 1);
    EXPECT_EQ(Presses()[0].first, 7);
    EXPECT_LT(Presses()[0].second, kLongPressMs);
    EXPECT_EQ(Shown(), plain);

    // The second press of a quick double press counts (the system sends press, release, double
    // click, release); other buttons and clicks beside the keys send nothing.
    QTest::mouseClick(&mimic, Qt::LeftButton, {}, seven);
    QTest::mouseDClick(&mimic, Qt::LeftButton, {}, seven);
    QTest::mouseRelease(&mimic, Qt::LeftButton, {}, seven);
    QTest::mouseClick(&mimic, Qt::RightButton, {}, seven);
    QTest::mouseClick(&mimic, Qt::LeftButton, {}, mimic.Renderer().LcdRect().center());
    EXPECT_EQ(Presses().size(), 3);
    EXPECT_EQ(downs.count(), 3);
    EXPECT_EQ(Shown(), plain);
}

TEST_F(MimicWindowTest, LongPressTimerMarksThePressWithCursorAndItCountsAsLong)
{
    mimic.Keys().ButtonTimer().setInterval(20);
    QTest::mousePress(&mimic, Qt::LeftButton, {}, KeyCentre(6));
    EXPECT_TRUE(mimic.Keys().ButtonTimer().isActive());
    ASSERT_TRUE(WaitUntil([&] { return mimic.Keys().LongPressMarked(); }, 2000));
    EXPECT_EQ(mimic.cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(&mimic, Qt::LeftButton, {}, KeyCentre(6));
    ASSERT_EQ(Presses().size(), 1);
    EXPECT_EQ(Presses()[0].first, 6);
    EXPECT_GE(Presses()[0].second, kLongPressMs);
    EXPECT_FALSE(mimic.Keys().ButtonTimer().isActive());
    EXPECT_EQ(mimic.cursor().shape(), Qt::ArrowCursor) << "the cursor is back to the default";

    // The next press starts unmarked.
    QTest::mouseClick(&mimic, Qt::LeftButton, {}, KeyCentre(6));
    EXPECT_LT(Presses().value(1).second, kLongPressMs);
}

TEST_F(MimicWindowTest, KeyReleasedWhileAnEarlierPressWaitsStaysReleased)
{
    // The press handler waits (as a key write waits for the instrument); meanwhile the user lets go
    // of the second key.
    bool waited = false;
    QObject::connect(&mimic.Keys(), &TLumLCDButtons::OnPress, [&](int key, qint64) {
        if (key == 7 && !waited) {
            waited = true;
            QTest::mouseRelease(&mimic, Qt::LeftButton, {}, KeyCentre(8));
        }
    });
    QTest::mousePress(&mimic, Qt::LeftButton, {}, KeyCentre(7));
    QTest::mousePress(&mimic, Qt::LeftButton, {}, KeyCentre(8));
    EXPECT_EQ(Presses().size(), 2);
    EXPECT_EQ(Presses().value(1).first, 8);
    EXPECT_EQ(mimic.Keys().CurrentKey(), -1);
    EXPECT_EQ(downs.count(), 1) << "the second key's down came too late to be told";
    EXPECT_FALSE(mimic.Keys().ButtonTimer().isActive());
}

TEST_F(MimicWindowTest, KeyHeldWhenTheWindowHidesIsLetGoWithoutBeingSent)
{
    // The page changes (or the window hides) while a key is held: the release never reaches the
    // mimic. The press is abandoned at once: the key goes up, nothing is sent, no more beeps.
    mimic.Keys().ButtonTimer().setInterval(20);
    const QImage plain = Shown();
    QTest::mousePress(&mimic, Qt::LeftButton, {}, KeyCentre(6));
    ASSERT_TRUE(WaitUntil([&] { return mimic.Keys().LongPressMarked(); }, 2000));
    mimic.hide();
    EXPECT_EQ(mimic.Keys().CurrentKey(), -1);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_TRUE(presses.isEmpty()) << "a press the window lost is not sent";
    EXPECT_FALSE(mimic.Keys().ButtonTimer().isActive());
    EXPECT_EQ(mimic.cursor().shape(), Qt::ArrowCursor);

    // Shown again: the key is not lit, and the next click is a short press of its own key only.
    mimic.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mimic));
    EXPECT_EQ(Shown(), plain);
    QTest::mouseClick(&mimic, Qt::LeftButton, {}, KeyCentre(9));
    ASSERT_EQ(Presses().size(), 1);
    EXPECT_EQ(Presses()[0].first, 9);
    EXPECT_LT(Presses()[0].second, kLongPressMs);
}

TEST_F(MimicWindowTest, KeyHeldWhenAModalBoxOpensIsLetGoWithoutBeingSent)
{
    // A message box (a link error, say) opens while a key is held: the release goes nowhere.
    QTest::mousePress(&mimic, Qt::LeftButton, {}, KeyCentre(6));
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    EXPECT_EQ(mimic.Keys().CurrentKey(), -1);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_TRUE(presses.isEmpty());
    EXPECT_FALSE(mimic.Keys().ButtonTimer().isActive());
    box.close();
    QTest::mouseClick(&mimic, Qt::LeftButton, {}, KeyCentre(9));
    ASSERT_EQ(Presses().size(), 1);
    EXPECT_EQ(Presses()[0].first, 9);
    EXPECT_LT(Presses()[0].second, kLongPressMs);
}

TEST_F(MimicWindowTest, KeyDroppedByARenderWithoutKeysLeavesNoLongPressCursor)
{
    // A window too small to show the keys drops the held key: the drag cursor goes with it.
    mimic.Keys().ButtonTimer().setInterval(20);
    QTest::mousePress(&mimic, Qt::LeftButton, {}, KeyCentre(6));
    ASSERT_TRUE(WaitUntil([&] { return mimic.Keys().LongPressMarked(); }, 2000));
    mimic.resize(2, 1);
    EXPECT_EQ(mimic.Keys().CurrentKey(), -1);
    EXPECT_FALSE(mimic.Keys().ButtonTimer().isActive());
    EXPECT_FALSE(mimic.Keys().LongPressMarked());
    EXPECT_EQ(mimic.cursor().shape(), Qt::ArrowCursor);
    mimic.resize(1000, 430);
    QTest::mouseRelease(&mimic, Qt::LeftButton, {}, KeyCentre(6));
    EXPECT_TRUE(presses.isEmpty()) << "the dropped press is not sent";
}

} // namespace
