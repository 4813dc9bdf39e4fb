// The panel picture: a ".BMP" or ".JPG" file (the first byte's low bit picks the name) rendered
// into the mimic's image.

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "fuzz/fuzzfiles.h"
#include "fuzz/fuzztarget.h"
#include "mimic/mimicrenderer.h"

namespace {

void Run(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const bool jpeg = (input[0] & 1) != 0;
    const QString path = FuzzFile(jpeg ? QStringLiteral("panel.JPG") : QStringLiteral("panel.BMP"), input.mid(1));
    TMimicRenderer renderer;
    renderer.SetPictureFile(path);
    (void)renderer.Resize(QSize(100, 43));
}

QByteArray PictureBytes(const char* format, char selector)
{
    QImage picture(20, 9, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QPainter(&picture).fillRect(4, 2, 12, 5, Qt::yellow);
    QByteArray bytes(1, selector);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::Append);
    picture.save(&buffer, format);
    return bytes;
}

std::vector<QByteArray> Seeds()
{
    return {PictureBytes("BMP", 0), PictureBytes("JPG", 1)};
}

} // namespace

N7_FUZZ_TARGET(panelpicture, Run, Seeds)
