/*
 * Renders the mimic's image: FitPanel places the panel picture, and Render scales the picture into
 * a fresh image, then loads the LCD map and prepares its background, attaches the key map and
 * draws the LCD, in that order. LcdRect derives the LCD's place from m_panel, so every LCD step
 * runs after the panel is set. NotYetReported filters each render's problems against those of the
 * previous render.
 */
#include "mimic/mimicrenderer.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

QRect FitPanel(QSize area)
{
    // Sizes go to 64 bits so w * 430 cannot overflow int. Example: 2000 x 600 first gives height
    // 860, which is too tall, so the height becomes 600 and the width 600 * 1000 / 430 = 1395,
    // placed at x (2000 - 1395) / 2 = 302, y 0.
    const qint64 w = area.width();
    const qint64 h = area.height();
    if (w <= 0 || h <= 0)
        return {};
    int width = int(w);
    int height = int(w * TMimicRenderer::kPanelHeight / TMimicRenderer::kPanelWidth);
    if (height > h) {
        height = int(h);
        width = int(h * TMimicRenderer::kPanelWidth / TMimicRenderer::kPanelHeight);
    }
    return QRect(int((w - width) / 2), int((h - height) / 2), width, height);
}

TMimicRenderer::TMimicRenderer()
{
    m_lcd.SetLitColour(0);
}

QStringList TMimicRenderer::Resize(QSize size)
{
    if (size == m_size)
        return {};
    m_size = size;
    return Render();
}

QString TMimicRenderer::LoadPicture(QImage& picture) const
{
    // Our own check of the extension: the reader would happily guess at anything.
    const QString extension = QFileInfo(m_pictureFile).suffix().toUpper();
    QByteArray format;
    if (extension == QLatin1String("BMP"))
        format = "bmp";
    else if (extension == QLatin1String("JPG"))
        format = "jpeg";
    else
        return QStringLiteral("Image format not recognised");
    QImageReader reader(m_pictureFile, format);
    if (!reader.read(&picture))
        return QStringLiteral("Cannot read the panel picture \"%1\": %2").arg(m_pictureFile, reader.errorString());
    return {};
}

QStringList TMimicRenderer::Render()
{
    if (m_pictureFile.isEmpty())
        return {};
    const QRect panel = FitPanel(m_size);
    // A window too small to show anything, or so large (beyond any screen) that the image and the
    // scaled maps would take gigabytes.
    if (panel.isEmpty() || qint64(m_size.width()) * m_size.height() > kMaxPixels) {
        m_image = QImage();
        m_panel = QRect();
        m_keys.Detach();
        return {};
    }
    QImage picture;
    // A picture that cannot be read returns before m_image is touched, and its message replaces
    // the remembered problems.
    if (QString problem = LoadPicture(picture); !problem.isEmpty())
        return NotYetReported({problem});

    QStringList problems;
    m_image = QImage(m_size, QImage::Format_RGB32);
    m_image.fill(m_surround);
    {
        QPainter painter(&m_image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(panel, picture);
    }
    m_panel = panel;

    if (!m_lcdMapFile.isEmpty()) {
        const QRect lcd = LcdRect();
        if (QString error = m_lcd.Load(lcd.width(), lcd.height(), m_lcdMapFile); !error.isEmpty())
            problems << error;
        PrepareLcdBackground();
    }
    if (QString error = m_keys.Attach(m_keyMapFile, m_panel, m_image); !error.isEmpty())
        problems << error;
    DrawLCD();
    return NotYetReported(problems);
}

void TMimicRenderer::DrawLCD()
{
    if (m_lcdMapFile.isEmpty() || m_image.isNull())
        return;
    const QRect lcd = LcdRect();
    m_lcd.Draw(m_image, lcd.x(), lcd.y(), lcd.width(), lcd.height());
}

void TMimicRenderer::PrepareLcdBackground()
{
    if (m_lcdMapFile.isEmpty() || m_image.isNull())
        return;
    const QRect lcd = LcdRect();
    m_lcd.PrepareBackground(m_image, lcd.x(), lcd.y(), lcd.width(), lcd.height());
}

QRect TMimicRenderer::LcdRect() const
{
    const int width = m_panel.width();
    const int height = m_panel.height();
    // Integer thousandths truncate: on a 1000 x 430 panel at (0, 0), the default 160/180/580/420
    // gives x 160, y 77, width 580, height 180.
    return QRect(m_panel.x() + m_lcdThousandths.x() * width / 1000, m_panel.y() + m_lcdThousandths.y() * height / 1000,
                 m_lcdThousandths.width() * width / 1000, m_lcdThousandths.height() * height / 1000);
}

QStringList TMimicRenderer::NotYetReported(const QStringList& problems)
{
    // A problem is fresh when the previous render did not report it. The list is then replaced, so
    // a problem that clears and later returns is reported again. Previous {A} and now {A, B}
    // returns {B}.
    QStringList fresh;
    for (const QString& problem : problems)
        if (!m_lastProblems.contains(problem))
            fresh << problem;
    m_lastProblems = problems;
    return fresh;
}
