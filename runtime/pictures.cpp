#include "pictures.h"

#include "picture_store.h"
#include "regular_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace rt {

namespace {

// A photo file larger than this is not read.
constexpr std::uint64_t kMaxFileBytes = 64u << 20;
// Pictures with more pixels are decoded only where the decoder can scale them down.
constexpr qint64 kMaxPixels = 40'000'000;
// Samples per output pixel, each way, when a BMP is drawn smaller than it is.
constexpr int kBmpSamples = 2;

std::uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// An uncompressed 24- or 32-bit BMP, whose rows can be read one by one.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bytesPerPixel = 0;
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0;

    std::uint64_t RowOffset(int y) const { return pixelOffset + stride * std::uint64_t(topDown ? y : height - 1 - y); }
};

std::optional<BmpLayout> ReadBmpLayout(const RegularFile& file, std::uint64_t fileSize)
{
    unsigned char h[54];
    if (fileSize < sizeof h || !file.ReadAt(0, h, sizeof h)) return std::nullopt;
    if (h[0] != 'B' || h[1] != 'M') return std::nullopt;
    const std::uint32_t infoSize = U32(h + 14);
    const auto width = static_cast<std::int32_t>(U32(h + 18));
    const auto height = static_cast<std::int32_t>(U32(h + 22));
    const std::uint16_t bits = U16(h + 28);
    if (infoSize < 40 || U16(h + 26) != 1 || U32(h + 30) != 0 /* BI_RGB */ || (bits != 24 && bits != 32))
        return std::nullopt;
    if (width <= 0 || width > (1 << 20) || height == 0 || height == INT32_MIN || std::abs(height) > (1 << 20))
        return std::nullopt;
    BmpLayout b;
    b.width = width;
    b.height = std::abs(height);
    b.topDown = height < 0;
    b.bytesPerPixel = bits / 8;
    b.pixelOffset = U32(h + 10);
    b.stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    if (b.pixelOffset < 14 + infoSize || b.pixelOffset + b.stride * std::uint64_t(b.height) > fileSize) return std::nullopt;
    return b;
}

// The BMP shrunk to `size`: each output pixel averages a few samples spread
// over the source pixels it covers. Only the rows sampled are read.
QImage ShrinkBmp(const RegularFile& file, const BmpLayout& b, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) return {};
    const int outW = size.width();
    const int outH = size.height();
    // Source columns sampled for each output column, as byte offsets in a row.
    std::vector<std::uint32_t> columns;
    std::vector<int> columnStart(outW + 1);
    for (int x = 0; x < outW; ++x) {
        columnStart[x] = static_cast<int>(columns.size());
        const double left = double(x) * b.width / outW;
        const double span = double(b.width) / outW;
        const int n = std::clamp(static_cast<int>(span), 1, kBmpSamples);
        for (int k = 0; k < n; ++k) {
            const int sx = std::min(b.width - 1, static_cast<int>(left + (k + 0.5) * span / n));
            columns.push_back(static_cast<std::uint32_t>(sx * b.bytesPerPixel));
        }
    }
    columnStart[outW] = static_cast<int>(columns.size());

    std::vector<unsigned char> row(b.stride);
    std::vector<std::uint32_t> sums(std::size_t(outW) * 3);
    for (int y = 0; y < outH; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const double top = double(y) * b.height / outH;
        const double span = double(b.height) / outH;
        const int rows = std::clamp(static_cast<int>(span), 1, kBmpSamples);
        for (int k = 0; k < rows; ++k) {
            const int sy = std::min(b.height - 1, static_cast<int>(top + (k + 0.5) * span / rows));
            if (!file.ReadAt(b.RowOffset(sy), row.data(), row.size())) return {};
            for (int x = 0; x < outW; ++x) {
                std::uint32_t* s = &sums[std::size_t(x) * 3];
                for (int c = columnStart[x]; c < columnStart[x + 1]; ++c) {
                    const unsigned char* px = row.data() + columns[c];
                    s[0] += px[2];
                    s[1] += px[1];
                    s[2] += px[0];
                }
            }
        }
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < outW; ++x) {
            const std::uint32_t n = std::uint32_t(rows) * std::uint32_t(columnStart[x + 1] - columnStart[x]);
            const std::uint32_t* s = &sums[std::size_t(x) * 3];
            line[x] = qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n));
        }
    }
    return out;
}

struct Picture {
    // The picture file's bytes: built-in ones borrowed, a file's own.
    std::unique_ptr<unsigned char[]> owned;
    ByteView bytes;
    // An uncompressed BMP file is kept open instead and read when drawn.
    RegularFile file;
    BmpLayout bmp;
};

std::map<PictureHandle, Picture>& Store()
{
    static std::map<PictureHandle, Picture> store;
    return store;
}

PictureHandle next = 1;

PictureHandle Add(Picture picture)
{
    const PictureHandle handle = next++;
    if (next <= 0) next = 1;
    Store()[handle] = std::move(picture);
    return handle;
}

const Picture* Find(PictureHandle handle)
{
    const auto it = Store().find(handle);
    return it == Store().end() ? nullptr : &it->second;
}

QByteArray Raw(ByteView bytes)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The whole of a BMP file kept open, read now.
std::unique_ptr<unsigned char[]> ReadWhole(const RegularFile& file, std::uint64_t size)
{
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size]);
    if (!bytes || !file.ReadAt(0, bytes.get(), size)) return nullptr;
    return bytes;
}

// The runtime's picture formats, told by their first bytes; nullptr for any other.
const char* FormatOf(ByteView b)
{
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "jpeg";
    if (b.size() >= 6 && std::memcmp(b.data(), "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a')
        return "gif";
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return "bmp";
    return nullptr;
}

// True when a JPEG's main image ends with its end marker: a file cut short
// is refused rather than drawn half grey.
bool JpegIsWhole(ByteView b)
{
    // Walk the marker segments up to the first start of scan.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return false;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::size_t length = std::size_t(b[at + 2]) << 8 | b[at + 3];
        if (marker == 0xDA) {
            // Entropy-coded data holds no unstuffed FF D9, so an end marker after
            // here ends the main image.
            for (std::size_t i = b.size() - 1; i > at + 2; --i)
                if (b[i] == 0xD9 && b[i - 1] == 0xFF) return true;
            return false;
        }
        at += 2 + length;
    }
    return false;
}

// False for an uncompressed BMP whose file ends before its last row.
bool BmpIsWhole(ByteView b)
{
    if (b.size() < 54) return false;
    const std::uint32_t compression = U32(b.data() + 30);
    if (compression != 0 && compression != 3) return true;  // run-length coded: the decoder checks
    const auto width = static_cast<std::int32_t>(U32(b.data() + 18));
    const auto height = static_cast<std::int32_t>(U32(b.data() + 22));
    const std::uint64_t stride = (std::uint64_t(std::max(width, 0)) * U16(b.data() + 28) + 31) / 32 * 4;
    const std::uint64_t rows = height == INT32_MIN ? 0 : std::uint64_t(std::abs(height));
    return U32(b.data() + 10) + stride * rows <= b.size();
}

// False for a picture file cut short, which the decoders would draw in part.
bool IsWhole(const char* format, ByteView bytes)
{
    if (std::strcmp(format, "jpeg") == 0) return JpegIsWhole(bytes);
    if (std::strcmp(format, "bmp") == 0) return BmpIsWhole(bytes);
    return true;
}

QImage DecodeBytes(ByteView bytes, std::optional<QSize> target)
{
    const char* format = FormatOf(bytes);
    if (!format || !IsWhole(format, bytes)) return {};
    QByteArray raw = Raw(bytes);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    const bool scalable = reader.supportsOption(QImageIOHandler::ScaledSize);
    const bool smaller = target && size.isValid() && target->width() > 0 && target->height() > 0 &&
                         (target->width() < size.width() || target->height() < size.height());
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels && !(smaller && scalable)) return {};
    if (smaller && scalable) reader.setScaledSize(*target);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

}  // namespace

PictureHandle LoadPicture(ByteView bytes)
{
    Picture p;
    p.bytes = bytes;
    return Add(std::move(p));
}

PictureHandle LoadPicture(const Text& fileName)
{
    Picture p;
    // Not blocking: a FIFO or device is opened without waiting and then refused.
    RegularFile file(fileName);
    const std::uint64_t size = file.size();
    if (!file || size == 0 || size > kMaxFileBytes) return Add(std::move(p));
    if (const auto bmp = ReadBmpLayout(file, size)) {
        p.bmp = *bmp;
        p.file = std::move(file);
        return Add(std::move(p));
    }
    if (auto bytes = ReadWhole(file, size)) {
        p.owned = std::move(bytes);
        p.bytes = ByteView(p.owned.get(), size);
    }
    return Add(std::move(p));
}

void UnloadPicture(PictureHandle picture)
{
    Store().erase(picture);
}

int LivePictureCount()
{
    return static_cast<int>(Store().size());
}

bool IsPictureReadable(PictureHandle picture)
{
    const Picture* p = Find(picture);
    if (!p) return false;
    if (p->file) return true;  // a well-formed uncompressed BMP
    const char* format = FormatOf(p->bytes);
    if (!format || !IsWhole(format, p->bytes)) return false;
    QByteArray raw = Raw(p->bytes);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    if (!reader.canRead()) return false;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return false;
    const qint64 pixels = qint64(size.width()) * size.height();
    return pixels <= kMaxPixels || reader.supportsOption(QImageIOHandler::ScaledSize);
}

namespace detail {

QImage DecodePicture(PictureHandle picture, std::optional<QSize> target)
{
    const Picture* p = Find(picture);
    if (!p) return {};
    if (!p->file) return DecodeBytes(p->bytes, target);

    const BmpLayout& b = p->bmp;
    const bool shrinks = target && target->width() > 0 && target->height() > 0 &&
                         target->width() <= b.width && target->height() <= b.height &&
                         (target->width() < b.width || target->height() < b.height);
    if (shrinks) return ShrinkBmp(p->file, b, *target);
    // Drawn at its size or larger: the whole file through the common decoder.
    const auto bytes = ReadWhole(p->file, p->file.size());
    if (!bytes) return {};
    return DecodeBytes(ByteView(bytes.get(), p->file.size()), target);
}

}  // namespace detail

}  // namespace rt
