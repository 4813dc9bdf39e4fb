// A pixel map file (".kb2"): loaded, scaled, used as the LCD's map (segments lit and drawn) and as
// the key map (pressed and released).

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QtEndian>

#include "fuzz/fuzzfiles.h"
#include "fuzz/fuzztarget.h"
#include "mimic/lumbitmap2.h"
#include "mimic/lumlcd2.h"
#include "mimic/mimickeys.h"

namespace {

// Larger maps take the same paths, only slower (up to 128 MB a load); the reader's bound on their
// size is tested in the suite.
constexpr qint64 kMaxCells = qint64(1) << 16;

void Run(const QByteArray& input)
{
    if (input.size() >= 8 &&
        qint64(qFromLittleEndian<qint32>(input.constData())) * qFromLittleEndian<qint32>(input.constData() + 4) >
            kMaxCells)
        return;
    const QString path = FuzzFile(QStringLiteral("map.kb2"), input);
    TLumBitmap map;
    if (map.LoadFromFile(path).isEmpty()) {
        TLumBitmap scaled;
        scaled.ScaleFrom(map, 37, 11);
        (void)scaled.CellAt(36, 10);
        (void)map.CellAt(map.Width() - 1, map.Height() - 1);
    }

    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::gray);
    TLumLCD lcd;
    if (lcd.Load(97, 41, path).isEmpty()) {
        lcd.SetSegmentsFromHex(u"F0A5C3FFFF0F");
        lcd.PrepareBackground(image, 3, 4, 97, 41);
        lcd.Draw(image, 3, 4, 97, 41);
    }
    TMimicKeys keys;
    if (keys.Attach(path, QRect(0, 0, 100, 43), image).isEmpty()) {
        keys.MouseDown(QPoint(50, 20), 0, image);
        keys.MouseDown(QPoint(5, 40), 10, image);
        keys.MouseUp(3000, image);
    }
}

// Width, height, count, then the cells column by column, little-endian.
QByteArray MapBytes(qint32 width, qint32 height, qint32 count, const std::vector<quint16>& columns)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << width << height << count;
    for (quint16 cell : columns)
        out << cell;
    return bytes;
}

std::vector<QByteArray> Seeds()
{
    std::vector<quint16> cells;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y)
            cells.push_back(quint16((x / 2) * 2 + y % 2)); // eight segments of 2 x 1 cells
    std::vector<quint16> background(6, 12);
    return {MapBytes(8, 4, 8, cells), MapBytes(3, 2, 12, background), MapBytes(8, 4, 8, {1, 2, 3})};
}

} // namespace

N7_FUZZ_TARGET(pixelmap, Run, Seeds)
