#include "pictures.h"

#include "files.h"
#include "picture_store.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <map>

namespace rt {

namespace {

// A photo file larger than this is not read.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// Pictures with more pixels are decoded only where the decoder can scale them down.
constexpr qint64 kMaxPixels = 40'000'000;

struct Picture {
    ByteSet owned;
    ByteView bytes;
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
    auto& entry = Store()[handle] = std::move(picture);
    if (!entry.owned.empty()) entry.bytes = entry.owned;
    return handle;
}

const Picture* Find(PictureHandle handle)
{
    const auto it = Store().find(handle);
    return it == Store().end() ? nullptr : &it->second;
}

QByteArray Raw(const Picture& p)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(p.bytes.data()), static_cast<qsizetype>(p.bytes.size()));
}

}  // namespace

PictureHandle LoadPicture(ByteView bytes)
{
    return Add(Picture{{}, bytes});
}

PictureHandle LoadPicture(const Text& fileName)
{
    Picture p;
    if (auto bytes = ReadRegularFile(fileName, kMaxFileBytes)) p.owned = std::move(*bytes);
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
    if (!p || p->bytes.empty()) return false;
    QByteArray raw = Raw(*p);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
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
    if (!p || p->bytes.empty()) return {};
    QByteArray raw = Raw(*p);
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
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

}  // namespace detail

}  // namespace rt
