/*
 * Writes images as baseline or progressive JPEG through Qt, as 8-bit GIF through giflib, and as
 * 24-bit BMP and ICO built byte by byte. The BMP and ICO writers share the little-endian helpers,
 * the 40-byte info header and the bottom-up pixel rows, collect the whole file in a byte vector
 * and write it in one go. The GIF writer converts to RGB32, builds a palette of at most 256
 * colours with MakePalette, maps each pixel to its nearest entry and streams the rows to giflib.
 */
#include "picture_files.h"

#include <QFile>
#include <QImageWriter>

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Little-endian: low byte first, e.g. 0x1234 gives 34 12.
void Put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

// The low 16-bit half goes first, so the four bytes come out in little-endian order.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// BITMAPINFOHEADER of an uncompressed 24-bit image.
void PutInfoHeader(std::vector<std::uint8_t>& out, int width, int height, std::uint32_t imageBytes)
{
    // A positive height means rows are stored bottom-up, matching the order PutPixels24 writes
    // them.
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);   // planes
    Put16(out, 24);  // bits per pixel
    Put32(out, 0);   // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
}

// The pixel rows bottom-up, blue-green-red, each padded to four bytes.
void PutPixels24(std::vector<std::uint8_t>& out, const QImage& image)
{
    // Rows are padded to a multiple of four bytes, e.g. width 5 gives 15 pixel bytes and a stride
    // of 16, so one zero byte follows each row; alpha is not written.
    const int stride = (image.width() * 3 + 3) & ~3;
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            out.push_back(static_cast<std::uint8_t>(qBlue(line[x])));
            out.push_back(static_cast<std::uint8_t>(qGreen(line[x])));
            out.push_back(static_cast<std::uint8_t>(qRed(line[x])));
        }
        for (int pad = image.width() * 3; pad < stride; ++pad) out.push_back(0);
    }
}

bool WriteAll(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile f(path);
    // Succeeds only if the file opens and every byte is written; a short write returns false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

}  // namespace

bool WriteJpeg(const QImage& image, const QString& path, JpegKind kind, int quality)
{
    // An RGB image is always written with three components, even if it is grey.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    // Optimized encoding and progressive scans are passed to Qt's JPEG writer; quality runs from 0
    // to 100.
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(kind == JpegKind::Progressive);
    return writer.write(rgb);
}

namespace {

// One distinct opaque colour and the number of pixels that have it.
struct ColourCount {
    QRgb colour;
    std::uint32_t count;
};

// Channel 0 is red, 1 green, and any other value blue.
int Channel(QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); }

// Median cut over a colour histogram: the box with the widest channel range
// is split at its weighted median until there are `target` boxes; each box
// gives its weighted mean colour.
std::vector<QRgb> MedianCut(std::vector<ColourCount> colours, std::size_t target)
{
    // A box is a half-open index range into colours; sorting only inside a box keeps boxes
    // contiguous and disjoint.
    struct Box {
        std::size_t begin, end;
    };
    std::vector<Box> boxes;
    // An empty histogram gives no boxes and so an empty palette.
    if (!colours.empty()) boxes.push_back({0, colours.size()});
    auto range = [&](const Box& b, int& widest) {
        // Returns the widest channel spread in the box and stores that channel in widest; ties
        // keep the earlier channel.
        int best = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (std::size_t i = b.begin; i < b.end; ++i) {
                lo = std::min(lo, Channel(colours[i].colour, ch));
                hi = std::max(hi, Channel(colours[i].colour, ch));
            }
            if (hi - lo > best) {
                best = hi - lo;
                widest = ch;
            }
        }
        return best;
    };
    while (boxes.size() < target) {
        int bestRange = 0, bestChannel = 0;
        std::size_t bestBox = boxes.size();
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            // Only boxes with two or more colours can split; histogram colours are distinct, so
            // such a box always has a positive range. When every box holds one colour the loop
            // stops with fewer than target boxes.
            if (boxes[k].end - boxes[k].begin < 2) continue;
            int ch = 0;
            const int r = range(boxes[k], ch);
            if (r > bestRange) {
                bestRange = r;
                bestChannel = ch;
                bestBox = k;
            }
        }
        if (bestBox == boxes.size()) break;
        Box& b = boxes[bestBox];
        std::sort(colours.begin() + static_cast<long>(b.begin), colours.begin() + static_cast<long>(b.end),
                  [&](const ColourCount& x, const ColourCount& y) {
                      return Channel(x.colour, bestChannel) < Channel(y.colour, bestChannel);
                  });
        std::uint64_t total = 0, half = 0;
        for (std::size_t i = b.begin; i < b.end; ++i) total += colours[i].count;
        // The split is the first index where the running count reaches half the total, kept within
        // begin + 1 to end − 1 so both halves are non-empty; e.g. counts 5, 1, 1, 1 (total 8)
        // split after the first colour into {5} and {1, 1, 1}.
        std::size_t split = b.begin + 1;
        for (std::size_t i = b.begin; i < b.end - 1; ++i) {
            half += colours[i].count;
            split = i + 1;
            if (half * 2 >= total) break;
        }
        const Box upper{split, b.end};
        b.end = split;
        boxes.push_back(upper);
    }
    std::vector<QRgb> palette;
    for (const Box& b : boxes) {
        std::uint64_t r = 0, g = 0, bl = 0, n = 0;
        for (std::size_t i = b.begin; i < b.end; ++i) {
            r += static_cast<std::uint64_t>(qRed(colours[i].colour)) * colours[i].count;
            g += static_cast<std::uint64_t>(qGreen(colours[i].colour)) * colours[i].count;
            bl += static_cast<std::uint64_t>(qBlue(colours[i].colour)) * colours[i].count;
            n += colours[i].count;
        }
        // Adding n/2 before dividing rounds the weighted mean to nearest; n is never zero because
        // each box holds at least one colour with a count of at least one.
        palette.push_back(qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                               static_cast<int>((bl + n / 2) / n)));
    }
    return palette;
}

// A 256-colour palette: the colours that cover large flat areas keep their
// exact value, the rest are found by median cut.
std::vector<QRgb> MakePalette(const QImage& rgb)
{
    std::unordered_map<QRgb, std::uint32_t> histogram;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // Alpha is forced to opaque so pixels differing only in alpha share one entry.
        for (int x = 0; x < rgb.width(); ++x) ++histogram[line[x] | 0xff000000u];
    }
    std::vector<ColourCount> colours;
    for (const auto& [c, n] : histogram) colours.push_back({c, n});
    // Most frequent first, ties broken by colour value, so the palette does not depend on the hash
    // map's iteration order.
    std::sort(colours.begin(), colours.end(), [](const ColourCount& a, const ColourCount& b) {
        return a.count != b.count ? a.count > b.count : a.colour < b.colour;
    });
    // With 256 colours or fewer every colour keeps its exact value and the image maps without
    // loss.
    if (colours.size() <= 256) {
        std::vector<QRgb> palette;
        for (const ColourCount& c : colours) palette.push_back(c.colour);
        return palette;
    }
    const std::size_t area = static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height());
    // Up to 48 of the commonest colours are kept exactly while each covers at least 1/400 of the
    // image, e.g. a 500×338 image has 169000 px, so a colour needs 423 pixels; the sort lets the
    // loop stop at the first colour below that. The other 256 − exact slots come from median cut
    // over the remaining colours.
    std::size_t exact = 0;
    while (exact < 48 && colours[exact].count * 400 >= area) ++exact;
    std::vector<QRgb> palette;
    for (std::size_t i = 0; i < exact; ++i) palette.push_back(colours[i].colour);
    const std::vector<QRgb> rest = MedianCut({colours.begin() + static_cast<long>(exact), colours.end()}, 256 - exact);
    palette.insert(palette.end(), rest.begin(), rest.end());
    return palette;
}

int Nearest(const std::vector<QRgb>& palette, QRgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                   db = qBlue(c) - qBlue(palette[i]);
        // Squared distance weighted 3:4:2 for red, green and blue; a tie keeps the lower index,
        // and an empty palette gives 0.
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

bool WriteGif(const QImage& image, const QString& path, GifVersion version)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    const std::vector<QRgb> palette = MakePalette(rgb);
    std::vector<GifByteType> indices(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // The cache makes Nearest run once per distinct colour rather than once per pixel.
    std::unordered_map<QRgb, int> cache;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] | 0xff000000u;
            auto it = cache.find(c);
            if (it == cache.end()) it = cache.emplace(c, Nearest(palette, c)).first;
            indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                static_cast<GifByteType>(it->second);
        }
    }
    // The global table always has 256 entries; unused ones stay black.
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (!map) return false;
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i)
        map->Colors[i] = {static_cast<GifByteType>(qRed(palette[i])), static_cast<GifByteType>(qGreen(palette[i])),
                          static_cast<GifByteType>(qBlue(palette[i]))};

    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return false;
    }
    // true selects the 89a header, false 87a.
    EGifSetGifVersion(gif, version == GifVersion::Gif89a);
    // The logical screen and the single image both cover w×h at the origin, with 8 bits of colour
    // resolution, background index 0, no interlace and no local colour table, so the indices refer
    // to the global map given here.
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    // Rows go top to bottom, and the loop stops at the first failure.
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w) !=
             GIF_ERROR;
    GifFreeMapObject(map);
    // The file is closed even after a failed write, and the result is true only if both the writes
    // and the close succeeded.
    return EGifCloseFile(gif, &error) != GIF_ERROR && ok;
}

bool WriteBmp24(const QImage& image, const QString& path)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t stride = (static_cast<std::uint32_t>(rgb.width()) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(rgb.height());
    std::vector<std::uint8_t> out;
    // The 14-byte file header holds the signature, the total size, a zero for the two reserved
    // words and the pixel offset 54 (14 + 40); e.g. width 29 gives a stride of 88 bytes.
    out.push_back('B');
    out.push_back('M');
    Put32(out, 14 + 40 + imageBytes);
    Put32(out, 0);
    Put32(out, 14 + 40);
    PutInfoHeader(out, rgb.width(), rgb.height(), imageBytes);
    PutPixels24(out, rgb);
    return WriteAll(path, out);
}

bool WriteIco24(const QImage& image, const QString& path)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    // Colour rows are 24-bit and the mask is one bit per pixel, both padded to four bytes, e.g.
    // width 48 gives 144 and 8 bytes per row.
    const std::uint32_t xorStride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t andStride = ((static_cast<std::uint32_t>(w) + 31) / 32) * 4;
    const std::uint32_t imageBytes = (xorStride + andStride) * static_cast<std::uint32_t>(h);

    std::vector<std::uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // icon
    Put16(out, 1);  // one image
    // Width and height are single bytes here, so 256 becomes 0, which the ICO format reads as 256.
    out.push_back(static_cast<std::uint8_t>(w & 0xff));
    out.push_back(static_cast<std::uint8_t>(h & 0xff));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 24);  // bits per pixel
    Put32(out, 40 + imageBytes);
    // The image data starts after the 6-byte directory header and its one 16-byte entry, at offset
    // 22.
    Put32(out, 6 + 16);
    // The height counts the colour image and the mask.
    PutInfoHeader(out, w, 2 * h, imageBytes);

    // Transparent pixels are black in the colour image, as the mask expects.
    QImage colour(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = argb.pixel(x, y);
            // Alpha below 128 counts as transparent; the mask below uses the same threshold, so
            // the two images agree pixel for pixel.
            colour.setPixel(x, y, qAlpha(p) < 128 ? qRgb(0, 0, 0) : (p | 0xff000000u));
        }
    PutPixels24(out, colour);
    // Mask rows also run bottom-up; a set bit, most significant first, marks a transparent pixel,
    // e.g. x = 10 sets 0x20 in byte 1.
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(andStride, 0);
        for (int x = 0; x < w; ++x)
            if (qAlpha(argb.pixel(x, y)) < 128)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return WriteAll(path, out);
}
