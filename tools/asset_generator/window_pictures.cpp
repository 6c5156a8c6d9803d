/*
 * Paints each of the windows' pictures with QPainter and returns it as a QImage of fixed size;
 * only the buttons take their width from the caller. The title bar, the buttons and the update
 * emblem all draw their background rows from BarColour's 27-row charcoal ramp, so their shades
 * line up row for row. The portrait's grain and the background's petals come from kit::Random
 * objects built with fixed seeds.
 */
#include "window_pictures.h"

#include "kit/colour.h"
#include "kit/random.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

QImage DrawDefaultPhoto()
{
    QImage img(72, 84, QImage::Format_RGB32);
    img.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 84);
    g.setColorAt(0, QColor(0xe2, 0xe2, 0xe2));
    g.setColorAt(1, QColor(0xcc, 0xcc, 0xcc));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(36, 31), 14, 16);
    QPainterPath body;
    // The shoulders start at y 86, below the 84-row image, so the body runs off the bottom edge
    // and its closing line is never seen.
    body.moveTo(6, 86);
    body.cubicTo(7, 58, 22, 53, 36, 53);
    body.cubicTo(50, 53, 65, 58, 66, 86);
    body.closeSubpath();
    p.drawPath(body);
    p.end();
    // A faint grain, as on a photographer's backdrop.
    kit::Random rnd(7);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // Skips the white figure and its near-white antialiased rim (red above 250), so only
            // the backdrop, which runs from 226 down to 204, gets grain.
            if (qRed(c) > 250) continue;
            // The offset runs from -3 to 3. The grey is rebuilt from red alone, which equals green
            // and blue in this all-grey image, and is clamped to 0..255.
            const int d = static_cast<int>(rnd.Next() % 7) - 3;
            const int v = std::clamp(qRed(c) + d, 0, 255);
            img.setPixel(x, y, qRgb(v, v, v));
        }
    return img;
}

QImage DrawWindowBackground()
{
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // White sky fading into a turquoise sea.
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    sky.setColorAt(0.38, QColor(0xe8, 0xf7, 0xfa));
    sky.setColorAt(0.46, QColor(0xa8, 0xe4, 0xe6));
    sky.setColorAt(1.0, QColor(0x1f, 0xa9, 0xb0));
    p.fillRect(img.rect(), sky);
    // Horizon glow and wave lines.
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.2));
    // Lines spread out going down: y is 280 at i 0, 284.5 at i 1 and 584.5 at i 21, so the gaps
    // grow from 4.5 pixels to over 20.
    for (int i = 0; i < 26; ++i) {
        const double y = 280 + i * i * 0.5 + i * 4;
        QPainterPath wave;
        for (int x = 0; x <= 800; x += 4) {
            // Each line ripples 2.5 pixels either way with a period of 2π(18 + i) pixels, so lower
            // lines swell longer; adding i shifts each line's phase.
            const QPointF pt(x, y + 2.5 * std::sin(x / (18.0 + i) + i));
            x == 0 ? wave.moveTo(pt) : wave.lineTo(pt);
        }
        p.drawPath(wave);
    }
    // Pale translucent petals down the right side.
    kit::Random rnd(42);
    for (int i = 0; i < 22; ++i) {
        // save and restore stop each petal's translation and rotation from adding up over the
        // loop.
        p.save();
        p.translate(rnd.Uniform(600, 790), rnd.Uniform(10, 590));
        p.rotate(rnd.Uniform(0, 360));
        const double s = rnd.Uniform(10, 26);
        QPainterPath petal;
        petal.moveTo(0, -s);
        petal.cubicTo(s * 0.8, -s * 0.5, s * 0.6, s * 0.6, 0, s);
        petal.cubicTo(-s * 0.6, s * 0.6, -s * 0.8, -s * 0.5, 0, -s);
        QRadialGradient g(QPointF(0, 0), s);
        g.setColorAt(0, QColor(255, 235, 245, 150));
        g.setColorAt(1, QColor(255, 200, 225, 60));
        p.setPen(QPen(QColor(255, 255, 255, 120), 0.8));
        p.setBrush(g);
        p.drawPath(petal);
        p.restore();
    }
    return img;
}

QImage DrawIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A cream page with a folded green corner.
    QPolygon page{QPoint(5, 2), QPoint(21, 2), QPoint(27, 8), QPoint(27, 30), QPoint(5, 30)};
    p.setPen(QColor(0x8a, 0x7a, 0x50));
    p.setBrush(QColor(0xfb, 0xf3, 0xd5));
    p.drawPolygon(page);
    p.setBrush(QColor(0x3c, 0xa0, 0x46));
    p.setPen(QColor(0x1e, 0x6e, 0x28));
    p.drawPolygon(QPolygon{QPoint(21, 2), QPoint(27, 8), QPoint(21, 8)});
    p.setPen(QColor(0xc8, 0xb8, 0x90));
    for (int y = 12; y <= 26; y += 4) p.drawLine(8, y, y < 20 ? 24 : 18, y);
    // A blue quill across the page.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath quill;
    quill.moveTo(13, 27);
    quill.cubicTo(17, 17, 23, 9, 30, 3);
    quill.cubicTo(28, 12, 22, 20, 13, 27);
    p.setPen(QPen(QColor(0x0d, 0x3c, 0x8c), 1));
    p.setBrush(QColor(0x2f, 0x6f, 0xd6));
    p.drawPath(quill);
    p.setPen(QPen(QColor(0x10, 0x20, 0x40), 1.2));
    p.drawLine(QPointF(13, 27), QPointF(11, 30));
    p.end();
    // Binary alpha for the mask.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = img.pixel(x, y);
            // Alpha of 128 or more becomes fully opaque with its colour kept, and anything lower
            // becomes transparent black. This is the same cutoff WriteIco24 uses for its mask, so
            // the colour and the mask agree.
            img.setPixel(x, y, qAlpha(c) >= 128 ? (c | 0xff000000u) : 0u);
        }
    return img;
}

namespace {

// The bar's charcoal for row y of a 27-row strip.
QColor BarColour(int y, int rows)
{
    // Integer steps from 0x2c to 0x44: with 27 rows, row 0 gives 44, row 13 gives 44 + 24 * 13 /
    // 26 = 56 and row 26 gives 68. max keeps a one-row strip from dividing by zero.
    const int v = 0x2c + (0x44 - 0x2c) * y / std::max(1, rows - 1);
    return QColor(v, v, v + 2);
}

}  // namespace

QImage DrawTitleBar()
{
    QImage img(68, 27, QImage::Format_RGB32);
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 68; ++x) img.setPixel(x, y, BarColour(y, 27).rgb());
    for (int x = 0; x < 68; ++x) {
        img.setPixel(x, 0, qRgb(0, 0, 0));
        img.setPixel(x, 1, qRgb(0xa8, 0xa8, 0xa8));
        img.setPixel(x, 25, qRgb(0xa8, 0xa8, 0xa8));
        img.setPixel(x, 26, qRgb(0, 0, 0));
    }
    return img;
}

QImage DrawButton(int width, int kind, bool over)
{
    QImage img(width, 17, QImage::Format_RGB32);
    QPainter p(&img);
    // Uses rows 0 to 16 of the 27-row ramp, so a button matches the bar's upper 17 rows.
    for (int y = 0; y < 17; ++y) p.fillRect(QRect(0, y, width, 1), BarColour(y, 27));
    // The bar's edge lines continue across the buttons.
    p.fillRect(QRect(0, 0, width, 1), Qt::black);
    p.fillRect(QRect(0, 1, width, 1), QColor(0xa8, 0xa8, 0xa8));
    if (over) {
        const QColor top = kind == 2 ? QColor(0xff, 0x9a, 0x6a) : QColor(0x8c, 0xc8, 0xff);
        const QColor mid = kind == 2 ? QColor(0xe8, 0x4a, 0x1c) : QColor(0x2a, 0x7a, 0xd8);
        const QColor bottom = kind == 2 ? QColor(0xc0, 0x30, 0x10) : QColor(0x16, 0x4c, 0xa0);
        QLinearGradient g(0, 0, 0, 17);
        g.setColorAt(0, top);
        // Stops 0.48 and 0.52 make a near step in the middle, from mid to halfway between mid and
        // bottom.
        g.setColorAt(0.48, mid);
        g.setColorAt(0.52, kit::Mix(mid, bottom, 0.5));
        g.setColorAt(1, bottom);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kit::Mix(bottom, Qt::black, 0.3), 1));
        p.setBrush(g);
        // The rect spans y -3.5 to 16.5, so its top corners fall above the image and only the
        // lower corners show the rounding; the half-pixel offsets centre the 1-pixel pen on pixel
        // rows.
        p.drawRoundedRect(QRectF(0.5, -3.5, width - 1, 20), 3, 3);
    }
    // Only the close cross has diagonals, so only it is antialiased; the other glyphs stay on
    // whole pixels.
    p.setRenderHint(QPainter::Antialiasing, kind == 2);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    const double cx = width / 2.0, cy = 8;
    switch (kind) {
    case 0:
        p.fillRect(QRectF(cx - 5, cy + 2, 10, 2), Qt::white);
        break;
    case 1:
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(QRectF(cx - 5, cy - 4, 10, 8));
        p.fillRect(QRectF(cx - 5, cy - 4, 10, 2), Qt::white);
        break;
    // Any kind other than 0 or 1 gets the close cross, drawn with the 2-pixel square-capped pen
    // set before the switch.
    default:
        p.drawLine(QPointF(cx - 4, cy - 4), QPointF(cx + 4, cy + 4));
        p.drawLine(QPointF(cx + 4, cy - 4), QPointF(cx - 4, cy + 4));
        break;
    }
    return img;
}

QImage DrawUpdateEmblem()
{
    QImage img(20, 20, QImage::Format_RGB32);
    QPainter p(&img);
    // The ramp is offset by 3, so the emblem's 20 rows match the title bar's rows 3 to 22.
    for (int y = 0; y < 20; ++y) p.fillRect(QRect(0, y, 20, 1), BarColour(y + 3, 27));
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre sits up and left of the disc's centre (10, 10), which puts the light
    // on the top left.
    QRadialGradient g(QPointF(8, 7), 11);
    g.setColorAt(0, QColor(0x8e, 0xe0, 0x6a));
    g.setColorAt(1, QColor(0x2e, 0x8b, 0x1e));
    p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    // A white arrow pointing down onto a tray.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The shaft ends at y 10, under the head's base at 9.5, so no gap shows between them; the tray
    // is a separate bar below the head's tip at (10, 14).
    p.drawRect(QRectF(8.5, 4, 3, 6));
    p.drawPolygon(QPolygonF{QPointF(5.5, 9.5), QPointF(14.5, 9.5), QPointF(10, 14)});
    p.drawRect(QRectF(5.5, 14.5, 9, 1.5));
    return img;
}
