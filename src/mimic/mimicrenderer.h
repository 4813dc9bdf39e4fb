#pragma once
// The drawing core of a mimic: the panel picture with the live LCD drawn into it and the keys laid
// over it, rendered into one image that the mimic's window only has to paint. The panel keeps its
// 1000 : 430 shape, as large as the image allows and centred in it; the LCD sits at fixed
// thousandths of the panel. The window forwards its size, mouse presses and the display records;
// everything it must tell the user comes back as text.

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "mimic/lumlcd2.h"
#include "mimic/mimickeys.h"

class TMimicRenderer
{
public:
    static constexpr int kPanelWidth = 1000; // the panel's shape: width : height
    static constexpr int kPanelHeight = 430;
    // Larger images are not rendered: the window stays plain (an 8K screen has a quarter of this).
    static constexpr qint64 kMaxPixels = qint64(8192) * 8192;

    TMimicRenderer(); // lit colour black, LCD at 160/180/580/420 thousandths

    // Full paths; empty means: nothing rendered / no LCD / no keys. They take effect at the next
    // re-render.
    void SetPictureFile(const QString& file) { m_pictureFile = file; }
    QString PictureFile() const { return m_pictureFile; }
    void SetLcdMapFile(const QString& file) { m_lcdMapFile = file; }
    QString LcdMapFile() const { return m_lcdMapFile; }
    void SetKeyMapFile(const QString& file) { m_keyMapFile = file; }
    QString KeyMapFile() const { return m_keyMapFile; }

    // The LCD's place in thousandths of the panel's width and height.
    void SetLcdPlacement(const QRect& thousandths) { m_lcdThousandths = thousandths; }
    QRect LcdPlacement() const { return m_lcdThousandths; }
    // Colour of the image around the panel (an opaque Qt pixel value).
    void SetSurroundColour(QRgb colour) { m_surround = colour; }

    TLumLCD& Lcd() { return m_lcd; }
    const TLumLCD& Lcd() const { return m_lcd; }

    // The window's size changed: re-renders when it differs. Returns messages for the user. Sizes
    // too small for a panel or above kMaxPixels leave the image empty and the keys detached.
    QStringList Resize(QSize size);
    // Re-renders at the current size: panel picture, LCD map and background, key map, LCD. Returns
    // messages for the user; a problem already reported by the previous re-render is not repeated.
    // With an unrecognised or unreadable picture the image stays as it was drawn before.
    QStringList Render();
    // Draws the LCD with its current segment states (a frame).
    void DrawLCD();
    // Paints the LCD's background afresh in the current unlit colour, for the next DrawLCD: a new
    // backlight colour needs no more than that, the rest of the image stays as rendered. (Without
    // a colour the background is the picture under the LCD, which only a re-render gives.)
    void PrepareLcdBackground();

    const QImage& Image() const { return m_image; }
    QSize Size() const { return m_size; }
    QRect PanelRect() const { return m_panel; } // the picture's place in the image
    QRect LcdRect() const;                      // the LCD's place in the image

    // Keys, in image coordinates.
    bool KeysReady() const { return m_keys.Ready(); }
    int KeyAt(QPoint point) const { return m_keys.KeyAt(point); }
    int CurrentKey() const { return m_keys.CurrentKey(); }
    QList<TKeyEvent> MouseDown(QPoint point, qint64 nowMs) { return m_keys.MouseDown(point, nowMs, m_image); }
    QList<TKeyEvent> MouseUp(qint64 nowMs) { return m_keys.MouseUp(nowMs, m_image); }

private:
    QString LoadPicture(QImage& picture) const;
    QStringList NotYetReported(const QStringList& problems);

    QString m_pictureFile;
    QString m_lcdMapFile;
    QString m_keyMapFile;
    QRect m_lcdThousandths{160, 180, 580, 420};
    QRgb m_surround = qRgb(0x40, 0x40, 0x40);
    TLumLCD m_lcd;
    TMimicKeys m_keys;
    QSize m_size;
    QRect m_panel;
    QImage m_image;
    QStringList m_lastProblems;
};

// The largest rectangle of the panel's shape inside `area`, centred in it.
QRect FitPanel(QSize area);
