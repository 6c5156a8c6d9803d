// Photo files as users have them, and files made to hurt: each draws as a
// viewer shows it or draws nothing, and the same file always draws the same
// pixels, whatever was drawn before it.

#include "bmp_files.h"
#include "built_in_pictures.h"
#include "certificate_templates.h"
#include "fixture_colours.h"
#include "jpeg_files.h"
#include "photo_scene_test.h"
#include "pixels.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTransform>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using rt::ByteSet;
using namespace bmp_files;
using namespace fixture_colours;
using namespace jpeg_files;

// Template 2.0's photo box, and its inside, clear of the frame.
const QRect kBox(388, 36, 72, 84);
const QRect kInside(390, 38, 68, 80);

QImage Quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xff000000 | Quarter(x, y, width, height));
    return image;
}

// ---- BMP files

// An 8 x 8 run-length BMP, blue at index 0 and red at index 1: the bottom row
// red, then a skip to the right half of the fourth row from the bottom, four
// red pixels there, and the bitmap's end before anything else is coded.
ByteSet SkippingRle(int bits)
{
    Bmp b{.width = 8, .height = 8, .bits = bits, .compression = bits == 8 ? 1 : 2, .palette = {kBlue, kRed}};
    const std::uint8_t red = bits == 8 ? 1 : 0x11;  // one index, or two nibbles
    b.pixels = {8, red, 0, 0, 0, 2, 4, 2, 4, red, 0, 1};
    return Encode(b);
}

// ---- JPEG files, written by Qt and then changed as found in the wild

ByteSet Jpeg(const QImage& image, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return ByteSet(bytes.begin(), bytes.end());
}

// A CMYK JPEG as Adobe writes it, the inks stored inverted (255: no ink).
ByteSet CmykJpeg(int width, int height)
{
    return LibjpegJpeg(width, height, {.components = 4, .quality = 95}, [&](int y, std::uint8_t* inks) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = Quarter(x, y, width, height);
            // Cyan is the red light's absence: stored inverted, it is the red value.
            inks[4 * x] = std::uint8_t(c >> 16);
            inks[4 * x + 1] = std::uint8_t(c >> 8);
            inks[4 * x + 2] = std::uint8_t(c);
            inks[4 * x + 3] = 255;
        }
    });
}

// A picture stored turned, with the EXIF orientation that turns it upright.
ByteSet TurnedJpeg(int orientation, int width, int height)
{
    const int degrees = orientation == 3 ? 180 : orientation == 6 ? -90 : 90;
    ByteSet j = Jpeg(Quarters(width, height).transformed(QTransform().rotate(degrees)));
    // Big-endian TIFF with one entry: 0x0112 orientation, a SHORT.
    const ByteSet app1 = {0xff, 0xe1, 0, 34, 'E', 'x',  'i',  'f', 0, 0, 'M', 'M', 0, 42, 0,
                          0,    0,    8, 0,  1,   0x01, 0x12, 0,   3, 0, 0,   0,   1, 0,  std::uint8_t(orientation),
                          0,    0,    0, 0,  0,   0};
    j.insert(j.begin() + 2, app1.begin(), app1.end());
    return j;
}

// A baseline JPEG whose luma is sampled three times across, as no photo is.
ByteSet ThreeAcrossJpeg(int width, int height)
{
    return LibjpegJpeg(width, height, {.lumaAcross = 3, .lumaDown = 1},
                       [&](int, std::uint8_t* samples) { std::fill(samples, samples + width * 3, 0xc0); });
}

ByteSet WithoutEndMarker(ByteSet j)
{
    j.resize(FindMarker(j, 0xd9, true));
    return j;
}

// Three stray bytes between the JFIF segment and the next one.
ByteSet WithStrayBytes(ByteSet j)
{
    const std::size_t at = NextSegment(j, 2);
    j.insert(j.begin() + long(at), {0x00, 0x42, 0x17});
    return j;
}

ByteSet CutInImageData(ByteSet j)
{
    j.resize(FindMarker(j, 0xda) + (j.size() - FindMarker(j, 0xda)) / 2);
    return j;
}

// A small progressive JPEG whose frame header claims another size.
ByteSet ClaimingSize(int width, int height) { return WithClaimedSize(Jpeg(Quarters(64, 64), true), width, height); }

// A progressive JPEG whose last scan is repeated `times` times.
ByteSet WithRepeatedScans(int width, int height, int times)
{
    QImage grey(width, height, QImage::Format_RGB32);
    grey.fill(QColor(0x80, 0x80, 0x80));
    return WithLastScanRepeated(Jpeg(grey, true), times);
}

// ---- GIF files

// A GIF of one colour whose graphic control makes that colour transparent.
ByteSet TransparentGif(int width, int height)
{
    ByteSet g = pixels::SolidGif(width, height, kRed);
    const std::size_t image = 6 + 7 + 6;  // after the header, the screen and two colours
    g.insert(g.begin() + long(image), {0x21, 0xf9, 4, 1, 0, 0, 0, 0});
    return g;
}

ByteSet CutGif(int width, int height)
{
    ByteSet g = pixels::SolidGif(width, height, kRed);
    g.resize(g.size() / 2);
    return g;
}

// ---- What the box shows

struct Spot {
    double fx, fy;  // a point of the box, as fractions of its width and height
    std::uint32_t colour;
};

struct Expected {
    enum Kind { Nothing, Spots, Grey } kind;
    std::vector<Spot> spots;
    int tolerance = 0;
};

const Expected kNothing{Expected::Nothing, {}};
// The quarters upright, filling the box to its frame: exactly, or as near
// as a JPEG keeps their colours.
const std::vector<Spot> kQuarterSpots = {{.25, .25, kRed}, {.75, .25, kGreen}, {.25, .75, kBlue}, {.75, .75, kYellow},
                                         {.03, .03, kRed}, {.97, .03, kGreen}, {.03, .97, kBlue}, {.97, .97, kYellow}};
const Expected kUpright{Expected::Spots, kQuarterSpots, 0};
const Expected kUprightJpeg{Expected::Spots, kQuarterSpots, 48};
// Black and white in fine stripes, averaged as a viewer shrinks them.
const Expected kGrey{Expected::Grey, {}, 24};

bool Near(std::uint32_t got, std::uint32_t want, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xff) - int((want >> shift) & 0xff)) > tolerance) return false;
    return true;
}

struct PhotoFile {
    const char* what;
    std::function<void(const std::string& path)> write;
    // The kind of uncompressed BMP drawn before it, of its size, so that a
    // decoder reusing freed memory would show that picture's pixels.
    QSize size;
    int bits;
    Expected expected;
};

std::function<void(const std::string&)> Bytes(const std::function<ByteSet()>& make)
{
    return [make](const std::string& path) {
        const ByteSet bytes = make();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    };
}

// A 24-bit BMP of 5000 x 4600 pixels, 69 MB, black: its rows stay holes in the file.
void WriteLargeBmp(const std::string& path)
{
    Bmp b{.width = 5000, .height = 4600};
    const ByteSet header = Encode(b);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), long(header.size()));
    std::filesystem::resize_file(path, header.size() + std::uintmax_t(15000) * 4600);
}

ByteSet Striped(const std::function<std::uint32_t(int x, int y)>& white)
{
    const int w = 480, h = 1344;
    return Encode(Bmp{.width = w, .height = h, .pixels = Rows(w, h, 24, [&](int x, int y) {
                                                   return white(x, y) ? kWhite : kBlack;
                                               })});
}

std::vector<PhotoFile> PhotoFiles()
{
    // clang-format off
    return {
        // Orientation.
        {"a JPEG without orientation", Bytes([] { return Jpeg(Quarters(60, 80)); }), {60, 80}, 24, kUprightJpeg},
        {"a JPEG stored upside down (orientation 3)", Bytes([] { return TurnedJpeg(3, 60, 80); }), {60, 80}, 24,
         kUprightJpeg},
        {"a portrait JPEG stored sideways (orientation 6)", Bytes([] { return TurnedJpeg(6, 60, 80); }), {80, 60}, 24,
         kUprightJpeg},
        {"a portrait JPEG stored sideways (orientation 8)", Bytes([] { return TurnedJpeg(8, 60, 80); }), {80, 60}, 24,
         kUprightJpeg},
        {"a large portrait JPEG stored sideways, decoded smaller",
         Bytes([] { return TurnedJpeg(6, 900, 1200); }), {1200, 900}, 24, kUprightJpeg},
        {"a CMYK JPEG", Bytes([] { return CmykJpeg(60, 80); }), {60, 80}, 24, kUprightJpeg},
        // What the JPEG decoder reads.
        {"a JPEG without its end marker", Bytes([] { return WithoutEndMarker(Jpeg(Quarters(60, 80))); }), {60, 80},
         24, kUprightJpeg},
        {"a JPEG with stray bytes between two header segments",
         Bytes([] { return WithStrayBytes(Jpeg(Quarters(60, 80))); }), {60, 80}, 24, kUprightJpeg},
        {"a JPEG cut short in its image data", Bytes([] { return CutInImageData(Jpeg(Quarters(60, 80))); }),
         {60, 80}, 24, kNothing},
        // Size.
        {"a BMP over 64 MB", WriteLargeBmp, {72, 84}, 24, {Expected::Spots, {{.5, .5, kBlack}, {.03, .03, kBlack}}, 0}},
        // Shrinking a large BMP.
        {"a BMP of 1-px vertical stripes", Bytes([] { return Striped([](int x, int) { return x % 2; }); }),
         {480, 1344}, 24, kGrey},
        {"a BMP of 1-px horizontal stripes", Bytes([] { return Striped([](int, int y) { return y % 2; }); }),
         {480, 1344}, 24, kGrey},
        {"a BMP of 1-px checks", Bytes([] { return Striped([](int x, int y) { return (x + y) % 2; }); }),
         {480, 1344}, 24, kGrey},
        // Headers, depths and row orders.
        {"an OS/2 BMP, 24 bits", Bytes([] { return QuarteredBmp(12, 24, 60, 80); }), {60, 80}, 24, kUpright},
        {"an OS/2 BMP, 8 bits with a three-byte palette", Bytes([] { return QuarteredBmp(12, 8, 60, 80); }),
         {60, 80}, 8, kUpright},
        {"a Windows BMP, 4 bits", Bytes([] { return QuarteredBmp(40, 4, 60, 80); }), {60, 80}, 8, kUpright},
        {"a Windows BMP, 24 bits, bottom row first", Bytes([] { return QuarteredBmp(40, 24, 601, 403); }), {601, 403},
         24, kUpright},
        {"a Windows BMP, 24 bits, top row first", Bytes([] { return QuarteredBmp(40, 24, 601, 403, true); }),
         {601, 403}, 24, kUpright},
        {"a Windows BMP, 32 bits", Bytes([] { return QuarteredBmp(40, 32, 300, 200); }), {300, 200}, 24, kUpright},
        {"a Windows BMP as large as the box", Bytes([] { return QuarteredBmp(40, 24, 72, 84); }), {72, 84}, 24,
         kUpright},
        {"a Windows BMP smaller than the box", Bytes([] { return QuarteredBmp(40, 24, 36, 42); }), {36, 42}, 24,
         kUpright},
        {"a Windows BMP, 16 bits", Bytes([] { return QuarteredBmp(40, 16, 60, 80); }), {60, 80}, 24, kUpright},
        {"a Windows BMP, 32 bits in bit fields, blue high",
         Bytes([] {
             Bmp b{.width = 60, .height = 80, .bits = 32, .compression = 3, .masks = {0xff00, 0xff0000, 0xff000000}};
             b.pixels = Rows(60, 80, 32, [](int x, int y) {
                 const std::uint32_t c = Quarter(x, y, 60, 80);
                 return (c & 0xff) << 24 | (c & 0xff00) << 8 | (c >> 8 & 0xff00);
             });
             return Encode(b);
         }),
         {60, 80}, 24, kUpright},
        // Pixels the file leaves unset or sends past its colour table.
        {"a run-length BMP (8 bits) that skips pixels and ends early", Bytes([] { return SkippingRle(8); }), {8, 8},
         8,
         {Expected::Spots,
          {{.5, 15 / 16., kRed}, {15 / 16., 9 / 16., kRed}, {1 / 16., 9 / 16., kBlue}, {.5, 1 / 16., kBlue}},
          16}},
        {"a run-length BMP (4 bits) that skips pixels and ends early", Bytes([] { return SkippingRle(4); }), {8, 8},
         8,
         {Expected::Spots,
          {{.5, 15 / 16., kRed}, {15 / 16., 9 / 16., kRed}, {1 / 16., 9 / 16., kBlue}, {.5, 1 / 16., kBlue}},
          16}},
        {"a palette BMP whose pixels lie beyond its two colours",
         Bytes([] {
             return Encode(Bmp{.width = 8, .height = 8, .bits = 8, .palette = {kGreen, kRed},
                               .pixels = Rows(8, 8, 8, [](int x, int) { return x < 4 ? 1u : 200u; })});
         }),
         {8, 8}, 8, {Expected::Spots, {{.25, .5, kRed}, {.75, .5, kBlack}}, 0}},
        // Headers that lie.
        {"an OS/2 BMP cut short",
         Bytes([] {
             ByteSet b = QuarteredBmp(12, 24, 40, 40);
             b.resize(b.size() / 2);
             return b;
         }),
         {40, 40}, 24, kNothing},
        {"a BMP whose header size wraps the offset sum",
         Bytes([] {
             ByteSet b = QuarteredBmp(40, 24, 200, 200);
             Put32(b, 14, 0xfffffff2u);
             return b;
         }),
         {200, 200}, 24, kNothing},
        // Decompression bombs.
        {"a progressive JPEG of a few hundred bytes claiming 30000 x 30000",
         Bytes([] { return ClaimingSize(30000, 30000); }), {64, 64}, 24, kNothing},
        {"a progressive JPEG of a few hundred bytes claiming 64256 x 7710",
         Bytes([] { return ClaimingSize(64256, 7710); }), {64, 64}, 24, kNothing},
        {"a progressive JPEG of a few hundred bytes claiming 8000 x 7000 (56 MP)",
         Bytes([] { return ClaimingSize(8000, 7000); }), {64, 64}, 24, kNothing},
        {"a JPEG whose luma is sampled three times across", Bytes([] { return ThreeAcrossJpeg(96, 64); }), {96, 64},
         24, kNothing},
        {"a GIF cut short in its image data", Bytes([] { return CutGif(60, 80); }), {60, 80}, 24, kNothing},
        {"a GIF whose only colour is transparent", Bytes([] { return TransparentGif(60, 80); }), {60, 80}, 24,
         kNothing},
        {"a GIF of one colour", Bytes([] { return pixels::SolidGif(60, 80, kRed); }), {60, 80}, 24,
         {Expected::Spots, {{.5, .5, kRed}, {.03, .03, kRed}, {.97, .97, kRed}}, 0}},
        {"a progressive JPEG of 2000 x 2000 with 300 more scans",
         Bytes([] { return WithRepeatedScans(2000, 2000, 300); }), {72, 84}, 24, kNothing},
    };
    // clang-format on
}

class PhotoFilesTest : public PhotoSceneTest {
protected:
    static QImage Background()
    {
        const auto bytes = BuiltInPicture(FindTemplate(2, 0)->background);
        return QImage::fromData(bytes.data(), int(bytes.size())).convertToFormat(QImage::Format_RGB32);
    }

    // A whole uncompressed BMP of one colour, of the size and depth asked for.
    std::string Before(const PhotoFile& f, std::uint32_t colour)
    {
        const int w = f.size.width(), h = f.size.height();
        Bmp b{.width = w, .height = h, .bits = f.bits};
        if (f.bits <= 8) b.palette = {colour};
        b.pixels = Rows(w, h, f.bits, [&](int, int) { return f.bits <= 8 ? 0u : colour; });
        return scene.WriteFile("before.bmp", Encode(b));
    }
};

TEST_F(PhotoFilesTest, EachDrawsAsAViewerShowsItOrNothingAndAlwaysTheSame)
{
    const QImage background = Background();
    ASSERT_FALSE(background.isNull());
    for (const PhotoFile& f : PhotoFiles()) {
        SCOPED_TRACE(f.what);
        const std::string path = scene.WriteFile("photo", {});
        f.write(path);

        const auto renderAfter = [&](std::uint32_t colour) {
            scene.SetPhotoPath(Before(f, colour));
            scene.Render();
            scene.SetPhotoPath(path);
            return scene.Render();
        };
        const QImage first = renderAfter(0xc040a0);
        const QImage second = renderAfter(0x20d0d0);
        EXPECT_EQ(pixels::DifferenceBounds(first, second), QRect()) << "two renders of one file differ";

        const QImage box = first.copy(kInside);
        switch (f.expected.kind) {
        case Expected::Nothing:
            EXPECT_EQ(pixels::DifferenceBounds(box, background.copy(kInside)), QRect())
                << "something was drawn in the photo box";
            break;
        case Expected::Spots:
            for (const Spot& s : f.expected.spots) {
                const QPoint p(kBox.left() + int(s.fx * kBox.width()), kBox.top() + int(s.fy * kBox.height()));
                EXPECT_TRUE(Near(pixels::Rgb(first, p.x(), p.y()), s.colour, f.expected.tolerance))
                    << std::hex << pixels::Rgb(first, p.x(), p.y()) << " at " << std::dec << p.x() << ',' << p.y();
            }
            break;
        case Expected::Grey: {
            int off = 0;
            for (int y = 0; y < box.height(); ++y)
                for (int x = 0; x < box.width(); ++x)
                    off += !Near(pixels::Rgb(box, x, y), 0x808080, f.expected.tolerance);
            EXPECT_EQ(off, 0) << "pixels away from grey";
            break;
        }
        }
    }
}

// Noise shrunk into the box: each box pixel is near the average of the
// pixels it covers, as far as sampling a share of the rows allows.
TEST_F(PhotoFilesTest, AShrunkNoisyBmpIsAFairAverage)
{
    const int w = 480, h = 1344;
    std::uint32_t seed = 7;
    const ByteSet bmp = Encode(Bmp{.width = w, .height = h, .pixels = Rows(w, h, 24, [&](int, int) {
                                                                seed = seed * 1664525u + 1013904223u;
                                                                return seed >> 8;
                                                            })});
    QImage source;
    ASSERT_TRUE(source.loadFromData(bmp.data(), int(bmp.size()), "BMP"));
    const QImage proper = source.scaled(kBox.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    scene.SetPhotoPath(scene.WriteFile("noise.bmp", bmp));
    const QImage drawn = scene.Render().copy(kBox);
    double error = 0;
    int samples = 0;
    for (int y = 2; y < kBox.height() - 2; ++y)
        for (int x = 2; x < kBox.width() - 2; ++x)
            for (int shift : {0, 8, 16}) {
                error += std::abs(int((drawn.pixel(x, y) >> shift) & 0xff) - int((proper.pixel(x, y) >> shift) & 0xff));
                ++samples;
            }
    EXPECT_LT(error / samples, 6.0) << "mean distance from a proper downscale";
}

}  // namespace
