#include "bmp_picture.h"

#include "picture_limits.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace rt::detail {

namespace {

// Rows read per box row: as many as make about this many pixels in all, at
// least two. Reading rows is the cost of a draw (a 3000-pixel row of 24 bits
// takes about 2.5 us), so a wide photo gets two rows per box row, a narrow
// one more.
constexpr std::uint64_t kSampledPixels = 1u << 19;
// Pixels read for one draw at most (about 50 ms of reading); a BMP wider than
// that allows at two rows per box row is refused.
constexpr std::uint64_t kMaxReadPixels = 64u << 20;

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
    int Of(std::uint32_t value) const { return int(std::min<std::uint64_t>(255, (((value & mask) >> shift) * scale) >> 16)); }
};

struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0;
    std::array<QRgb, 256> palette{};  // black past the file's own entries
    Channel red, green, blue;

    std::uint64_t RowOffset(int y) const { return pixelOffset + stride * std::uint64_t(topDown ? y : height - 1 - y); }
};

bool Known(int bits, std::uint32_t compression)
{
    switch (compression) {
    case kRgb: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8: return bits == 8;
    case kRle4: return bits == 4;
    case kBitFields: return bits == 16 || bits == 32;
    default: return false;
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
    if (b.pixelOffset < headersEnd || b.pixelOffset > size) return std::nullopt;

    if (b.bits <= 8) {
        // The colour table lies between the headers and the pixels.
        const std::uint64_t entryBytes = core ? 3 : 4;
        const std::uint64_t declared = core ? 0 : U32(h + 46);
        const std::uint64_t entries = std::min({declared ? declared : 1u << b.bits, std::uint64_t(1) << b.bits,
                                                (b.pixelOffset - headersEnd) / entryBytes});
        std::vector<unsigned char> table(entries * entryBytes);
        if (!source.ReadAt(headersEnd, table.data(), table.size())) return std::nullopt;
        b.palette.fill(qRgb(0, 0, 0));
        for (std::uint64_t i = 0; i < entries; ++i) {
            const unsigned char* e = &table[i * entryBytes];
            b.palette[i] = qRgb(e[2], e[1], e[0]);
        }
    }
    // An uncompressed file cut short is refused, not drawn in part.
    const bool runLength = b.compression == kRle8 || b.compression == kRle4;
    if (!runLength && b.stride * std::uint64_t(b.height) > size - b.pixelOffset) return std::nullopt;
    return b;
}

// Adds a row's pixels to per-pixel sums kept blue, green, red.
void AddRow(const Layout& b, const unsigned char* row, std::uint16_t* sums)
{
    if (b.bits == 24) {
        for (std::size_t i = 0, n = std::size_t(b.width) * 3; i < n; ++i) sums[i] += row[i];
        return;
    }
    for (int x = 0; x < b.width; ++x, sums += 3) {
        QRgb c;
        if (b.bits <= 8) {
            const int at = x * b.bits;
            c = b.palette[(row[at / 8] >> (8 - b.bits - at % 8)) & ((1 << b.bits) - 1)];
        } else {
            const unsigned char* p = row + x * (b.bits / 8);
            const std::uint32_t v = b.bits == 16 ? U16(p) : U32(p);
            c = qRgb(b.red.Of(v), b.green.Of(v), b.blue.Of(v));
        }
        sums[0] += qBlue(c);
        sums[1] += qGreen(c);
        sums[2] += qRed(c);
    }
}

// The picture at `size`, no larger than its own: each pixel the mean of all
// the source columns it covers and of rows spread evenly over the source rows
// it covers. `rowAt` gives a row as stored, counted from the top; nullptr
// when it cannot be read.
QImage Shrunk(const Layout& b, QSize size, const std::function<const unsigned char*(int)>& rowAt)
{
    const int outW = size.width();
    const int outH = size.height();
    if (std::uint64_t(outW) * std::uint64_t(outH) > kMaxDecodedPixels) return {};
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) return {};
    // An even number, so that one-pixel stripes weigh equally; at most 256,
    // so that the sums fit 16 bits.
    const int perRow =
        int(std::clamp<std::uint64_t>(kSampledPixels / (std::uint64_t(b.width) * std::uint64_t(outH)), 2, 256)) & ~1;
    std::vector<int> firstColumn(std::size_t(outW) + 1);
    for (int x = 0; x <= outW; ++x) firstColumn[std::size_t(x)] = int(std::int64_t(x) * b.width / outW);
    std::vector<std::uint16_t> sums(std::size_t(b.width) * 3);
    for (int y = 0; y < outH; ++y) {
        const int top = int(std::int64_t(y) * b.height / outH);
        const int span = int(std::int64_t(y + 1) * b.height / outH) - top;
        const int n = std::min(perRow, span);
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = 0; k < n; ++k) {
            int r = top + int(std::int64_t(2 * k + 1) * span / (2 * n));
            // Every other sample on a row of the other parity.
            if (((r - top) & 1) != (k & 1) && n < span) r += r + 1 < top + span ? 1 : -1;
            const unsigned char* row = rowAt(r);
            if (!row) return {};
            AddRow(b, row, sums.data());
        }
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < outW; ++x) {
            const int from = firstColumn[std::size_t(x)], to = firstColumn[std::size_t(x) + 1];
            std::uint32_t blue = 0, green = 0, red = 0;
            for (int c = from; c < to; ++c) {
                blue += sums[std::size_t(c) * 3];
                green += sums[std::size_t(c) * 3 + 1];
                red += sums[std::size_t(c) * 3 + 2];
            }
            const std::uint32_t count = std::uint32_t(n) * std::uint32_t(to - from);
            line[x] = qRgb(int((red + count / 2) / count), int((green + count / 2) / count),
                           int((blue + count / 2) / count));
        }
    }
    return out;
}

// The bytes of a file from an offset on, read a chunk at a time, up to a budget.
class ByteReader {
public:
    ByteReader(const PictureSource& source, std::uint64_t from, std::uint64_t budget)
        : source_(source), at_(from), end_(from + std::min(budget, source.size() - from))
    {
    }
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

// Run-length codes expanded into one palette index a byte, top row first.
// Pixels that the codes skip or never reach keep index 0. Codes past two
// bytes a pixel, more than any encoder writes, are not read.
std::vector<unsigned char> Expanded(const PictureSource& source, const Layout& b)
{
    const std::size_t w = std::size_t(b.width);
    const std::size_t h = std::size_t(b.height);
    std::vector<unsigned char> plane(w * h, 0);
    const bool nibbles = b.compression == kRle4;
    ByteReader in(source, b.pixelOffset, 2 * std::uint64_t(w) * h + 4 * std::uint64_t(h) + 2);
    std::size_t x = 0, y = 0;  // y counts stored rows, the bottom one first unless top-down
    const auto put = [&](unsigned index) {
        if (x < w && y < h) plane[(b.topDown ? y : h - 1 - y) * w + x] = static_cast<unsigned char>(index);
        ++x;
    };
    unsigned count = 0, code = 0;
    while (y < h && in.Next(count) && in.Next(code)) {
        if (count > 0) {  // a run: one index, or two alternating nibbles
            const std::size_t inside = std::min<std::size_t>(count, x < w ? w - x : 0);
            for (std::size_t i = 0; i < inside; ++i) put(nibbles ? (i % 2 ? code & 15 : code >> 4) : code);
            x += count - inside;
        } else if (code == 0) {  // end of row
            x = 0;
            ++y;
        } else if (code == 1) {  // end of picture
            break;
        } else if (code == 2) {  // skip right and up
            unsigned dx = 0, dy = 0;
            if (!in.Next(dx) || !in.Next(dy)) break;
            x += dx;
            y += dy;
        } else {  // `code` indices as they stand, padded to an even number of bytes
            unsigned byte = 0;
            const unsigned bytes = nibbles ? (code + 1) / 2 : code;
            for (unsigned i = 0; i < code; ++i) {
                if ((nibbles ? i % 2 == 0 : true) && !in.Next(byte)) return plane;
                put(nibbles ? (i % 2 ? byte & 15 : byte >> 4) : byte);
            }
            if (bytes % 2 && !in.Next(byte)) break;
        }
    }
    return plane;
}

}  // namespace

QImage DecodeBmp(const PictureSource& source, QSize box)
{
    const std::optional<Layout> b = ReadLayout(source);
    if (!b) return {};
    const QSize size(box.width() > 0 ? std::min(box.width(), b->width) : b->width,
                     box.height() > 0 ? std::min(box.height(), b->height) : b->height);
    if (b->compression == kRle8 || b->compression == kRle4) {
        if (std::uint64_t(b->width) * std::uint64_t(b->height) > kMaxDecodedPixels) return {};
        const std::vector<unsigned char> plane = Expanded(source, *b);
        Layout indices = *b;
        indices.bits = 8;
        return Shrunk(indices, size, [&](int y) { return &plane[std::size_t(y) * std::size_t(b->width)]; });
    }
    // Only the rows sampled are read.
    if (std::uint64_t(b->width) * std::uint64_t(size.height()) * 2 > kMaxReadPixels) return {};
    std::vector<unsigned char> row(b->stride);
    return Shrunk(*b, size, [&](int y) {
        return source.ReadAt(b->RowOffset(y), row.data(), row.size()) ? row.data() : nullptr;
    });
}

}  // namespace rt::detail
