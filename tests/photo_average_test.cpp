// Large photos, odd files that viewers accept and files made to cost that
// are still pictures: each fills the photo box with the exact area average of
// its pixels, what an image editor's resize gives.

#include "bmp_files.h"
#include "fixture_colours.h"
#include "gif_files.h"
#include "jpeg_files.h"
#include "photo_scene_test.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>

namespace {

using rt::ByteSet;
using namespace bmp_files;
using namespace fixture_colours;
using namespace gif_files;
using namespace jpeg_files;

// Template 2.0's photo box.
const QRect kBox(388, 36, 72, 84);

// ---- The picture as another viewer decodes it, and its exact area average

struct Picture {
    int width = 0;
    int height = 0;
    std::function<std::uint32_t(int x, int y)> rgb;  // 0xRRGGBB
};

// The cells of 0..cells-1 that source pixel i of 0..length-1 overlaps, each
// with the share of the cell it covers.
template <typename Add>
void Cover(int i, int length, int cells, Add&& add)
{
    const double cell = double(length) / cells;  // in source pixels
    for (int c = int(i / cell); c < cells && c * cell < i + 1; ++c) {
        const double overlap = std::min<double>(i + 1, (c + 1) * cell) - std::max<double>(i, c * cell);
        if (overlap > 0) add(c, overlap / cell);
    }
}

// Each cell the mean of the area of the picture it covers, computed in
// doubles; a side shorter than the box's is kept, and the average then
// stretched smoothly to the box, as every picture smaller than its box is.
QImage ExactAverage(const Picture& p, QSize drawnIn)
{
    const QSize box = drawnIn.boundedTo(QSize(p.width, p.height));
    std::vector<double> sums(std::size_t(box.width() * box.height()) * 3, 0.0);
    std::vector<double> row(std::size_t(box.width()) * 3);
    for (int y = 0; y < p.height; ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.rgb(x, y);
            Cover(x, p.width, box.width(), [&](int cell, double share) {
                for (int k = 0; k < 3; ++k) row[std::size_t(cell) * 3 + k] += share * ((c >> (16 - 8 * k)) & 0xff);
            });
        }
        Cover(y, p.height, box.height(), [&](int cell, double share) {
            for (std::size_t i = 0; i < row.size(); ++i) sums[std::size_t(cell) * row.size() + i] += share * row[i];
        });
    }
    QImage out(box, QImage::Format_RGB32);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x) {
            const double* s = &sums[(std::size_t(y) * box.width() + x) * 3];
            out.setPixel(x, y, qRgb(int(std::lround(s[0])), int(std::lround(s[1])), int(std::lround(s[2]))));
        }
    return box == drawnIn ? out : out.scaled(drawnIn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

Picture FromImage(const QImage& image)
{
    return {image.width(), image.height(), [image](int x, int y) { return image.pixel(x, y) & 0xffffff; }};
}

// ---- JPEG files written by libjpeg, as cameras and editors save them

// Smooth shading with a little noise, as a photo compresses.
std::uint32_t PhotoPixel(int x, int y, int width, int height)
{
    const std::uint32_t n = (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 28;
    const int r = 40 + 180 * x / width + int(n % 8);
    const int g = 60 + 150 * y / height + int(n % 5);
    const int b = 200 - 150 * (x + y) / (width + height) + int(n % 7);
    return std::uint32_t(r << 16 | g << 8 | b);
}

// A JPEG at quality 92 of PhotoPixel, 4:4:4 unless the luma is sampled otherwise.
ByteSet PhotoJpeg(int width, int height, JpegKind kind)
{
    kind.quality = 92;
    if (kind.lumaAcross == 0) kind.lumaAcross = kind.lumaDown = 1;
    return LibjpegJpeg(width, height, kind, [&](int y, std::uint8_t* samples) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = PhotoPixel(x, y, width, height);
            samples[std::size_t(x) * 3] = std::uint8_t(c >> 16);
            samples[std::size_t(x) * 3 + 1] = std::uint8_t(c >> 8);
            samples[std::size_t(x) * 3 + 2] = std::uint8_t(c);
        }
    });
}

// The whole JPEG decoded at its own size by Qt's reader.
Picture DecodedByQt(const ByteSet& bytes)
{
    QImage image;
    image.loadFromData(bytes.data(), int(bytes.size()), "JPEG");
    return FromImage(image.convertToFormat(QImage::Format_RGB32));
}

// ---- GIF files

// The noise that NoiseGif's data begins with, row by row.
Picture NoiseOf(int width, int height)
{
    auto indices = std::make_shared<std::vector<int>>();
    std::uint32_t seed = 1;
    for (long i = 0; i < long(width) * height; ++i) {
        seed = seed * 1664525u + 1013904223u;
        indices->push_back(int(seed >> 24));
    }
    return {width, height,
            [indices, width](int x, int y) { return NoiseColour((*indices)[std::size_t(y * width + x)]); }};
}

int WriteTo(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* out = static_cast<ByteSet*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// A GIF written by giflib: an image of four colours, interlaced or not, on a
// logical screen of its own size.
ByteSet GiflibGif(int width, int height, const std::vector<std::uint32_t>& colours,
                  const std::function<int(int x, int y)>& index, bool interlaced)
{
    ByteSet out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteTo, &error);
    std::vector<GifColorType> table;
    for (std::uint32_t c : colours) table.push_back({GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
    ColorMapObject* map = GifMakeMapObject(int(table.size()), table.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    const auto put = [&](int y) {
        for (int x = 0; x < width; ++x) line[std::size_t(x)] = GifPixelType(index(x, y));
        EGifPutLine(gif, line.data(), width);
    };
    if (interlaced) {
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < height; y += step[pass]) put(y);
    } else {
        for (int y = 0; y < height; ++y) put(y);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// ---- BMP files

Picture ClaimingRlePixels(int width, int height, int runs)
{
    return {width, height, [runs, height](int x, int y) -> std::uint32_t {
                // The codes fill the first row stored, the bottom one.
                if (y != height - 1 || x >= runs * 255) return 0x2040c0;
                return (x / 255) % 2 ? 0xe0a020 : 0x2040c0;
            }};
}

// A 24-bit BMP whose rows are white where `white` says, black elsewhere.
ByteSet StripedBmp(int width, int height, const std::function<bool(int y)>& white)
{
    return Encode(Bmp{.width = width, .height = height, .pixels = Rows(width, height, 24, [&](int, int y) {
                                                            return white(y) ? kWhite : kBlack;
                                                        })});
}

Picture Quarters(int width, int height)
{
    return {width, height, [width, height](int x, int y) { return Quarter(x, y, width, height); }};
}

// The same BMP with its pixel-data offset 0: right after the colour table.
ByteSet WithOffsetZero(ByteSet b)
{
    Put32(b, 10, 0);
    return b;
}

// The same BMP without the last byte of its last row's padding.
ByteSet WithoutLastPadding(ByteSet b)
{
    b.pop_back();
    return b;
}

struct AverageCase {
    const char* what;
    std::function<ByteSet()> file;
    std::function<Picture(const ByteSet& file)> picture;  // as another viewer decodes the file
    int tolerance;                                        // per channel, on every box pixel
    // A file drawn alike, its intact twin.
    std::function<ByteSet()> twin = {};
};

std::vector<AverageCase> AverageCases()
{
    // clang-format off
    return {
        // Stripes that sampling rows would shrink to bands.
        {"a BMP of 1200 x 900 in stripes of period 4",
         [] { return StripedBmp(1200, 900, [](int y) { return y % 4 == 0; }); },
         [](const ByteSet&) { return Picture{1200, 900, [](int, int y) { return y % 4 == 0 ? kWhite : kBlack; }}; }, 1},
        {"a BMP of 3000 x 2000 in stripes of period 3",
         [] { return StripedBmp(3000, 2000, [](int y) { return y % 3 == 0; }); },
         [](const ByteSet&) { return Picture{3000, 2000, [](int, int y) { return y % 3 == 0 ? kWhite : kBlack; }}; }, 1},
        // Quirks that viewers accept.
        {"a BMP whose last row lacks a byte of its padding",
         [] { return WithoutLastPadding(QuarteredBmp(40, 24, 601, 403)); }, [](const ByteSet&) { return Quarters(601, 403); }, 1,
         [] { return QuarteredBmp(40, 24, 601, 403); }},
        {"an 8-bit BMP whose pixel-data offset is 0", [] { return WithOffsetZero(QuarteredBmp(40, 8, 300, 200)); },
         [](const ByteSet&) { return Quarters(300, 200); }, 1, [] { return QuarteredBmp(40, 8, 300, 200); }},
        {"a 24-bit BMP whose pixel-data offset is 0", [] { return WithOffsetZero(QuarteredBmp(40, 24, 300, 200)); },
         [](const ByteSet&) { return Quarters(300, 200); }, 1, [] { return QuarteredBmp(40, 24, 300, 200); }},
        // Run-length BMPs that claim far more than their codes cover.
        {"a run-length BMP (8 bits) of 1 KB claiming 16 M x 1", [] { return ClaimingRleBmp(8, 1 << 24, 1, 480); },
         [](const ByteSet&) { return ClaimingRlePixels(1 << 24, 1, 480); }, 1},
        {"a run-length BMP (4 bits) of 818 bytes claiming 6 M x 2",
         [] { return ClaimingRleBmp(4, 6'000'000, 2, 380); }, [](const ByteSet&) { return ClaimingRlePixels(6'000'000, 2, 380); }, 1},
        {"a run-length BMP without colour table", [] {
             Bmp b{.width = 40, .height = 40, .bits = 8, .compression = 1, .pixels = {40, 3, 0, 0, 0, 1}};
             return Encode(b);
         },
         [](const ByteSet&) { return Picture{40, 40, [](int, int) { return kBlack; }}; }, 0},
        // GIFs: the first image, however much data follows it or the screen claims.
        {"a GIF whose LZW data goes on far past its 64 x 64 image", [] { return NoiseGif(64, 64, 900'000); },
         [](const ByteSet&) { return NoiseOf(64, 64); }, 1},
        {"a GIF of 37 bytes whose logical screen claims 5792 x 5792", ScreenClaimingGif,
         [](const ByteSet&) { return Picture{4, 4, [](int, int) { return kRed; }}; }, 0},
        {"an interlaced GIF",
         [] {
             return GiflibGif(150, 190, {kRed, kGreen, kBlue, kYellow}, [](int x, int y) {
                 const std::uint32_t c = Quarter(x, y, 150, 190);
                 return c == kRed ? 0 : c == kGreen ? 1 : c == kBlue ? 2 : 3;
             }, true);
         },
         [](const ByteSet&) { return Quarters(150, 190); }, 1},
        // Large ordinary JPEGs, against Qt's decoding of the whole picture.
        {"a progressive 4:4:4 JPEG of 24 MP at quality 92",
         [] { return PhotoJpeg(6000, 4000, {.progressive = true}); },
         [](const ByteSet& file) { return DecodedByQt(file); }, 2},
        {"a progressive 4:4:4 JPEG of 17 MP at quality 92",
         [] { return PhotoJpeg(5040, 3360, {.progressive = true}); },
         [](const ByteSet& file) { return DecodedByQt(file); }, 2},
        {"an arithmetic-coded baseline JPEG of 12 MP, 4:2:0",
         [] { return PhotoJpeg(4000, 3000, {.arithmetic = true, .lumaAcross = 2, .lumaDown = 2}); },
         [](const ByteSet& file) { return DecodedByQt(file); }, 2},
    };
    // clang-format on
}

using PhotoAverageTest = PhotoSceneTest;

TEST_F(PhotoAverageTest, EachFillsTheBoxWithTheExactAreaAverageOfItsPixels)
{
    for (const AverageCase& c : AverageCases()) {
        SCOPED_TRACE(c.what);
        const ByteSet bytes = c.file();
        scene.SetPhotoPath(scene.WriteFile("photo", bytes));
        const QImage drawn = scene.Render().copy(kBox);
        const QImage expected = ExactAverage(c.picture(bytes), kBox.size());
        // Inside the frame, drawn over the box's outline.
        int worst = 0;
        for (int y = 1; y < kBox.height() - 1; ++y)
            for (int x = 1; x < kBox.width() - 1; ++x)
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(int((drawn.pixel(x, y) >> shift) & 0xff) -
                                                     int((expected.pixel(x, y) >> shift) & 0xff)));
        EXPECT_LE(worst, c.tolerance) << "largest distance from the exact area average";
        if (c.twin) {
            scene.SetPhotoPath(scene.WriteFile("twin", c.twin()));
            EXPECT_EQ(scene.Render().copy(kBox), drawn) << "drawn otherwise than its intact twin";
        }
    }
}

}  // namespace
