#include "window_pictures.h"
#include "picture_lookup.h"

#include <atomic>
#include <string>

namespace rt {

namespace {

// Read from the thread that decodes a window's background.
std::atomic<PictureLookup> pictureLookup{nullptr};

}  // namespace

void SetPictureLookup(PictureLookup lookup) { pictureLookup = lookup; }

namespace detail {

QImage WindowImage(std::string_view name)
{
    const PictureLookup lookup = pictureLookup;
    if (name.empty() || !lookup) return {};
    const auto bytes = lookup(name);
    // The name's extension names the format: no image plugin is loaded just to
    // be asked whether it reads these bytes.
    const auto dot = name.rfind('.');
    const std::string format(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format.empty() ? nullptr : format.c_str());
}

QPixmap WindowPixmap(std::string_view name) { return QPixmap::fromImage(WindowImage(name)); }

}  // namespace detail

}  // namespace rt
