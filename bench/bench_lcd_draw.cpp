// Draws LCD frames of the mimic with our panel picture and six-digit LCD map: for a mimic of the
// picture's own size (1000 x 430) and for one filling a 1920 x 1080 window (the panel then is
// 1920 x 825). A frame is what a display reply costs: the segment text applied and the LCD drawn.
// For comparison, the same LCD area of the full-screen mimic is copied with one plain image copy
// (a memcpy of each row of the rectangle).
//
// Prints the figures and, as its last line:
//   RESULT ratio=<full-screen frame time / plain copy time> frame_ms=<full-screen frame time in ms>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include "mimic/mimicrenderer.h"

namespace {

constexpr int kRounds = 7;

// Mean time in ms of one call of `work`, the best of several rounds of `repeats` calls.
template <typename Work> double BestMeanMs(int repeats, Work work)
{
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repeats; ++i)
            work(i);
        best = std::min(best, timer.nsecsElapsed() / 1e6 / repeats);
    }
    return best;
}

struct FrameFigures
{
    double frameMs = 0;
    QRect lcd;
};

FrameFigures MeasureFrames(const QString& dir, QSize window)
{
    TMimicRenderer mimic;
    mimic.SetPictureFile(QDir(dir).filePath("panel.jpg"));
    mimic.SetLcdMapFile(QDir(dir).filePath("N7_107.kb2"));
    mimic.SetKeyMapFile(QDir(dir).filePath("p081_keys.kb2"));
    mimic.Lcd().SetUnlitColour(0xFFD2A0); // a backlight colour: unlit segments are drawn too
    const QStringList problems = mimic.Resize(window);
    if (!problems.isEmpty() || !mimic.Lcd().Ready()) {
        std::fprintf(stderr, "cannot render the mimic: %s\n", qPrintable(problems.join("; ")));
        std::exit(1);
    }
    // Two different displays in turn, as a changing weight would give.
    const QString texts[2] = {QString(15, 'F'), QStringLiteral("5A3C96E1D2B4870")};
    FrameFigures figures;
    figures.lcd = mimic.LcdRect();
    figures.frameMs = BestMeanMs(400, [&](int i) {
        mimic.Lcd().SetSegmentsFromHex(texts[i % 2]);
        mimic.DrawLCD();
    });
    std::printf("frame %4d x %4d window, panel %4d x %3d, LCD %4d x %3d: %.4f ms\n", window.width(), window.height(),
                mimic.PanelRect().width(), mimic.PanelRect().height(), figures.lcd.width(), figures.lcd.height(),
                figures.frameMs);
    return figures;
}

// One plain copy of the LCD's rectangle from one image into another of the window's size.
double MeasurePlainCopy(QSize window, const QRect& lcd)
{
    QImage source(window, QImage::Format_RGB32);
    source.fill(qRgb(0x80, 0x90, 0xA0));
    QImage target(window, QImage::Format_RGB32);
    target.fill(Qt::black);
    const qsizetype rowBytes = qsizetype(lcd.width()) * 4;
    const double copyMs = BestMeanMs(2000, [&](int) {
        uchar* to = target.bits();
        const uchar* from = source.constBits();
        for (int y = lcd.top(); y <= lcd.bottom(); ++y)
            std::memcpy(to + y * target.bytesPerLine() + lcd.left() * 4,
                        from + y * source.bytesPerLine() + lcd.left() * 4, rowBytes);
    });
    const QImage area = source.copy(lcd);
    const double painterMs = BestMeanMs(500, [&](int) {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(lcd.topLeft(), area);
    });
    std::printf("plain copy of the %d x %d LCD area: memcpy %.4f ms, QPainter::drawImage %.4f ms\n", lcd.width(),
                lcd.height(), copyMs, painterMs);
    return copyMs;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();

    MeasureFrames(dir, {1000, 430});
    const FrameFigures full = MeasureFrames(dir, {1920, 1080});
    const double copyMs = MeasurePlainCopy({1920, 1080}, full.lcd);
    std::printf("RESULT ratio=%.2f frame_ms=%.3f\n", full.frameMs / copyMs, full.frameMs);
    return 0;
}
