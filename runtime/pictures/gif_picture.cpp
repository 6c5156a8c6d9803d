/*
 * Decodes only the first image of a GIF through giflib, which pulls its bytes from a PictureSource
 * through Read, capped at kMaxGifBytes. Extensions before the image are skipped, keeping only the
 * transparent index a graphics control block gives. The image's own colour table, or else the
 * global one, becomes a 256-entry table of blue, green, red and alpha bytes. Each line giflib
 * decodes is expanded through that table into AreaAverage, and the Gif deleter closes the file on
 * every return.
 */
#include "gif_picture.h"

#include "area_average.h"
#include "picture_limits.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt::detail {

namespace {

// The file as giflib reads it: up to kMaxGifBytes.
struct Input {
    const PictureSource& source;
    // The next byte giflib gets; each Read moves it on by what it returned.
    std::uint64_t offset = 0;
};

int Read(GifFileType* gif, GifByteType* into, int count)
{
    auto& in = *static_cast<Input*>(gif->UserData);
    // Read returns 0 once the offset reaches the smaller of the file size and kMaxGifBytes, or
    // when the read fails; a negative count asks for nothing.
    const std::uint64_t end = std::min(in.source.size(), kMaxGifBytes);
    const std::size_t n = std::size_t(
        std::min<std::uint64_t>(std::uint64_t(std::max(count, 0)), end - std::min(end, in.offset)));
    if (n == 0 || !in.source.ReadAt(in.offset, into, n)) return 0;
    in.offset += n;
    return int(n);
}

struct Closer {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        // The status of the close is dropped, since nothing is read after it.
        DGifCloseFile(gif, &error);
    }
};
using Gif = std::unique_ptr<GifFileType, Closer>;

// Skips extensions up to the first image; its transparent colour index, or -1.
bool ReachFirstImage(GifFileType* gif, int& transparent)
{
    transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return true;
        if (type != EXTENSION_RECORD_TYPE) return false;  // the end, before any image
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
        // block[0] is the sub-block's length and the bytes after it its data, as
        // DGifExtensionToGCB takes them; a later control block before the image replaces an
        // earlier index.
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
        }
        // The extension's remaining sub-blocks are drained so that the next record type is read
        // from the right place.
        while (block)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
}

}  // namespace

QImage DecodeGif(const PictureSource& source, QSize box)
{
    Input input{source};
    int error = 0;
    const Gif gif(DGifOpen(&input, Read, &error));
    int transparent = NO_TRANSPARENT_COLOR;
    if (!gif || !ReachFirstImage(gif.get(), transparent) || DGifGetImageHeader(gif.get()) == GIF_ERROR) return {};
    const GifImageDesc& image = gif->Image;
    const int width = image.Width, height = image.Height;
    if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) > kMaxGifPixels) return {};
    const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
    if (!map) return {};

    // Colours as blue, green, red and alpha by index; black past the table.
    std::array<std::array<std::uint8_t, 4>, 256> colours{};
    for (auto& c : colours) c = {0, 0, 0, 255};
    // Entries past ColorCount stay opaque black, so an index beyond a short table still reads
    // inside the array.
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
        colours[std::size_t(i)] = {map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 255};
    // Transparent pixels are all zero, which premultiplied alpha needs.
    if (transparent >= 0 && transparent < 256) colours[std::size_t(transparent)] = {0, 0, 0, 0};

    const QSize size(box.width() > 0 ? std::min(box.width(), width) : width,
                     box.height() > 0 ? std::min(box.height(), height) : height);
    if (std::uint64_t(size.width()) * std::uint64_t(size.height()) > kMaxDecodedPixels) return {};
    // Interlaced lines arrive out of order, so AreaAverage sums them a box pixel at a time.
    AreaAverage average(QSize(width, height), size, 4,
                        image.Interlace ? AreaAverage::Order::Any : AreaAverage::Order::TopDownOrBottomUp);
    if (average.IsNull()) return {};
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    std::vector<std::uint8_t> bgra(std::size_t(width) * 4);
    const auto readRow = [&](int y) {
        if (DGifGetLine(gif.get(), line.data(), width) == GIF_ERROR) return false;
        for (int x = 0; x < width; ++x)
            std::copy_n(colours[line[std::size_t(x)]].begin(), 4, bgra.begin() + std::ptrdiff_t(x) * 4);
        average.AddRow(y, bgra.data());
        return true;
    };
    if (image.Interlace) {
        // Four passes: every eighth row from 0, every eighth from 4, every fourth from 2, every second from 1.
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        // With a height of 10 the passes give rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7
        // and 9, each row once.
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height; y += kStep[pass])
                if (!readRow(y)) return {};
    } else {
        for (int y = 0; y < height; ++y)
            if (!readRow(y)) return {};
    }
    // The image is complete: nothing after it is read.
    return average.Result();
}

}  // namespace rt::detail
