#include "jpeg_picture.h"

#include "area_average.h"
#include "picture_limits.h"

#include <QImageIOHandler>
#include <QTransform>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace rt::detail {

namespace {

constexpr std::size_t kChunk = 64 << 10;

// Only plain values, so that the frames that call setjmp hold nothing that
// longjmp would skip destroying.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed{};
    const PictureSource* file = nullptr;
    std::uint64_t offset = 0;
    int scans = 0;
    int lastScan = 0;
    std::uint64_t blockVisits = 0;
    QImageIOHandler::Transformations turn;  // the EXIF orientation's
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

// Called many times a scan: counts each scan once, with the blocks it walks,
// and stops before a scan past the limits is read.
void OnProgress(j_common_ptr common)
{
    Decoder& d = Of(common);
    const auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number == d.lastScan) return;
    d.lastScan = cinfo->input_scan_number;
    for (int i = 0; i < cinfo->comps_in_scan; ++i)
        d.blockVisits += std::uint64_t(cinfo->cur_comp_info[i]->width_in_blocks) *
                         cinfo->cur_comp_info[i]->height_in_blocks;
    if (++d.scans > kMaxJpegScans || d.blockVisits > kMaxJpegBlockVisits) Fail(common);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo)
{
    Decoder& d = Of(cinfo);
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
        T::TransformationNone,               //
        T::TransformationNone,               // 1: stored upright
        T::TransformationMirror,             // 2
        T::TransformationRotate180,          // 3: stored upside down
        T::TransformationFlip,               // 4
        T::TransformationFlipAndRotate90,    // 5
        T::TransformationRotate90,           // 6: stored turned left
        T::TransformationMirrorAndRotate90,  // 7
        T::TransformationRotate270,          // 8: stored turned right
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
    if (t == QImageIOHandler::TransformationNone) return image;
    QImage upright = image.mirrored(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90) upright = upright.transformed(QTransform().rotate(90));
    return upright;
}

// The smallest of libjpeg's scales 1/8, 1/4, 1/2 and 1 whose output still covers the box.
unsigned ScaleDenominator(const jpeg_decompress_struct& cinfo, int boxWidth, int boxHeight)
{
    for (unsigned denominator : {8u, 4u, 2u}) {
        const auto cover = [&](JDIMENSION side, int want) {
            return (side + denominator - 1) / denominator >= JDIMENSION(want);
        };
        if (cover(cinfo.image_width, boxWidth) && cover(cinfo.image_height, boxHeight)) return denominator;
    }
    return 1;
}

// Sampling factors of 1, 2 or 4 that divide the largest.
bool OrdinarySampling(const jpeg_decompress_struct& cinfo)
{
    const auto ordinary = [](int factor, int largest) {
        return (factor == 1 || factor == 2 || factor == kMaxJpegSampling) && largest % factor == 0;
    };
    for (int c = 0; c < cinfo.num_components; ++c)
        if (!ordinary(cinfo.comp_info[c].h_samp_factor, cinfo.max_h_samp_factor) ||
            !ordinary(cinfo.comp_info[c].v_samp_factor, cinfo.max_v_samp_factor))
            return false;
    return true;
}

std::uint64_t MaxFileBytes(const jpeg_decompress_struct& cinfo)
{
    return cinfo.arith_code         ? kMaxJpegArithmeticBytes
           : cinfo.progressive_mode ? kMaxJpegProgressiveBytes
                                    : kMaxJpegSequentialBytes;
}

bool IsCmyk(const jpeg_decompress_struct& cinfo)
{
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// Adobe writes CMYK inverted, as most CMYK JPEGs are; blue, green, red and
// alpha bytes written over the row in place.
void ToBgraFromAdobeCmyk(JOCTET* row, JDIMENSION width)
{
    for (JOCTET* p = row; p < row + 4 * std::size_t(width); p += 4) {
        const int k = p[3];
        const JOCTET red = JOCTET(p[0] * k / 255), green = JOCTET(p[1] * k / 255), blue = JOCTET(p[2] * k / 255);
        p[0] = blue;
        p[1] = green;
        p[2] = red;
        p[3] = 0xff;
    }
}

// The header read and checked, and the decompression started (which reads
// every scan of a progressive file), at the smallest scale that covers the
// box once the picture is upright. A box side of 0 decodes at full scale.
bool Start(Decoder& d, int boxWidth, int boxHeight)
{
    if (setjmp(d.failed)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.src = &d.source;
    d.cinfo.progress = &d.progress;
    d.cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&d.cinfo, TRUE);
    d.turn = Orientation(d.cinfo);
    const bool turned = d.turn & QImageIOHandler::TransformationRotate90;
    const int storedWidth = turned ? boxHeight : boxWidth, storedHeight = turned ? boxWidth : boxHeight;
    // What cannot be an ordinary photo is refused before any image data is read.
    if (std::uint64_t(d.cinfo.image_width) * d.cinfo.image_height > kMaxJpegPixels || !OrdinarySampling(d.cinfo) ||
        d.file->size() > MaxFileBytes(d.cinfo))
        return false;
    if (storedWidth > 0 && storedHeight > 0) {
        d.cinfo.scale_num = 1;
        d.cinfo.scale_denom = ScaleDenominator(d.cinfo, storedWidth, storedHeight);
    }
    // Four bytes a pixel, the fourth 0xff.
    d.cinfo.out_color_space = IsCmyk(d.cinfo) ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&d.cinfo);
    return true;
}

// Every output row, as blue, green, red and alpha bytes, into the average.
bool ReadRows(Decoder& d, AreaAverage* average)
{
    if (setjmp(d.failed)) return false;
    JSAMPARRAY rows = (*d.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.cinfo), JPOOL_IMAGE,
                                                   d.cinfo.output_width * 4, 1);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const int y = int(d.cinfo.output_scanline);
        jpeg_read_scanlines(&d.cinfo, rows, 1);
        if (IsCmyk(d.cinfo)) ToBgraFromAdobeCmyk(rows[0], d.cinfo.output_width);
        average->AddRow(y, rows[0]);
    }
    return true;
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
    // Whatever follows the last row is not read.
    const struct Destroy {
        jpeg_decompress_struct& cinfo;
        ~Destroy() { jpeg_destroy_decompress(&cinfo); }
    } destroy{d.cinfo};

    if (!Start(d, box.width(), box.height())) return {};
    // Shrunk as stored, then turned upright: the same picture, a fraction of the cost.
    const QSize output(int(d.cinfo.output_width), int(d.cinfo.output_height));
    QSize stored = box;
    if (d.turn & QImageIOHandler::TransformationRotate90) stored.transpose();
    const QSize size(stored.width() > 0 ? std::min(stored.width(), output.width()) : output.width(),
                     stored.height() > 0 ? std::min(stored.height(), output.height()) : output.height());
    if (std::uint64_t(size.width()) * std::uint64_t(size.height()) > kMaxDecodedPixels) return {};
    AreaAverage average(output, size, 4);
    if (average.IsNull() || !ReadRows(d, &average)) return {};
    return Upright(average.Result(), d.turn);
}

}  // namespace rt::detail
