/*
 * Encodes JPEGs in memory with libjpeg from rows the caller fills, choosing components, quality,
 * progressive or arithmetic coding and luma sampling. The other functions edit the resulting
 * bytes: FindMarker locates a marker by a plain byte search, NextSegment skips a segment by its
 * length field, and the two editors patch the progressive frame header's size or duplicate the
 * last scan before the end marker.
 */
#include "jpeg_files.h"

#include <cstdio>  // before jpeglib.h, which needs FILE and size_t
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace jpeg_files {

using rt::ByteSet;

ByteSet LibjpegJpeg(int width, int height, const JpegKind& kind, const RowFiller& row)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // With the standard error manager, libjpeg reports a fatal error and exits the process instead
    // of returning.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates out with malloc and sets size when compression finishes, which is why it
    // is freed with std::free below.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = kind.components;
    cinfo.in_color_space = kind.components == 4 ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space is set first, and the quality
    // and sampling overrides come after it, which the defaults would otherwise reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kind.quality, TRUE);
    if (kind.lumaAcross > 0) {
        // Setting every component to 1 x 1 first leaves the chroma at 1, so only the luma takes
        // the requested factors: lumaAcross 2 and lumaDown 2 give 4:2:0.
        for (int c = 0; c < cinfo.num_components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
        cinfo.comp_info[0].h_samp_factor = kind.lumaAcross;
        cinfo.comp_info[0].v_samp_factor = kind.lumaDown;
    }
    cinfo.arith_code = kind.arithmetic ? TRUE : FALSE;
    if (kind.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One buffer is reused for every row, so the filler sees what the previous row left in it.
    std::vector<JSAMPLE> samples(std::size_t(width) * std::size_t(kind.components));
    while (cinfo.next_scanline < cinfo.image_height) {
        row(int(cinfo.next_scanline), samples.data());
        JSAMPROW r = samples.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    const ByteSet bytes(out, out + size);
    std::free(out);
    jpeg_destroy_compress(&cinfo);
    return bytes;
}

// Returns j.size() when no match; with last set it keeps scanning and returns the final match.
std::size_t FindMarker(const ByteSet& j, std::uint8_t marker, bool last)
{
    std::size_t found = j.size();
    for (std::size_t i = 0; i + 1 < j.size(); ++i)
        if (j[i] == 0xff && j[i + 1] == marker) {
            found = i;
            if (!last) break;
        }
    return found;
}

// The two bytes after the marker are a big-endian length that counts themselves but not the
// marker: a segment at 10 with length 0x0011 is followed by one at 10 + 2 + 17 = 29.
std::size_t NextSegment(const ByteSet& j, std::size_t at) { return at + 2 + (std::size_t(j[at + 2]) << 8 | j[at + 3]); }

ByteSet WithClaimedSize(ByteSet j, int width, int height)
{
    // After the marker (2 bytes), the length (2) and the precision (1), the height sits at offsets
    // 5 and 6 and the width at 7 and 8, high byte first.
    const std::size_t sof = FindMarker(j, 0xc2);
    j[sof + 5] = std::uint8_t(height >> 8);
    j[sof + 6] = std::uint8_t(height);
    j[sof + 7] = std::uint8_t(width >> 8);
    j[sof + 8] = std::uint8_t(width);
    return j;
}

ByteSet WithLastScanRepeated(ByteSet j, int times)
{
    const std::size_t last = FindMarker(j, 0xda, true);
    const std::size_t end = FindMarker(j, 0xd9, true);
    // Copies from the last scan marker up to the end marker, then inserts that copy before the end
    // marker once per repeat.
    const ByteSet scan(j.begin() + long(last), j.begin() + long(end));
    for (int i = 0; i < times; ++i) j.insert(j.begin() + long(end), scan.begin(), scan.end());
    return j;
}

}  // namespace jpeg_files
