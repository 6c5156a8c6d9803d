#pragma once
// The pictures that window definitions name, decoded.

#include <QImage>
#include <QPixmap>

#include <string_view>

namespace rt::detail {

// The named picture, through the lookup the program set; a null image for no
// name, an unknown one, or before a lookup is set. WindowImage may be called
// from any thread.
QImage WindowImage(std::string_view name);
QPixmap WindowPixmap(std::string_view name);

}  // namespace rt::detail
