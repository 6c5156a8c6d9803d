#include "bmp_picture.h"

#include "area_average.h"
#include "picture_limits.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace rt::detail {

namespace {

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

std::uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint32_t U16(const unsigned char* p) { return p[0] | p[1] << 8; }

// A colour channel of a pixel value: where its mask lies, and how to widen it to 8 bits.
struct Channel {
    int shift = 0;
    std::uint32_t mask = 0;
    std::uint64_t scale = 0;  // 8-bit value = (value * scale) >> 16, rounded up so that full scale is 255

    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        if (!m) return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        scale = (255ull * 65536 + m - 1) / m;
    }
    int Of(std::uint32_t value) const
    {
        return int(std::min<std::uint64_t>(255, (((value & mask) >> shift) * scale) >> 16));
    }
};

struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0;
    std::uint64_t rowBytes = 0;       // of pixels, without the padding to four bytes
    std::array<QRgb, 256> palette{};  // black past the file's own entries
    Channel red, green, blue;

    // The picture's row that the stored row holds (the bottom one first, unless top-down).
    int RowOf(std::uint64_t stored) const { return int(topDown ? stored : std::uint64_t(height) - 1 - stored); }
};

bool Known(int bits, std::uint32_t compression)
{
    switch (compression) {
    case kRgb:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8:
        return bits == 8;
    case kRle4:
        return bits == 4;
    case kBitFields:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// The headers of a BMP with the OS/2 core header (12 bytes) or a Windows info
// header (40 bytes or one of its longer versions). All sums in 64 bits.
std::optional<Layout> ReadLayout(const PictureSource& source)
{
    unsigned char h[66] = {};  // file header, info header's first 40 bytes, three masks
    const std::uint64_t size = source.size();
    if (size < 26 || !source.ReadAt(0, h, std::size_t(std::min<std::uint64_t>(size, sizeof h)))) return std::nullopt;
    if (h[0] != 'B' || h[1] != 'M') return std::nullopt;
    const std::uint64_t infoSize = U32(h + 14);
    const bool core = infoSize == 12;
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
        infoSize != 124)
        return std::nullopt;
    if (!core && size < 54) return std::nullopt;

    Layout b;
    const std::int64_t width = core ? std::int64_t(U16(h + 18)) : std::int64_t(std::int32_t(U32(h + 18)));
    const std::int64_t height = core ? std::int64_t(U16(h + 20)) : std::int64_t(std::int32_t(U32(h + 22)));
    const std::uint32_t planes = core ? U16(h + 22) : U16(h + 26);
    b.bits = int(core ? U16(h + 24) : U16(h + 28));
    b.compression = core ? kRgb : U32(h + 30);
    if (planes != 1 || !Known(b.bits, b.compression) || width <= 0 || width > (1 << 24) || height == 0 ||
        std::abs(height) > (1 << 24))
        return std::nullopt;
    b.width = int(width);
    b.height = int(std::abs(height));
    b.topDown = height < 0;
    b.stride = (std::uint64_t(b.width) * std::uint64_t(b.bits) + 31) / 32 * 4;
    b.pixelOffset = U32(h + 10);

    std::uint64_t headersEnd = 14 + infoSize;
    if (b.compression == kBitFields) {
        if (infoSize == 40) headersEnd += 12;  // the masks follow the header
        if (size < 66) return std::nullopt;
        b.red = Channel(U32(h + 54)), b.green = Channel(U32(h + 58)), b.blue = Channel(U32(h + 62));
    } else if (b.bits == 16) {
        b.red = Channel(0x7c00), b.green = Channel(0x03e0), b.blue = Channel(0x001f);
    } else {
        b.red = Channel(0xff0000), b.green = Channel(0xff00), b.blue = Channel(0xff);
    }

    // The colour table lies between the headers and the pixels; an offset of 0
    // puts the pixels right after it.
    const std::uint64_t entryBytes = core ? 3 : 4;
    const std::uint64_t declared = core ? 0 : U32(h + 46);
    std::uint64_t entries = b.bits <= 8 ? std::min<std::uint64_t>(declared ? declared : 1u << b.bits, 1u << b.bits)
                                        : std::min<std::uint64_t>(declared, 256);
    if (b.pixelOffset == 0) b.pixelOffset = headersEnd + entries * entryBytes;
    if (b.pixelOffset < headersEnd || b.pixelOffset > size) return std::nullopt;
    if (b.bits <= 8) {
        entries = std::min(entries, (b.pixelOffset - headersEnd) / entryBytes);
        b.palette.fill(qRgb(0, 0, 0));
        std::vector<unsigned char> table(entries * entryBytes);
        if (!table.empty() && !source.ReadAt(headersEnd, table.data(), table.size())) return std::nullopt;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const unsigned char* e = &table[i * entryBytes];
            b.palette[i] = qRgb(e[2], e[1], e[0]);
        }
    }
    // An uncompressed file cut short is refused, not drawn in part; the last
    // row may lack its padding, as some writers leave it.
    const bool runLength = b.compression == kRle8 || b.compression == kRle4;
    b.rowBytes = (std::uint64_t(b.width) * std::uint64_t(b.bits) + 7) / 8;
    if (!runLength && b.stride * std::uint64_t(b.height - 1) + b.rowBytes > size - b.pixelOffset) return std::nullopt;
    return b;
}

// A stored row as blue, green and red bytes.
void ToBgr(const Layout& b, const unsigned char* row, unsigned char* out)
{
    for (int x = 0; x < b.width; ++x, out += 3) {
        QRgb c;
        if (b.bits <= 8) {
            const int at = x * b.bits;
            c = b.palette[(row[at / 8] >> (8 - b.bits - at % 8)) & ((1 << b.bits) - 1)];
        } else {
            const unsigned char* p = row + x * (b.bits / 8);
            const std::uint32_t v = b.bits == 16 ? U16(p) : U32(p);
            c = qRgb(b.red.Of(v), b.green.Of(v), b.blue.Of(v));
        }
        out[0] = std::uint8_t(qBlue(c));
        out[1] = std::uint8_t(qGreen(c));
        out[2] = std::uint8_t(qRed(c));
    }
}

// Every row read once, in the order stored, a chunk of rows at a time.
QImage Uncompressed(const PictureSource& source, const Layout& b, QSize size)
{
    if (b.stride * std::uint64_t(b.height) > kMaxBmpPixelBytes) return {};
    AreaAverage average(QSize(b.width, b.height), size, 3);
    if (average.IsNull()) return {};
    // Chunks small enough to come from the heap, not from fresh zeroed pages at every render.
    const std::uint64_t rowsPerChunk = std::max<std::uint64_t>(1, (96u << 10) / b.stride);
    const std::unique_ptr<unsigned char[]> chunk(new unsigned char[rowsPerChunk * b.stride]);
    std::vector<unsigned char> bgr(b.bits == 24 ? 0 : std::size_t(b.width) * 3);
    const std::uint64_t available = source.size() - b.pixelOffset;
    for (std::uint64_t first = 0; first < std::uint64_t(b.height); first += rowsPerChunk) {
        const std::uint64_t rows = std::min(rowsPerChunk, std::uint64_t(b.height) - first);
        const std::uint64_t at = first * b.stride;
        const std::size_t count = std::size_t(std::min(rows * b.stride, available - at));
        if (!source.ReadAt(b.pixelOffset + at, chunk.get(), count)) return {};
        for (std::uint64_t r = 0; r < rows; ++r) {
            const unsigned char* row = &chunk[r * b.stride];
            if (!bgr.empty()) {
                ToBgr(b, row, bgr.data());
                row = bgr.data();
            }
            average.AddRow(b.RowOf(first + r), row);
        }
    }
    return average.Result();
}

// The bytes of a file from an offset on, read a chunk at a time.
class ByteReader {
public:
    ByteReader(const PictureSource& source, std::uint64_t from) : source_(source), at_(from), end_(source.size()) {}
    bool Next(unsigned& byte)
    {
        if (next_ == chunk_.size()) {
            const std::size_t count = std::size_t(std::min<std::uint64_t>(end_ - at_, 64 << 10));
            chunk_.resize(count);
            if (count == 0 || !source_.ReadAt(at_, chunk_.data(), count)) return false;
            at_ += count;
            next_ = 0;
        }
        byte = chunk_[next_++];
        return true;
    }

private:
    const PictureSource& source_;
    std::uint64_t at_;
    std::uint64_t end_;
    std::vector<unsigned char> chunk_;
    std::size_t next_ = 0;
};

// Run-length codes averaged into the box as they are read: a run costs the
// same whatever its length, so the cost follows the codes, not the pixels
// the header claims. Pixels that the codes skip or never reach keep index 0.
QImage RunLength(const PictureSource& source, const Layout& b, QSize size)
{
    RunAverage average(QSize(b.width, b.height), size, b.palette[0]);
    if (average.IsNull()) return {};
    const bool nibbles = b.compression == kRle4;
    ByteReader in(source, b.pixelOffset);
    std::int64_t x = 0, y = 0;  // y counts stored rows
    std::uint64_t steps = 0;
    const auto put = [&](unsigned index, std::int64_t count) {
        average.AddRun(b.RowOf(std::uint64_t(y)), x, count, b.palette[index]);
        x += count;
        ++steps;
    };
    unsigned count = 0, code = 0;
    while (y < b.height && in.Next(count) && in.Next(code)) {
        if (steps > kMaxRleSteps) return {};
        if (count > 0) {  // a run: one index, or two alternating nibbles
            if (!nibbles || (code >> 4) == (code & 15)) {
                put(nibbles ? code & 15 : code, count);
            } else {
                const std::int64_t inside = std::clamp<std::int64_t>(b.width - x, 0, count);
                for (std::int64_t i = 0; i < inside; ++i) put(i % 2 ? code & 15 : code >> 4, 1);
                x += count - inside;
            }
        } else if (code == 0) {  // end of row
            x = 0;
            ++y;
            ++steps;
        } else if (code == 1) {  // end of picture
            break;
        } else if (code == 2) {  // skip right and up
            unsigned dx = 0, dy = 0;
            if (!in.Next(dx) || !in.Next(dy)) break;
            x += dx;
            y += dy;
            ++steps;
        } else {  // `code` indices as they stand, padded to an even number of bytes
            unsigned byte = 0;
            const unsigned bytes = nibbles ? (code + 1) / 2 : code;
            for (unsigned i = 0; i < code; ++i) {
                if ((nibbles ? i % 2 == 0 : true) && !in.Next(byte)) return average.Result();
                put(nibbles ? (i % 2 ? byte & 15 : byte >> 4) : byte, 1);
            }
            if (bytes % 2 && !in.Next(byte)) break;
        }
    }
    return average.Result();
}

}  // namespace

QImage DecodeBmp(const PictureSource& source, QSize box)
{
    const std::optional<Layout> b = ReadLayout(source);
    if (!b) return {};
    const QSize size(box.width() > 0 ? std::min(box.width(), b->width) : b->width,
                     box.height() > 0 ? std::min(box.height(), b->height) : b->height);
    if (std::uint64_t(size.width()) * std::uint64_t(size.height()) > kMaxDecodedPixels) return {};
    if (b->compression == kRle8 || b->compression == kRle4) return RunLength(source, *b, size);
    return Uncompressed(source, *b, size);
}

}  // namespace rt::detail
