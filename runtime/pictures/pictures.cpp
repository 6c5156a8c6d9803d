/*
 * Keeps loaded pictures in one map from handle to source and decodes a picture each time it is
 * asked for. Loading stores a source under the next handle. Decoding looks the handle up, tells
 * the format from the first six bytes, lets that format's decoder shrink toward the box, and then
 * stretches the result to the box. An unknown handle or format gives a null image.
 */
#include "pictures.h"

#include "bmp_picture.h"
#include "gif_picture.h"
#include "jpeg_picture.h"
#include "picture_source.h"
#include "picture_store.h"
#include "regular_file.h"

#include <cstring>
#include <map>
#include <utility>

namespace rt {

namespace {

using detail::PictureSource;

std::map<PictureHandle, PictureSource>& Store()
{
    // Built on its first call, so the map exists whatever the order in which statics start.
    static std::map<PictureHandle, PictureSource> store;
    return store;
}

PictureHandle next = 1;

PictureHandle Add(PictureSource source)
{
    const PictureHandle handle = next++;
    if (next <= 0) next = 1;
    // Where a handle is already in the store, insert_or_assign replaces its source.
    Store().insert_or_assign(handle, std::move(source));
    return handle;
}

enum class Format { None, Jpeg, Gif, Bmp };

// The runtime's picture formats, told by their first bytes.
Format FormatOf(const PictureSource& source)
{
    unsigned char b[6] = {};
    // A source shorter than six bytes has no format.
    if (!source.ReadAt(0, b, sizeof b)) return Format::None;
    // The JPEG start-of-image marker followed by the 0xFF of the next marker; GIF87a or GIF89a; or
    // the letters BM.
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
    if (std::memcmp(b, "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a') return Format::Gif;
    if (b[0] == 'B' && b[1] == 'M') return Format::Bmp;
    return Format::None;
}

// The decoders shrink to the box themselves; a picture smaller than the box
// is stretched to it smoothly.
QImage Fit(const QImage& image, std::optional<QSize> box)
{
    if (image.isNull() || !box) return image;
    // A side of 0 keeps the image's own; for example, box 200x0 on a 400x300 image gives 200x300,
    // with the aspect ratio not kept.
    const QSize size(box->width() > 0 ? box->width() : image.width(),
                     box->height() > 0 ? box->height() : image.height());
    return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

PictureHandle LoadPicture(ByteView bytes) { return Add(PictureSource(bytes)); }

PictureHandle LoadPicture(const Text& fileName)
{
    // Not blocking: a FIFO or device is opened without waiting and then refused.
    return Add(PictureSource(RegularFile(fileName)));
}

void UnloadPicture(PictureHandle picture) { Store().erase(picture); }

int LivePictureCount() { return static_cast<int>(Store().size()); }

namespace detail {

QImage DecodePicture(PictureHandle picture, std::optional<QSize> box)
{
    const auto it = Store().find(picture);
    if (it == Store().end()) return {};
    const PictureSource& source = it->second;
    // No box becomes an invalid QSize, which the decoders take as full scale; Fit still sees the
    // empty optional and leaves the image as it is.
    const QSize decodeBox = box.value_or(QSize());
    switch (FormatOf(source)) {
    case Format::Jpeg:
        return Fit(DecodeJpeg(source, decodeBox), box);
    case Format::Gif:
        return Fit(DecodeGif(source, decodeBox), box);
    case Format::Bmp:
        return Fit(DecodeBmp(source, decodeBox), box);
    case Format::None:
        break;
    }
    return {};
}

}  // namespace detail

}  // namespace rt
