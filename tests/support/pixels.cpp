/*
 * Helpers for pixel tests. They read a canvas's picture into an RGB32 image through its BMP bytes
 * and find the bounding rectangle of one colour or of differences between two images. They also
 * build one-colour picture files, writing GIF byte by byte because Qt only reads it.
 */
#include "pixels.h"

#include "canvas.h"

#include <QBuffer>

namespace pixels {

QImage CanvasImage(rt::UnitRef canvas)
{
    const rt::ByteSet bmp = rt::GetCanvasPicture(canvas);
    QImage image;
    image.loadFromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    // Converting to RGB32 makes pixel() give 0xAARRGGBB alike, whatever depth the BMP had.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Masking drops the alpha byte and keeps 0xRRGGBB.
std::uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xffffff; }

QRect BoundsOfColor(const QImage& image, std::uint32_t rgb, QRect within)
{
    // A null rectangle stands for the whole image, and any other is first clipped to the image.
    if (within.isNull()) within = image.rect();
    within = within.intersected(image.rect());
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (Rgb(image, x, y) == rgb) bounds |= QRect(x, y, 1, 1);
    // A default QRect is null, so when no pixel matched the result is empty.
    return bounds;
}

QRect DifferenceBounds(const QImage& a, const QImage& b)
{
    QRect bounds;
    // Only the overlap of the two sizes is compared.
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

rt::ByteSet SolidGif(int width, int height, std::uint32_t rgb)
{
    rt::ByteSet out{'G', 'I', 'F', '8', '9', 'a'};
    auto word = [&](int v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xff));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    };
    // Width and height go out as little-endian 16-bit words; for example, 300 becomes 0x2c then
    // 0x01.
    word(width);
    word(height);
    out.insert(out.end(), {0x80, 0, 0});  // global table of 2 colours
    // Table entry 0 is the requested colour and entry 1 is black.
    out.insert(out.end(), {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 0, 0, 0});
    // Image descriptor: position 0,0, the full size and no local table.
    out.push_back(0x2c);
    word(0);
    word(0);
    word(width);
    word(height);
    out.push_back(0);
    // LZW with a minimum code size of 2: every pixel as the literal 0, a clear
    // code before every two literals so that the codes stay 3 bits wide.
    out.push_back(2);
    std::vector<std::uint8_t> data;
    std::uint32_t acc = 0;
    int bits = 0;
    // Codes are packed least significant bit first, and each full byte is moved out as it fills.
    auto code = [&](std::uint32_t c) {
        acc |= c << bits;
        bits += 3;
        while (bits >= 8) {
            data.push_back(static_cast<std::uint8_t>(acc & 0xff));
            acc >>= 8;
            bits -= 8;
        }
    };
    const long pixelsLeft = long(width) * height;
    for (long i = 0; i < pixelsLeft; ++i) {
        // Code 4 clears the table and code 5 ends the data; three pixels give 4,0,0,4,0,5, which
        // is 18 bits and so 3 bytes.
        if (i % 2 == 0) code(4);
        code(0);
    }
    code(5);
    // Leftover bits go out as a last partial byte.
    if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc & 0xff));
    // Data goes out in sub-blocks of at most 255 bytes, each led by its length; 600 bytes give
    // 255, 255 and 90.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    // A zero-length block ends the image data, and 0x3b ends the file.
    out.push_back(0);
    out.push_back(0x3b);
    return out;
}

}  // namespace pixels
