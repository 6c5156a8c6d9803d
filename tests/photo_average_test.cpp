// Large photos, odd files that viewers accept and files made to cost that
// are still pictures: each fills the photo box with the exact area average of
// its pixels, what an image editor's resize gives.

#include "bmp_files.h"
#include "photo_scene_test.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

namespace {

using rt::ByteSet;
using namespace bmp_files;

constexpr std::uint32_t kRed = 0xff0000;
constexpr std::uint32_t kGreen = 0x00ff00;
constexpr std::uint32_t kBlue = 0x0000ff;
constexpr std::uint32_t kYellow = 0xffff00;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xffffff;

// Template 2.0's photo box.
const QRect kBox(388, 36, 72, 84);

std::uint32_t Quarter(int x, int y, int width, int height)
{
    const bool right = x >= width / 2;
    const bool bottom = y >= height / 2;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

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

struct JpegKind {
    bool progressive = false;
    bool arithmetic = false;
    int hSampling = 1;  // of the luma, the chroma's being 1
    int vSampling = 1;
};

// Smooth shading with a little noise, as a photo compresses.
std::uint32_t PhotoPixel(int x, int y, int width, int height)
{
    const std::uint32_t n = (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 28;
    const int r = 40 + 180 * x / width + int(n % 8);
    const int g = 60 + 150 * y / height + int(n % 5);
    const int b = 200 - 150 * (x + y) / (width + height) + int(n % 7);
    return std::uint32_t(r << 16 | g << 8 | b);
}

ByteSet LibjpegJpeg(int width, int height, JpegKind kind, int quality = 92)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.comp_info[0].h_samp_factor = kind.hSampling;
    cinfo.comp_info[0].v_samp_factor = kind.vSampling;
    cinfo.arith_code = kind.arithmetic ? TRUE : FALSE;
    if (kind.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = PhotoPixel(x, int(cinfo.next_scanline), width, height);
            row[std::size_t(x) * 3] = JSAMPLE(c >> 16);
            row[std::size_t(x) * 3 + 1] = JSAMPLE(c >> 8);
            row[std::size_t(x) * 3 + 2] = JSAMPLE(c);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    const ByteSet bytes(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&cinfo);
    return bytes;
}

// The whole JPEG decoded at its own size by Qt's reader.
Picture DecodedByQt(const ByteSet& bytes)
{
    QImage image;
    image.loadFromData(bytes.data(), int(bytes.size()), "JPEG");
    return FromImage(image.convertToFormat(QImage::Format_RGB32));
}

// ---- GIF files

std::uint32_t NoiseColour(int index) { return std::uint32_t(index << 16 | (255 - index) << 8 | ((index * 7) & 0xff)); }

// A GIF of noise of 256 colours (NoiseColour), every code a 9-bit literal:
// an image of `width` x `height` whose data goes on for `pixels` pixels.
ByteSet NoiseGif(int width, int height, long pixels)
{
    ByteSet b{'G', 'I', 'F', '8', '9', 'a'};
    const auto u16 = [&b](int v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    u16(width);
    u16(height);
    b.insert(b.end(), {0xf7, 0, 0});  // a global table of 256 colours
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = NoiseColour(i);
        b.insert(b.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    }
    b.insert(b.end(), {',', 0, 0, 0, 0});
    u16(width);
    u16(height);
    b.insert(b.end(), {0, 8});
    ByteSet data;
    std::uint32_t bits = 0, seed = 1;
    int count = 0;
    const auto code = [&](std::uint32_t c) {
        bits |= c << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8) data.push_back(std::uint8_t(bits));
    };
    for (long i = 0; i < pixels; ++i) {
        if (i % 250 == 0) code(256);  // clear, so that codes stay 9 bits wide
        seed = seed * 1664525u + 1013904223u;
        code(seed >> 24);
    }
    code(257);
    if (count) data.push_back(std::uint8_t(bits));
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        b.push_back(std::uint8_t(n));
        b.insert(b.end(), data.begin() + long(i), data.begin() + long(i + n));
    }
    b.insert(b.end(), {0, ';'});
    return b;
}

// The noise that NoiseGif's data begins with, row by row.
Picture NoiseOf(int width, int height)
{
    auto indices = std::make_shared<std::vector<int>>();
    std::uint32_t seed = 1;
    for (long i = 0; i < long(width) * height; ++i) {
        seed = seed * 1664525u + 1013904223u;
        indices->push_back(int(seed >> 24));
    }
    return {width, height, [indices, width](int x, int y) { return NoiseColour((*indices)[std::size_t(y * width + x)]); }};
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

// 37 bytes: a 4 x 4 red image on a logical screen that claims 5792 x 5792.
ByteSet ScreenClaimingGif()
{
    return {'G', 'I', 'F', '8', '9', 'a', 0xa0, 0x16, 0xa0, 0x16, 0x80, 0, 0,  // screen, 2 colours
            0xff, 0, 0, 0, 0, 0xff,                                          // red, blue
            0x2c, 0, 0, 0, 0, 4, 0, 4, 0, 0,                                 // image 4 x 4
            2, 4, 0x84, 0x8f, 0x09, 0x05, 0, 0x3b};
}

// ---- BMP files

// A run-length BMP of `runs` runs of 255 pixels, alternately of its two
// colours, whose header claims `width` x `height`.
ByteSet ClaimingRleBmp(int bits, int width, int height, int runs)
{
    Bmp b{.width = width, .height = height, .bits = bits, .compression = bits == 8 ? 1 : 2,
          .palette = {0x2040c0, 0xe0a020}};
    for (int i = 0; i < runs; ++i) b.pixels.insert(b.pixels.end(), {255, std::uint8_t(bits == 8 ? i % 2 : (i % 2) * 0x11)});
    b.pixels.insert(b.pixels.end(), {0, 1});
    return Encode(b);
}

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
    return Encode(Bmp{.width = width, .height = height,
                      .pixels = Rows(width, height, 24, [&](int, int y) { return white(y) ? kWhite : kBlack; })});
}

ByteSet QuarteredBmp(int bits, int width, int height)
{
    Bmp b{.width = width, .height = height, .bits = bits};
    if (bits == 24) {
        b.pixels = Rows(width, height, 24, [&](int x, int y) { return Quarter(x, y, width, height); });
    } else {
        b.palette = {kRed, kGreen, kBlue, kYellow};
        b.pixels = Rows(width, height, bits, [&](int x, int y) {
            const std::uint32_t c = Quarter(x, y, width, height);
            return std::uint32_t(std::find(b.palette.begin(), b.palette.end(), c) - b.palette.begin());
        });
    }
    return Encode(b);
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
    int tolerance;  // per channel, on every box pixel
    // A file drawn alike, its intact twin.
    std::function<ByteSet()> twin = {};
};

std::vector<AverageCase> AverageCases()
{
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
         [] { return WithoutLastPadding(QuarteredBmp(24, 601, 403)); }, [](const ByteSet&) { return Quarters(601, 403); }, 1,
         [] { return QuarteredBmp(24, 601, 403); }},
        {"an 8-bit BMP whose pixel-data offset is 0", [] { return WithOffsetZero(QuarteredBmp(8, 300, 200)); },
         [](const ByteSet&) { return Quarters(300, 200); }, 1, [] { return QuarteredBmp(8, 300, 200); }},
        {"a 24-bit BMP whose pixel-data offset is 0", [] { return WithOffsetZero(QuarteredBmp(24, 300, 200)); },
         [](const ByteSet&) { return Quarters(300, 200); }, 1, [] { return QuarteredBmp(24, 300, 200); }},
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
         [] { return LibjpegJpeg(6000, 4000, {.progressive = true}); },
         [](const ByteSet& file) { return DecodedByQt(file); }, 2},
        {"a progressive 4:4:4 JPEG of 17 MP at quality 92",
         [] { return LibjpegJpeg(5040, 3360, {.progressive = true}); },
         [](const ByteSet& file) { return DecodedByQt(file); }, 2},
        {"an arithmetic-coded baseline JPEG of 12 MP, 4:2:0",
         [] { return LibjpegJpeg(4000, 3000, {.arithmetic = true, .hSampling = 2, .vSampling = 2}); },
         [](const ByteSet& file) { return DecodedByQt(file); }, 2},
    };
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
