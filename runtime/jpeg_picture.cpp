#include "jpeg_picture.h"

#include "picture_limits.h"

#include <QImageIOHandler>
#include <QTransform>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace rt::detail {

namespace {

// libjpeg's own limits, which keep one decode within half a second and a few
// hundred MB for any file:
// - block visits: every scan walks the blocks of the whole image, at up to
//   about 40 ns a block in a scan that refines nothing, so this caps scans
//   times blocks; a single-scan file may have 10 M blocks (400 Mpx at 4:2:0);
constexpr std::uint64_t kMaxScanBlocks = 10'000'000;
// - the coefficients a progressive file keeps for the whole image, which
//   libjpeg allocates before reading its first scan;
constexpr long kMaxMemory = 160L << 20;
// - image data read: 48 MB of a Huffman-coded single-scan file (up to about
//   8 ns a byte), a quarter of that of a progressive one, a twentieth of an
//   arithmetic-coded one.
constexpr std::uint64_t kMaxDataBytes = 48u << 20;
constexpr std::uint64_t DataBudget(const jpeg_decompress_struct& cinfo)
{
    return cinfo.arith_code ? kMaxDataBytes / 20 : cinfo.progressive_mode ? kMaxDataBytes / 4 : kMaxDataBytes;
}

constexpr std::size_t kChunk = 64 << 10;

struct Decoder {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed{};
    const PictureSource* file = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t read = 0;
    std::uint64_t budget = kMaxDataBytes;
    std::uint64_t blocks = 0;
    std::array<JOCTET, kChunk> chunk{};
    const JOCTET fakeEnd[2] = {0xFF, JPEG_EOI};
};

Decoder& Of(j_common_ptr cinfo) { return *static_cast<Decoder*>(cinfo->client_data); }
Decoder& Of(j_decompress_ptr cinfo) { return *static_cast<Decoder*>(cinfo->client_data); }

[[noreturn]] void Fail(j_common_ptr cinfo) { std::longjmp(Of(cinfo).failed, 1); }

// Warnings are not printed. Image data that ends inside a scan leaves the
// rest of the picture grey, so that file is refused as cut short; every other
// warning (stray bytes between segments, a missing end marker) draws what the
// decoder reads.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_HIT_MARKER) Fail(cinfo);
}

void OnProgress(j_common_ptr cinfo)
{
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (std::uint64_t(std::max(d->input_scan_number, 1)) * Of(cinfo).blocks > kMaxScanBlocks) Fail(cinfo);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo)
{
    Decoder& d = Of(cinfo);
    if (d.read >= d.budget) Fail(reinterpret_cast<j_common_ptr>(cinfo));
    const std::uint64_t left = d.file->size() > d.offset ? d.file->size() - d.offset : 0;
    const std::size_t count = std::size_t(std::min<std::uint64_t>(left, kChunk));
    if (count == 0 || !d.file->ReadAt(d.offset, d.chunk.data(), count)) {
        // The file ends without its end marker: end it here, as libjpeg's own sources do.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        cinfo->src->next_input_byte = d.fakeEnd;
        cinfo->src->bytes_in_buffer = 2;
        return TRUE;
    }
    d.offset += count;
    d.read += count;
    cinfo->src->next_input_byte = d.chunk.data();
    cinfo->src->bytes_in_buffer = count;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr& src = *cinfo->src;
    if (std::size_t(count) <= src.bytes_in_buffer) {
        src.next_input_byte += count;
        src.bytes_in_buffer -= std::size_t(count);
        return;
    }
    // Skipped segments are not read at all.
    Of(cinfo).offset += std::uint64_t(count) - src.bytes_in_buffer;
    src.bytes_in_buffer = 0;
}

// The EXIF orientation (APP1 "Exif\0\0", a TIFF header, tag 0x0112 of its
// first directory) as the turn that makes the picture upright.
QImageIOHandler::Transformations Orientation(const jpeg_decompress_struct& cinfo)
{
    using T = QImageIOHandler;
    // By EXIF value; 0 and values past 8 name no orientation.
    static constexpr T::Transformation kTurns[] = {
        T::TransformationNone,                          //
        T::TransformationNone,                          // 1: stored upright
        T::TransformationMirror,                        // 2
        T::TransformationRotate180,                     // 3: stored upside down
        T::TransformationFlip,                          // 4
        T::TransformationFlipAndRotate90,               // 5
        T::TransformationRotate90,                      // 6: stored turned left
        T::TransformationMirrorAndRotate90,             // 7
        T::TransformationRotate270,                     // 8: stored turned right
    };
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 14 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
        const JOCTET* tiff = m->data + 6;
        const std::size_t size = m->data_length - 6;
        const bool bigEndian = tiff[0] == 'M';
        const auto u16 = [&](std::size_t at) -> unsigned {
            if (at + 2 > size) return 0;
            return bigEndian ? unsigned(tiff[at] << 8 | tiff[at + 1]) : unsigned(tiff[at] | tiff[at + 1] << 8);
        };
        const std::size_t first = bigEndian ? std::size_t(u16(4)) << 16 | u16(6) : u16(4) | std::size_t(u16(6)) << 16;
        for (unsigned i = 0, entries = u16(first); i < entries; ++i) {
            const std::size_t entry = first + 2 + 12 * std::size_t(i);
            if (entry + 12 > size) break;
            if (u16(entry) == 0x0112) return kTurns[u16(entry + 8) <= 8 ? u16(entry + 8) : 0];
        }
    }
    return T::TransformationNone;
}

QImage Upright(const QImage& image, QImageIOHandler::Transformations t)
{
    QImage upright = image.mirrored(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90) upright = upright.transformed(QTransform().rotate(90));
    return upright;
}

// The smallest of libjpeg's scales 1/8, 1/4, 1/2 and 1 whose output still covers `box`.
int ScaleDenominator(const jpeg_decompress_struct& cinfo, QSize box)
{
    for (int denominator : {8, 4, 2}) {
        const auto cover = [&](JDIMENSION side, int want) { return (side + denominator - 1) / denominator >= JDIMENSION(want); };
        if (cover(cinfo.image_width, box.width()) && cover(cinfo.image_height, box.height())) return denominator;
    }
    return 1;
}

void ToRgb32FromAdobeCmyk(const JOCTET* cmyk, QRgb* out, JDIMENSION width)
{
    // Adobe writes CMYK inverted, as most CMYK JPEGs are.
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        const int k = cmyk[3];
        out[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
    }
}

}  // namespace

QImage DecodeJpeg(const PictureSource& source, QSize box)
{
    Decoder d;
    d.file = &source;
    d.cinfo.client_data = &d;
    d.cinfo.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = Fail;
    d.errors.emit_message = OnMessage;
    d.source = {nullptr, 0, InitSource, FillInput, SkipInput, jpeg_resync_to_restart, TermSource};
    d.progress.progress_monitor = OnProgress;
    QImage image;
    std::vector<JOCTET> cmykRow;
    QImageIOHandler::Transformations turn;

    if (setjmp(d.failed)) {
        jpeg_destroy_decompress(&d.cinfo);
        return {};
    }
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.src = &d.source;
    d.cinfo.progress = &d.progress;
    d.cinfo.mem->max_memory_to_use = kMaxMemory;
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&d.cinfo, TRUE);
    turn = Orientation(d.cinfo);
    if (turn & QImageIOHandler::TransformationRotate90) box.transpose();

    d.budget = DataBudget(d.cinfo);
    for (int c = 0; c < d.cinfo.num_components; ++c)
        d.blocks += std::uint64_t(d.cinfo.comp_info[c].width_in_blocks) * d.cinfo.comp_info[c].height_in_blocks;
    if (d.blocks > kMaxScanBlocks) Fail(reinterpret_cast<j_common_ptr>(&d.cinfo));

    if (box.width() > 0 && box.height() > 0) {
        d.cinfo.scale_num = 1;
        d.cinfo.scale_denom = unsigned(ScaleDenominator(d.cinfo, box));
    }
    const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
    // Written straight into 32-bit pixels 0xffRRGGBB.
    d.cinfo.out_color_space = cmyk ? JCS_CMYK : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_calc_output_dimensions(&d.cinfo);
    if (std::uint64_t(d.cinfo.output_width) * d.cinfo.output_height > kMaxDecodedPixels)
        Fail(reinterpret_cast<j_common_ptr>(&d.cinfo));
    image = QImage(int(d.cinfo.output_width), int(d.cinfo.output_height), QImage::Format_RGB32);
    if (image.isNull()) Fail(reinterpret_cast<j_common_ptr>(&d.cinfo));
    if (cmyk) cmykRow.resize(std::size_t(d.cinfo.output_width) * 4);

    jpeg_start_decompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(d.cinfo.output_scanline)));
        JSAMPROW row = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(line);
        jpeg_read_scanlines(&d.cinfo, &row, 1);
        if (cmyk) ToRgb32FromAdobeCmyk(cmykRow.data(), line, d.cinfo.output_width);
    }
    // Whatever follows the last scanline is not read.
    jpeg_destroy_decompress(&d.cinfo);
    return turn == QImageIOHandler::TransformationNone ? image : Upright(image, turn);
}

}  // namespace rt::detail
