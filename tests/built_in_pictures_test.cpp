// The built-in pictures: each file's own headers against the format and size
// the program expects, and the backgrounds' blanks against the layouts' places.

#include "built_in_pictures.h"
#include "certificate_templates.h"
#include "companion_places.h"
#include "layouts.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::span<const std::uint8_t>;

enum class Kind { BaselineJpeg, ProgressiveJpeg, Gif87a, Gif89a, Bmp24, Ico24, Unknown };

// One built-in picture's name with the kind and pixel size that both its headers and the Qt
// decoder must report.
struct Expected {
    std::string name;
    Kind kind;
    int width;
    int height;
};

// What a file's headers say about it.
struct Header {
    // The defaults are what a parser leaves when it finds nothing: kind Unknown, zero sizes and
    // counts, JFIF version -1. A file whose headers end early therefore fails the size, count and
    // version checks rather than passing by accident.
    Kind kind = Kind::Unknown;
    int width = 0, height = 0;
    int precision = 0, components = 0;  // JPEG
    int jfifMajor = -1, jfifMinor = -1;
    int paletteSize = 0, images = 0;  // GIF
    bool fullFrame = false, interlaced = false, localTable = false, transparency = false;
    bool sizeConsistent = false;  // BMP, ICO: the byte count matches the header
    // Empty when parsing reached a normal end. The test expects it empty, so a message here names
    // the first problem in the failing trace.
    std::string error;
};

// Little-endian 16-bit read; at + 1 must lie inside b. For example, bytes 0x20 0x03 give 0x0320 =
// 800.
unsigned Le16(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
// Built from two Le16 halves, low half first; e.g. 28 00 00 00 gives 40. The high half is cast
// before the shift so it moves within 32 bits.
std::uint32_t Le32(Bytes b, std::size_t at)
{
    return Le16(b, at) | (static_cast<std::uint32_t>(Le16(b, at + 2)) << 16);
}
// Big-endian, as JPEG segment fields are stored; e.g. 0x02 0x58 gives 600.
unsigned Be16(Bytes b, std::size_t at) { return (b[at] << 8) | b[at + 1]; }

// Walks the marker segments from the start marker up to the first scan or end marker. It takes the
// JFIF version from the segment that carries it, and size, precision and components from the
// single frame header. Any broken framing returns at once with an error.
Header ParseJpeg(Bytes b)
{
    Header h;
    // The comma expression sets the error and then returns the header, here and in the other
    // parsers.
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return h.error = "no SOI", h;
    std::size_t pos = 2;
    // There must be room for a marker pair and a two-byte length before another segment is read.
    while (pos + 4 <= b.size()) {
        // Each segment must begin exactly where the previous one's length said it ends, so a wrong
        // length shows up here as a missing 0xff.
        if (b[pos] != 0xff) return h.error = "no marker at " + std::to_string(pos), h;
        while (pos < b.size() && b[pos] == 0xff) ++pos;
        // After any run of 0xff fill bytes, the marker byte and its two length bytes must still
        // fit.
        if (pos + 3 > b.size()) return h.error = "truncated marker", h;
        const unsigned marker = b[pos++];
        if (marker == 0xd9 || marker == 0xda) break;  // the headers end at the first scan
        // These markers stand alone with no length field, so the loop moves on without reading
        // one.
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) continue;
        // The length counts its own two bytes, so the payload is length - 2 bytes starting at pos
        // + 2. For example, a length of 17 gives 15 payload bytes, and the next marker is expected
        // at pos + 17.
        const std::size_t length = Be16(b, pos);
        if (length < 2 || pos + length > b.size()) return h.error = "bad segment length", h;
        const Bytes seg = b.subspan(pos + 2, length - 2);
        // The compare covers five bytes: the literal's four letters and its terminating zero.
        // Bytes 5 and 6 that follow are then the version's major and minor numbers.
        if (marker == 0xe0 && seg.size() >= 7 && std::equal(seg.begin(), seg.begin() + 5, "JFIF")) {
            h.jfifMajor = seg[5];
            h.jfifMinor = seg[6];
        }
        // Every marker from 0xc0 to 0xcf is taken as a frame header except the three excluded
        // here. Only 0xc0 and 0xc2 map to a kind; any other ends with an error naming the marker
        // in decimal.
        const bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (sof) {
            if (h.kind != Kind::Unknown) return h.error = "two frame headers", h;
            h.kind = marker == 0xc0 ? Kind::BaselineJpeg : marker == 0xc2 ? Kind::ProgressiveJpeg : Kind::Unknown;
            if (h.kind == Kind::Unknown) return h.error = "frame type " + std::to_string(marker), h;
            // Frame header payload: precision, then height and width (both big-endian), then the
            // component count. For example, 08 02 58 03 20 03 gives 8-bit, 600 high, 800 wide, 3
            // components.
            h.precision = seg[0];
            h.height = static_cast<int>(Be16(seg, 1));
            h.width = static_cast<int>(Be16(seg, 3));
            h.components = seg[5];
        }
        // pos still points at the length field, so adding the length lands on the next marker.
        pos += length;
    }
    // Running out of bytes before a scan also ends here with an empty error. The kind and size
    // checks then catch whatever was not found.
    return h;
}

// Skips a chain of data sub-blocks; returns the position after the terminator.
std::size_t SkipSubBlocks(Bytes b, std::size_t pos)
{
    while (pos < b.size() && b[pos] != 0) pos += b[pos] + 1u;
    // The result is one past the zero-length terminator. If the data runs out first, it lies past
    // the end, and ParseGif's loop stops with "no trailer".
    return pos + 1;
}

// Reads the signature and screen size, then skips the global colour table. It then walks extension
// and image blocks until the trailer, counting images and noting transparency, interlace and local
// tables along the way.
Header ParseGif(Bytes b)
{
    Header h;
    // 13 bytes are the six-byte signature plus the seven-byte screen descriptor read below.
    if (b.size() < 13) return h.error = "too short", h;
    const std::string version(b.begin(), b.begin() + 6);
    // An unrecognised signature leaves kind Unknown but parsing continues; the kind comparison in
    // the test reports it.
    h.kind = version == "GIF87a" ? Kind::Gif87a : version == "GIF89a" ? Kind::Gif89a : Kind::Unknown;
    h.width = static_cast<int>(Le16(b, 6));
    h.height = static_cast<int>(Le16(b, 8));
    const unsigned packed = b[10];
    // The top bit flags a global table whose entry count is 2 << (low three bits). For example,
    // packed 0xf7 gives 256 entries of 3 bytes, so blocks start at 13 + 768 = 781.
    h.paletteSize = (packed & 0x80) ? 2 << (packed & 7) : 0;
    std::size_t pos = 13 + 3u * static_cast<unsigned>(h.paletteSize);
    while (pos < b.size()) {
        const unsigned block = b[pos];
        // The trailer is the only successful return, and it leaves error empty.
        if (block == 0x3b) return h;
        // b[pos + 1] is the extension label and b[pos + 2] the first sub-block's size. For label
        // 0xf9, the low bit of b[pos + 3] flags transparency. Skipping starts at pos + 2 so that
        // block is included.
        if (block == 0x21 && pos + 3 < b.size()) {
            if (b[pos + 1] == 0xf9 && (b[pos + 3] & 1)) h.transparency = true;
            pos = SkipSubBlocks(b, pos + 2);
        } else if (block == 0x2c && pos + 10 < b.size()) {
            // The image descriptor holds left, top, width and height as little-endian words at +1
            // to +8, and the packed flags at +9.
            ++h.images;
            const unsigned flags = b[pos + 9];
            // fullFrame describes only the last image read, while interlaced and localTable stay
            // set once any image has them.
            h.fullFrame = Le16(b, pos + 1) == 0 && Le16(b, pos + 3) == 0 &&
                          static_cast<int>(Le16(b, pos + 5)) == h.width &&
                          static_cast<int>(Le16(b, pos + 7)) == h.height;
            h.interlaced = h.interlaced || (flags & 0x40);
            h.localTable = h.localTable || (flags & 0x80);
            // This steps over the 10-byte descriptor and any local table, sized like the global
            // one. For example, flags 0x81 add 3 * (2 << 1) = 12 bytes.
            pos += 10 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u);
            pos = SkipSubBlocks(b, pos + 1);  // after the LZW code size
        } else {
            // A block whose header would run past the end also lands here, since its kind test
            // failed on the bounds check.
            h.error = "unknown block " + std::to_string(block);
            return h;
        }
    }
    h.error = "no trailer";
    return h;
}

// Each 24-bit row is padded to a multiple of four bytes. Width 29 takes 87 bytes, padded to 88;
// width 68 takes 204, which needs no padding.
std::uint32_t Stride24(int width) { return (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u; }

// BITMAPINFOHEADER of an uncompressed 24-bit image, as BMP and ICO use it.
bool Plain24(Bytes b, std::size_t at)
{
    // The checks are a 40-byte info header, one plane, 24 bits per pixel and compression 0.
    return Le32(b, at) == 40 && Le16(b, at + 12) == 1 && Le16(b, at + 14) == 24 && Le32(b, at + 16) == 0;
}

// Kind is set only for a plain 24-bit header. sizeConsistent requires the declared file size to
// equal the byte count, the pixels to start at 54 (14-byte file header plus 40-byte info header),
// and the byte count to match the padded rows. A 29x17 image thus needs 54 + 88 * 17 = 1550 bytes.
Header ParseBmp(Bytes b)
{
    Header h;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return h.error = "no BM", h;
    h.width = static_cast<int>(Le32(b, 18));
    h.height = static_cast<int>(Le32(b, 22));
    if (Plain24(b, 14)) h.kind = Kind::Bmp24;
    h.sizeConsistent = Le32(b, 2) == b.size() && Le32(b, 10) == 54 &&
                       b.size() == 54 + Stride24(h.width) * static_cast<std::uint32_t>(h.height);
    return h;
}

Header ParseIco(Bytes b)
{
    Header h;
    // The directory holds two zero bytes, type 1, and the image count at 4. The first entry starts
    // at 6: width and height bytes, bit count at 12, image byte size at 14, offset at 18.
    if (b.size() < 62 || Le16(b, 0) != 0 || Le16(b, 2) != 1) return h.error = "no icon header", h;
    h.images = static_cast<int>(Le16(b, 4));
    h.width = b[6];
    h.height = b[7];
    const std::uint32_t offset = Le32(b, 18);
    if (offset + 40 > b.size()) return h.error = "bad offset", h;
    // The image's own header counts the colour rows and the mask rows.
    const bool doubled = static_cast<int>(Le32(b, offset + 4)) == h.width &&
                         static_cast<int>(Le32(b, offset + 8)) == 2 * h.height;
    // Le16(b, 12) is the directory entry's bit count, which must also say 24.
    if (Plain24(b, offset) && doubled && Le16(b, 12) == 24) h.kind = Kind::Ico24;
    // The mask takes one bit per pixel, with rows padded to 32 bits; a 32-pixel row takes 4 bytes.
    const std::uint32_t mask = ((static_cast<std::uint32_t>(h.width) + 31) / 32) * 4;
    // For 32x32: (96 + 4) * 32 = 3200 bytes. The entry must then declare 3240, and with the image
    // right after a one-entry directory at 22, the file must be 3262 bytes.
    const std::uint32_t image = (Stride24(h.width) + mask) * static_cast<std::uint32_t>(h.height);
    h.sizeConsistent = Le32(b, 14) == 40 + image && b.size() == offset + 40 + image;
    return h;
}

// The parser is chosen by the name's extension alone, not by the bytes.
Header Parse(const std::string& name, Bytes b)
{
    if (name.ends_with(".jpg")) return ParseJpeg(b);
    if (name.ends_with(".gif")) return ParseGif(b);
    if (name.ends_with(".bmp")) return ParseBmp(b);
    if (name.ends_with(".ico")) return ParseIco(b);
    Header h;
    h.error = "unknown extension";
    return h;
}

// A format the switch does not list gives Unknown.
Kind KindOf(PictureFormat f)
{
    switch (f) {
    case PictureFormat::BaselineJpeg:
        return Kind::BaselineJpeg;
    case PictureFormat::ProgressiveJpeg:
        return Kind::ProgressiveJpeg;
    case PictureFormat::Gif87a:
        return Kind::Gif87a;
    case PictureFormat::Gif89a:
        return Kind::Gif89a;
    }
    return Kind::Unknown;
}

// Every built-in picture: the backgrounds as the template table gives them,
// the default photo and the windows' pictures.
std::vector<Expected> ExpectedPictures()
{
    // Template backgrounds come first, each with the format and size its template declares.
    std::vector<Expected> all;
    for (const CertificateTemplate& t : CertificateTemplates())
        all.push_back({std::string(t.background), KindOf(t.format), t.width, t.height});
    // clang-format off
    const Expected others[] = {
        {"default_photo.jpg", Kind::BaselineJpeg, 72, 84},
        {"window/background.jpg", Kind::BaselineJpeg, 800, 600},
        {"window/icon.ico", Kind::Ico24, 32, 32},
        {"window/title_bar.bmp", Kind::Bmp24, 68, 27},
        {"window/minimise.bmp", Kind::Bmp24, 29, 17},
        {"window/minimise_over.bmp", Kind::Bmp24, 29, 17},
        {"window/maximise.bmp", Kind::Bmp24, 26, 17},
        {"window/maximise_over.bmp", Kind::Bmp24, 26, 17},
        {"window/close.bmp", Kind::Bmp24, 42, 17},
        {"window/close_over.bmp", Kind::Bmp24, 42, 17},
        {"window/update_emblem.bmp", Kind::Bmp24, 20, 20},
    };
    // clang-format on
    all.insert(all.end(), std::begin(others), std::end(others));
    return all;
}

// A failed decode yields a null image, whose zero width and height fail the size checks.
// Conversion to RGB32 makes pixel() return the same packed form whatever the source format was.
QImage Decode(std::string_view name)
{
    const Bytes b = BuiltInPicture(name);
    return QImage::fromData(b.data(), static_cast<int>(b.size())).convertToFormat(QImage::Format_RGB32);
}

// Comparing sets reports both embedded pictures that are not listed and listed names that are not
// embedded; repeated names collapse.
TEST(BuiltInPictures, AreExactlyTheListedOnes)
{
    std::set<std::string> built, expected;
    for (const BuiltInPictureEntry& e : BuiltInPictures()) built.insert(std::string(e.name));
    for (const Expected& e : ExpectedPictures()) expected.insert(e.name);
    EXPECT_EQ(built, expected);
}

// For each picture: the generic header checks, then the checks for its kind, then the decoder's
// size must match as well.
TEST(BuiltInPictures, HeadersMatchFormatAndSize)
{
    for (const Expected& e : ExpectedPictures()) {
        SCOPED_TRACE(e.name);
        const Bytes bytes = BuiltInPicture(e.name);
        // An ASSERT inside the loop ends the whole test at the first missing picture.
        ASSERT_FALSE(bytes.empty());
        const Header h = Parse(e.name, bytes);
        EXPECT_EQ(h.error, "");
        EXPECT_EQ(h.kind, e.kind);
        EXPECT_EQ(h.width, e.width);
        EXPECT_EQ(h.height, e.height);
        switch (e.kind) {
        case Kind::BaselineJpeg:
        case Kind::ProgressiveJpeg:
            // Every JPEG must be 8-bit, three-component and declare JFIF version 1.1.
            EXPECT_EQ(h.precision, 8);
            EXPECT_EQ(h.components, 3);
            EXPECT_EQ(h.jfifMajor, 1);
            EXPECT_EQ(h.jfifMinor, 1);
            break;
        case Kind::Gif87a:
        case Kind::Gif89a:
            // Every GIF must be one full-frame image with a 256-entry global table, no interlace,
            // no local table and no transparency.
            EXPECT_EQ(h.paletteSize, 256);
            EXPECT_EQ(h.images, 1);
            EXPECT_TRUE(h.fullFrame);
            EXPECT_FALSE(h.interlaced);
            EXPECT_FALSE(h.localTable);
            EXPECT_FALSE(h.transparency);
            break;
        case Kind::Bmp24:
            EXPECT_TRUE(h.sizeConsistent);
            break;
        case Kind::Ico24:
            EXPECT_EQ(h.images, 1);
            EXPECT_TRUE(h.sizeConsistent);
            break;
        case Kind::Unknown:
            break;
        }
        // The decoder agrees with the headers.
        const QImage image = Decode(e.name);
        EXPECT_EQ(image.width(), e.width);
        EXPECT_EQ(image.height(), e.height);
    }
}

// Pairwise byte comparison: n templates give n(n-1)/2 checks, each naming both files on failure.
TEST(BuiltInPictures, BackgroundsAllDiffer)
{
    const auto templates = CertificateTemplates();
    for (std::size_t i = 0; i < templates.size(); ++i)
        for (std::size_t j = i + 1; j < templates.size(); ++j) {
            const Bytes a = BuiltInPicture(templates[i].background), b = BuiltInPicture(templates[j].background);
            EXPECT_FALSE(std::ranges::equal(a, b)) << templates[i].background << " equals " << templates[j].background;
        }
}

TEST(BuiltInPictures, DefaultPhotoIsWhiteFigureOnLightGrey)
{
    const QImage photo = Decode("default_photo.jpg");
    ASSERT_FALSE(photo.isNull());
    const QPoint figure[] = {{36, 30}, {36, 75}};  // head and chest
    // Points in the corners and sides of the 72x84 photo's upper half, away from the figure.
    const QPoint ground[] = {{3, 3}, {68, 3}, {3, 45}, {68, 45}};
    for (QPoint p : figure) EXPECT_GE(qGray(photo.pixel(p)), 245) << p.x() << "," << p.y();
    for (QPoint p : ground) {
        const QRgb c = photo.pixel(p);
        // The ground must be light but not white: grey between 185 and 235.
        EXPECT_GE(qGray(c), 185) << p.x() << "," << p.y();
        EXPECT_LE(qGray(c), 235) << p.x() << "," << p.y();
        // A spread of at most 8 between channels keeps the ground nearly neutral.
        EXPECT_LE(std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}), 8);
    }
}

// A photo box a background must leave for the program to draw into, and the
// pixels the program's 1-px frame then covers (left..right-1, top..bottom-1):
// the layout's, or the companion form's two.
struct FramedBox {
    // The box the picture's placeholder must fill.
    QRect box;
    // The frame's pixels as an inclusive rectangle; it may extend beyond the box.
    QRect outline;
};

std::vector<FramedBox> FramedBoxesOf(const CertificateTemplate& t)
{
    const auto outline = [](int left, int top, int right, int bottom) {
        // Converts the exclusive right and bottom edges to QRect's inclusive corner. For example,
        // frame 10,20,50,60 becomes (10,20) to (49,59), 40x40.
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    std::vector<FramedBox> boxes;
    if (const LayoutStep* s = FindStep(*t.layout, StepKind::DrawPhoto)) {
        // A layout with a DrawPhoto step must also have a FramePhoto step, since this result is
        // used without a check.
        const FrameRect& f = FindStep(*t.layout, StepKind::FramePhoto)->frame;
        boxes.push_back(
            {QRect(s->box.left, s->box.top, s->box.width, s->box.height), outline(f.left, f.top, f.right, f.bottom)});
    }
    // A companion form adds one framed box per photo place.
    if (const LayoutStep* s = FindStep(*t.layout, StepKind::OpenCompanionForm))
        for (const CompanionPhotoPlace& p : FindCompanionPlaces(s->companionForm)->photos)
            boxes.push_back({QRect(p.left, p.top, p.width, p.height),
                             outline(p.frameLeft, p.frameTop, p.frameRight, p.frameBottom)});
    return boxes;
}

bool IsPlaceholderGrey(QRgb c)
{
    // Grey here means the darkest channel is at least 150, the brightest at most 222, and the
    // spread at most 24. For example, (200,205,190) passes, while (230,230,230) is too light.
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return lo >= 150 && hi <= 222 && hi - lo <= 24;  // JPEG lets a little colour bleed in
}

// The placeholder fills the box; where the frame stands off the box (7.5's
// top, 8.4's right), the ground between them is as dark as the frame, so no
// light line shows between a photo and its frame; around both the card is light.
TEST(BuiltInPictures, PhotoPlaceholderFillsEachPhotoBoxUpToItsFrame)
{
    for (const CertificateTemplate& t : CertificateTemplates()) {
        const std::vector<FramedBox> boxes = FramedBoxesOf(t);
        // Templates with neither a photo step nor companion photos are skipped.
        if (boxes.empty()) continue;
        SCOPED_TRACE(std::string(t.background));
        const QImage image = Decode(t.background);
        ASSERT_FALSE(image.isNull());
        for (const FramedBox& b : boxes) {
            // The union covers the frame where it stands off the box, so the gap between them is
            // scanned too.
            const QRect all = b.box.united(b.outline);
            // Removing one pixel from each side leaves what lies inside the 1-px outline.
            const QRect interior = b.outline.adjusted(1, 1, -1, -1);
            int notGrey = 0, lightGap = 0, darkRing = 0;
            // The scan reaches one pixel beyond the union on every side, forming the ring checked
            // for lightness.
            for (int y = all.top() - 1; y <= all.bottom() + 1; ++y)
                for (int x = all.left() - 1; x <= all.right() + 1; ++x) {
                    const QRgb c = image.pixel(x, y);
                    // Each pixel is tested in order: inside the box it must be grey; in the gap
                    // inside the frame it must be dark (gray at most 64); on the outline it is
                    // skipped; in the outer ring it must be light (gray at least 228).
                    if (b.box.contains(x, y)) notGrey += !IsPlaceholderGrey(c);
                    else if (interior.contains(x, y)) lightGap += qGray(c) > 64;
                    else if (all.contains(x, y)) continue;  // under the frame's outline
                    // Just outside, unless it lies in a neighbouring box.
                    else if (std::ranges::none_of(boxes, [&](const FramedBox& o) { return o.box.contains(x, y); }))
                        darkRing += qGray(c) < 228;
                }
            EXPECT_EQ(notGrey, 0) << "box at " << b.box.left() << "," << b.box.top();
            EXPECT_EQ(lightGap, 0) << "box at " << b.box.left() << "," << b.box.top();
            EXPECT_EQ(darkRing, 0) << "box at " << b.box.left() << "," << b.box.top();
        }
    }
}

// The width a typical value takes in the program's 13-px text.
int SampleWidth(FieldSource s)
{
    switch (s) {
    case FieldSource::Name:
        return 52;  // four characters
    case FieldSource::Sex:
        return 26;
    case FieldSource::Age:
        return 21;
    case FieldSource::IssueNumber:
        return 35;
    case FieldSource::MemberNumber:
        return 42;
    case FieldSource::Office:
        return 126;
    case FieldSource::Year:
        return 28;
    case FieldSource::Month:
    case FieldSource::Day:
        return 14;
    }
    // An unlisted source gives width 0. The blank below then covers only the space before the
    // point and one column at it.
    return 0;
}

// Gives one 13-px-high rectangle per WriteField step at its point with the source's sample width.
// Companion form writes are sized 35 for issue numbers and 52 for everything else.
std::vector<QRect> FieldRectsOf(const CertificateTemplate& t)
{
    std::vector<QRect> rects;
    for (const LayoutStep& s : t.layout->steps) {
        if (s.kind == StepKind::WriteField) rects.emplace_back(s.x, s.y, SampleWidth(s.source), 13);
        if (s.kind == StepKind::OpenCompanionForm)
            for (const CompanionTextPlace& w : FindCompanionPlaces(s.companionForm)->writes)
                rects.emplace_back(w.x, w.y, w.source == CompanionSource::IssueNumber ? 35 : 52, 13);
    }
    return rects;
}

// Light columns a value needs before it: a Chinese label's last glyph carries
// its own side space, an English one (the degrees') ends at its last stroke.
int SpaceBefore(const CertificateTemplate& t) { return t.layout == &DegreeCardLayout ? 6 : 3; }

TEST(BuiltInPictures, FieldsLandOnLightBlanksWithinThePicture)
{
    for (const CertificateTemplate& t : CertificateTemplates()) {
        SCOPED_TRACE(std::string(t.background));
        const QImage image = Decode(t.background);
        ASSERT_FALSE(image.isNull());
        const std::vector<QRect> fields = FieldRectsOf(t);
        // Every template must place at least one field.
        ASSERT_FALSE(fields.empty());
        for (const QRect& r : fields) {
            // r.right() is x + width - 1, so the field's last column must lie inside the picture's
            // declared width.
            EXPECT_LT(r.right(), t.width) << "field at " << r.left() << "," << r.top();
            // The program's grey text (0x606060) needs a light ground, and some
            // of it before the value and a column after, so that no label or
            // border touches the value.
            int darkest = 255;
            // The field is widened by SpaceBefore to the left and one column to the right, then
            // clipped to the image and its top 330 rows. For example, (310,49) 52 wide on the
            // degree layout checks columns 304 to 362 and rows 49 to 61.
            const QRect blank = r.adjusted(-SpaceBefore(t), 0, 1, 0)
                                    .intersected(QRect(0, 0, image.width(), std::min(image.height(), 330)));
            for (int y = blank.top(); y <= blank.bottom(); ++y)
                for (int x = blank.left(); x <= blank.right(); ++x)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
            // A gray of 150 or more anywhere in the blank counts as a light ground.
            EXPECT_GE(darkest, 150) << "field at " << r.left() << "," << r.top();
        }
    }
}

}  // namespace
