#pragma once
// Our texts and colours as Qt's; for the runtime's own files only.

#include <QColor>
#include <QString>

#include <cstdint>
#include <string_view>

namespace rt::detail {

// A UTF-8 text; a view need not end in a zero.
inline QString ToQ(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A colour written 0xRRGGBB, opaque.
inline QColor ToColor(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

}  // namespace rt::detail
