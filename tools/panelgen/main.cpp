// panelgen: draws our front-panel picture and writes the LCD and key pixel maps beside the program.
//   panelgen OUTPUT_DIR                 panel.jpg, N7_107.kb2, N7_110.kb2, p081_keys.kb2
//   panelgen --preview FILE.png         the panel with each LCD layout fully lit and showing a reading

#include <cstdio>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "link/safefile.h"
#include "paneldrawing.h"

using namespace N7Panel;

namespace {

// The image is encoded in memory first, so a failed encode writes nothing; SafeFile::Write returns
// an empty string on success, otherwise the message that becomes this function's error.
bool WritePicture(const QImage& image, const QString& path, const char* format, QString* error)
{
    QBuffer encoded;
    if (!encoded.open(QIODevice::WriteOnly) || !image.save(&encoded, format, 92)) {
        *error = QStringLiteral("Cannot encode %1 as %2").arg(path, format);
        return false;
    }
    *error = SafeFile::Write(path, encoded.data());
    return error->isEmpty();
}

bool Generate(const QDir& dir, QString* error)
{
    // mkpath also creates missing parent directories; an existing directory is reused and its
    // files are overwritten.
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        *error = QStringLiteral("Cannot create %1").arg(dir.path());
        return false;
    }
    // The && chain stops at the first failure, leaving that step's message in error and the later
    // files unwritten.
    return WritePicture(DrawPanel(), dir.filePath(QStringLiteral("panel.jpg")), "JPG", error) &&
           WriteKb2(LcdCellMap(LcdLayout::N7_107), dir.filePath(LayoutFileName(LcdLayout::N7_107)), error) &&
           WriteKb2(LcdCellMap(LcdLayout::N7_110), dir.filePath(LayoutFileName(LcdLayout::N7_110)), error) &&
           WriteKb2(KeyCellMap(), dir.filePath(QStringLiteral("p081_keys.kb2")), error);
}

bool Preview(const QString& path, QString* error)
{
    struct Sample
    {
        LcdLayout layout;
        QString text;
        quint32 annunciators;
        QColor backlight;
    };
    // "-1234.5" fills exactly the six cells of N7_107, and "SEtUP 1." the seven of N7_110.
    const Sample samples[] = {
        {LcdLayout::N7_107, QStringLiteral("-1234.5"), AnnNet | AnnMotion | AnnKg | AnnRange2,
         QColor(0xf0, 0xf0, 0xf0)},
        {LcdLayout::N7_110, QStringLiteral("SEtUP 1."), AnnZero | AnnSetpoint2 | AnnBattery, QColor(0x9c, 0xff, 0xb4)},
    };
    const QImage panel = DrawPanel();
    // A 2 x 2 sheet with every segment lit on the left and the sample reading on the right; the
    // four copies cover it fully, so it needs no fill.
    QImage sheet(panel.width() * 2, panel.height() * 2, QImage::Format_RGB32);
    QPainter p(&sheet);
    for (int row = 0; row < 2; ++row) {
        const Sample& s = samples[row];
        const CellMap map = LcdCellMap(s.layout);
        const QList<bool> all(map.count, true);
        p.drawImage(0, row * panel.height(), DrawPreview(panel, map, all, s.backlight));
        p.drawImage(panel.width(), row * panel.height(),
                    DrawPreview(panel, map, LitSegments(s.layout, s.text, s.annunciators), s.backlight));
    }
    p.end();
    return WritePicture(sheet, path, "PNG", error);
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the tool runs without a display, while keeping a
    // platform the caller chose. This must come before the QGuiApplication, which the font legends
    // need.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString error;
    bool ok = false;
    // Exactly "--preview FILE" makes a preview, and exactly one argument not starting with '-'
    // generates; anything else prints the usage and exits with 1.
    if (args.size() == 2 && args[0] == QLatin1String("--preview"))
        ok = Preview(args[1], &error);
    else if (args.size() == 1 && !args[0].startsWith(QLatin1Char('-')))
        ok = Generate(QDir(args[0]), &error);
    else
        error = QStringLiteral("usage: panelgen OUTPUT_DIR | panelgen --preview FILE.png");
    if (!ok)
        std::fprintf(stderr, "panelgen: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}
