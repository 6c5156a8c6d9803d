#include "bench_photos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <jpeglib.h>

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

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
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
QByteArray LibjpegJpeg(int width, int height, JpegKind kind)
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
    if (kind.content == Content::FineNoise) kind.quality = 100, kind.fullColour = true;
    jpeg_set_quality(&cinfo, kind.quality, TRUE);
    if (kind.fullColour)
        for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.arith_code = kind.arithmetic ? TRUE : FALSE;
    if (kind.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3, 0x90);
    const QImage photo = kind.content == Content::Photo ? PhotoLike(width, height) : QImage();
    std::uint32_t seed = 1;
    while (cinfo.next_scanline < cinfo.image_height) {
        if (kind.content == Content::FineNoise)
            for (JSAMPLE& v : row) {
                seed = seed * 1664525u + 1013904223u;
                v = JSAMPLE(128 + (seed >> 29));
            }
        if (kind.content == Content::Photo) {
            const auto* line = reinterpret_cast<const QRgb*>(photo.constScanLine(int(cinfo.next_scanline)));
            for (int x = 0; x < width; ++x) {
                row[std::size_t(x) * 3] = JSAMPLE(qRed(line[x]));
                row[std::size_t(x) * 3 + 1] = JSAMPLE(qGreen(line[x]));
                row[std::size_t(x) * 3 + 2] = JSAMPLE(qBlue(line[x]));
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    jpeg_destroy_compress(&cinfo);
    return bytes;
}

// The fuzzer's kind of bomb: a progressive JPEG of a few hundred bytes whose
// frame header claims 30000 x 30000 pixels.
QByteArray ClaimingJpeg()
{
    QByteArray bytes = LibjpegJpeg(64, 64, {.progressive = true});
    const qsizetype sof = bytes.indexOf("\xff\xc2");
    for (int i : {5, 7}) {
        bytes[sof + i] = char(30000 >> 8);
        bytes[sof + i + 1] = char(30000 & 0xff);
    }
    return bytes;
}

// A progressive JPEG whose last scan comes `times` times more, each a walk
// over every block that refines nothing.
QByteArray RepeatedScans(int width, int height, int times, bool fullColour = false)
{
    QByteArray bytes = LibjpegJpeg(width, height, {.progressive = true, .fullColour = fullColour});
    const qsizetype last = bytes.lastIndexOf("\xff\xda");
    const qsizetype end = bytes.lastIndexOf("\xff\xd9");
    const QByteArray scan = bytes.mid(last, end - last);
    for (int i = 0; i < times; ++i) bytes.insert(end, scan);
    return bytes;
}

void Put(QByteArray& b, qsizetype at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) b[at + i] = char(v >> (8 * i));
}

// A run-length BMP whose codes are all skips of nothing, two bytes a pixel.
QByteArray SkippingRleBmp(int side)
{
    QByteArray b(54 + 1024, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 10, 54 + 1024, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, std::uint32_t(side), 4);
    Put(b, 22, std::uint32_t(side), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, 8, 2);
    Put(b, 30, 1, 4);  // run-length, 8 bits
    const QByteArray skip("\x00\x02\x00\x00", 4);
    b.append(skip.repeated(qsizetype(side) * side / 2));
    return b;
}

// A run-length BMP of a few hundred runs of 255 pixels (bits 8 or 4) whose
// header claims a canvas far larger than its codes cover.
QByteArray ClaimingRleBmp(int bits, int width, int height, int runs)
{
    QByteArray b(54 + 8, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put(b, 10, 54 + 8, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, std::uint32_t(width), 4);
    Put(b, 22, std::uint32_t(height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, std::uint32_t(bits), 2);
    Put(b, 30, bits == 8 ? 1 : 2, 4);
    Put(b, 46, 2, 4);  // two colours
    Put(b, 54, 0x2040c0, 4);
    Put(b, 58, 0xe0a020, 4);
    for (int i = 0; i < runs; ++i) b.append(char(255)).append(char(bits == 8 ? i % 2 : 0x01));
    return b.append('\0').append('\1');
}

// A GIF of noise of 256 colours, every code a 9-bit literal: a first image of
// `width` x `height` whose data goes on for `pixels` pixels, on a logical
// screen of its own size.
QByteArray NoiseGif(int width, int height, long pixels)
{
    const auto u16 = [](QByteArray& b, int v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    QByteArray b("GIF89a");
    u16(b, width);
    u16(b, height);
    b.append(char(0xf7)).append('\0').append('\0');  // a global table of 256 colours
    for (int i = 0; i < 256; ++i) b.append(char(i)).append(char(255 - i)).append(char(i * 7));
    b.append(',').append(QByteArray(4, '\0'));
    u16(b, width);
    u16(b, height);
    b.append('\0').append(char(8));
    QByteArray data;
    std::uint32_t bits = 0, seed = 1;
    int count = 0;
    const auto code = [&](std::uint32_t c) {
        bits |= c << count;
        for (count += 9; count >= 8; count -= 8, bits >>= 8) data.append(char(bits & 0xff));
    };
    for (long i = 0; i < pixels; ++i) {
        if (i % 250 == 0) code(256);  // clear, so that codes stay 9 bits wide
        seed = seed * 1664525u + 1013904223u;
        code(seed >> 24);
    }
    code(257);
    if (count) data.append(char(bits));
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - i);
        b.append(char(n)).append(data.mid(i, n));
    }
    return b.append('\0').append(';');
}

// A GIF of 37 bytes: a 4 x 4 image on a logical screen that claims 5792 x 5792.
QByteArray ScreenClaimingGif()
{
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0xa0, 0x16, 0xa0, 0x16, 0x80, 0, 0,  // screen 5792 x 5792, 2 colours
        0xff, 0, 0, 0, 0, 0xff,                                          // red, blue
        0x2c, 0, 0, 0, 0, 4, 0, 4, 0, 0,                                 // image 4 x 4
        2, 4, 0x84, 0x8f, 0x09, 0x05, 0, 0x3b,                           // its 16 pixels red
    };
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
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
        QByteArray bytes;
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
        {"rle8_claim16m", "RLE8 claiming 16M x 1.bmp", ClaimingRleBmp(8, 1 << 24, 1, 480)},
        {"rle4_claim6m", "RLE4 claiming 6M x 2.bmp", ClaimingRleBmp(4, 6'000'000, 2, 380)},
        {"gif4096", "noise 4096x4096.gif", NoiseGif(4096, 4096, 4096L * 4096)},
        {"gif_lzw_past_frame", "64x64 with 1 MB of LZW data.gif", NoiseGif(64, 64, 900'000)},
        {"gif_screen_claim", "37 bytes claiming a 5792x5792 screen.gif", ScreenClaimingGif()},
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
