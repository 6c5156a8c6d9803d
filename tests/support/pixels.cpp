#include "pixels.h"

#include "canvas.h"

#include <QBuffer>

namespace pixels {

QImage CanvasImage(rt::UnitRef canvas)
{
    const rt::ByteSet bmp = rt::GetCanvasPicture(canvas);
    QImage image;
    image.loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    return image.convertToFormat(QImage::Format_RGB32);
}

std::uint32_t Rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

QRect BoundsOfColor(const QImage& image, std::uint32_t rgb, QRect within)
{
    if (within.isNull()) within = image.rect();
    within = within.intersected(image.rect());
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (Rgb(image, x, y) == rgb) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRect DifferenceBounds(const QImage& a, const QImage& b)
{
    QRect bounds;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (Rgb(a, x, y) != Rgb(b, x, y)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

rt::ByteSet SolidPicture(int width, int height, std::uint32_t rgb, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return rt::ByteSet(bytes.begin(), bytes.end());
}

}  // namespace pixels
