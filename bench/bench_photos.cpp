#include "bench_photos.h"

#include "bmp_files.h"
#include "gif_files.h"
#include "jpeg_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// A picture with the statistics of a photograph: smooth shading, edges, fine
// texture and sensor noise, so that it compresses as a photo does.
QImage PhotoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 24) & 15) - 8;
    };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fy = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            const double shade = 0.5 + 0.3 * std::sin(fx * 7.0 + fy * 3.0) * std::cos(fy * 5.0 - fx * 2.0);
            const double texture = 0.08 * std::sin(x * 0.21 + std::sin(y * 0.05) * 6.0) * std::sin(y * 0.17);
            const bool edge = ((x / 300 + y / 250) & 1) != 0;
            const double v = std::clamp(shade + texture + (edge ? 0.12 : 0.0), 0.0, 1.0);
            const int r = std::clamp(int(v * 230 + 20 * fx) + noise(), 0, 255);
            const int g = std::clamp(int(v * 200 + 40 * fy) + noise(), 0, 255);
            const int b = std::clamp(int(v * 170 + 60 * (1 - fx)) + noise(), 0, 255);
            row[x] = qRgb(r, g, b);
        }
    }
    return image;
}

bool WriteBytes(const QString& path, const rt::ByteSet& bytes)
{
    QFile file(path);
    const auto size = qint64(bytes.size());
    return file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
}

bool WritePicture(const QImage& image, const QString& path, const char* format, int quality = -1)
{
    QImageWriter writer(path, format);
    if (quality >= 0) writer.setQuality(quality);
    return writer.write(image);
}

enum class Content { OneColour, FineNoise, Photo };

struct JpegKind {
    bool progressive = false;
    Content content = Content::OneColour;
    bool arithmetic = false;
    bool fullColour = false;  // no chroma subsampling (4:4:4)
    int quality = 75;
};

// A JPEG written by libjpeg row by row, as Qt would need the whole picture
// in memory: one colour; noise of a few levels, which costs the decoder the
// most per byte (quality 100, 4:4:4); or a photo.
rt::ByteSet LibjpegJpeg(int width, int height, JpegKind kind)
{
    if (kind.content == Content::FineNoise) kind.quality = 100, kind.fullColour = true;
    const jpeg_files::JpegKind written{.quality = kind.quality,
                                       .progressive = kind.progressive,
                                       .arithmetic = kind.arithmetic,
                                       .lumaAcross = kind.fullColour ? 1 : 0,
                                       .lumaDown = kind.fullColour ? 1 : 0};
    const QImage photo = kind.content == Content::Photo ? PhotoLike(width, height) : QImage();
    std::uint32_t seed = 1;
    return jpeg_files::LibjpegJpeg(width, height, written, [&](int y, std::uint8_t* samples) {
        switch (kind.content) {
        case Content::OneColour:
            std::fill(samples, samples + std::size_t(width) * 3, 0x90);
            break;
        case Content::FineNoise:
            for (std::size_t i = 0; i < std::size_t(width) * 3; ++i) {
                seed = seed * 1664525u + 1013904223u;
                samples[i] = std::uint8_t(128 + (seed >> 29));
            }
            break;
        case Content::Photo: {
            const auto* line = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                samples[std::size_t(x) * 3] = std::uint8_t(qRed(line[x]));
                samples[std::size_t(x) * 3 + 1] = std::uint8_t(qGreen(line[x]));
                samples[std::size_t(x) * 3 + 2] = std::uint8_t(qBlue(line[x]));
            }
            break;
        }
        }
    });
}

// The fuzzer's kind of bomb: a progressive JPEG of a few hundred bytes whose
// frame header claims 30000 x 30000 pixels.
rt::ByteSet ClaimingJpeg()
{
    return jpeg_files::WithClaimedSize(LibjpegJpeg(64, 64, {.progressive = true}), 30000, 30000);
}

// A progressive JPEG whose last scan comes `times` times more, each a walk
// over every block that refines nothing.
rt::ByteSet RepeatedScans(int width, int height, int times, bool fullColour = false)
{
    return jpeg_files::WithLastScanRepeated(LibjpegJpeg(width, height, {.progressive = true, .fullColour = fullColour}),
                                            times);
}

// A run-length BMP whose codes are all skips of nothing, two bytes a pixel.
rt::ByteSet SkippingRleBmp(int side)
{
    bmp_files::Bmp b{
        .width = side, .height = side, .bits = 8, .compression = 1, .palette = std::vector<std::uint32_t>(256, 0)};
    for (long i = 0; i < long(side) * side / 2; ++i) b.pixels.insert(b.pixels.end(), {0, 2, 0, 0});
    return bmp_files::Encode(b);
}

}  // namespace

std::vector<Photo> MakePhotos(const QString& folder)
{
    const QDir dir(folder);
    // Photos as users have them.
    const QString jpeg = dir.filePath("photo 4000x3000.jpg");
    const QString bmp = dir.filePath("photo 3000x2000.bmp");
    const QString large = dir.filePath("photo 6000x4000.jpg");
    if (!WritePicture(PhotoLike(4000, 3000), jpeg, "JPG", 90) || !WritePicture(PhotoLike(3000, 2000), bmp, "BMP") ||
        !WritePicture(PhotoLike(6000, 4000), large, "JPG", 90))
        return {};
    std::vector<Photo> photos = {
        {"default", ""},
        {"jpeg4000x3000", jpeg.toStdString()},
        {"bmp3000x2000", bmp.toStdString()},
        {"jpeg6000x4000", large.toStdString()},
    };
    // Files made to cost: decompression bombs, and the worst case of each limit.
    const struct {
        const char* label;
        const char* file;
        rt::ByteSet bytes;
    } costly[] = {
        // Ordinary photos as cameras and editors save them.
        {"jpeg24mp_progressive444", "24 MP progressive 4-4-4.jpg",
         LibjpegJpeg(6000, 4000, {.progressive = true, .content = Content::Photo, .fullColour = true, .quality = 92})},
        {"jpeg50mp_progressive444", "50 MP progressive 4-4-4.jpg",
         LibjpegJpeg(8688, 5792, {.progressive = true, .content = Content::Photo, .fullColour = true, .quality = 92})},
        {"jpeg12mp_arithmetic", "12 MP arithmetic.jpg",
         LibjpegJpeg(4000, 3000, {.content = Content::Photo, .arithmetic = true, .fullColour = true, .quality = 92})},
        {"jpeg50mp_arithmetic", "50 MP arithmetic.jpg",
         LibjpegJpeg(8688, 5792, {.content = Content::Photo, .arithmetic = true, .fullColour = true, .quality = 92})},
        // Files made to cost: decompression bombs, and the worst case of each limit.
        {"bomb16384", "bomb 16384x16384.jpg", LibjpegJpeg(16384, 16384, {})},
        {"bomb_claim30000", "bomb claiming 30000x30000.jpg", ClaimingJpeg()},
        {"jpeg_noise", "noise 7000x7000.jpg", LibjpegJpeg(7000, 7000, {.content = Content::FineNoise})},
        {"progressive_noise", "noise 5000x5000 progressive.jpg",
         LibjpegJpeg(5000, 5000, {.progressive = true, .content = Content::FineNoise})},
        {"arithmetic_noise", "noise 2900x2900 arithmetic.jpg",
         LibjpegJpeg(2900, 2900, {.content = Content::FineNoise, .arithmetic = true})},
        {"progressive7000", "7000x7000 progressive.jpg", LibjpegJpeg(7000, 7000, {.progressive = true})},
        {"progressive_scans", "2000x2000 with 400 more scans.jpg", RepeatedScans(2000, 2000, 400)},
        {"progressive_visits", "50 MP 4-4-4 with 50 more scans.jpg", RepeatedScans(8688, 5792, 50, true)},
        {"bmp_rle_skips", "4096x4096 run-length skips.bmp", SkippingRleBmp(4096)},
        {"rle8_claim16m", "RLE8 claiming 16M x 1.bmp", bmp_files::ClaimingRleBmp(8, 1 << 24, 1, 480)},
        {"rle4_claim6m", "RLE4 claiming 6M x 2.bmp", bmp_files::ClaimingRleBmp(4, 6'000'000, 2, 380)},
        {"gif4096", "noise 4096x4096.gif", gif_files::NoiseGif(4096, 4096, 4096L * 4096)},
        {"gif_lzw_past_frame", "64x64 with 1 MB of LZW data.gif", gif_files::NoiseGif(64, 64, 900'000)},
        {"gif_screen_claim", "37 bytes claiming a 5792x5792 screen.gif", gif_files::ScreenClaimingGif()},
    };
    for (const auto& c : costly) {
        const QString path = dir.filePath(c.file);
        if (!WriteBytes(path, c.bytes)) return {};
        // The fuzzer's bomb is cheap enough for the round of 2,000 renders.
        photos.push_back({c.label, path.toStdString(), std::string_view(c.label) == "bomb_claim30000"});
    }
    for (const Photo& p : photos)
        if (!p.path.empty())
            std::printf("photo: %-26s %lld bytes\n", p.label.c_str(),
                        static_cast<long long>(QFileInfo(QString::fromStdString(p.path)).size()));
    return photos;
}
