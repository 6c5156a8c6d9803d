/*
 * Builds a palette with grey window and button colours, near-white text and a darker base, for
 * tests run as under a dark desktop theme.
 */
#include "dark_palette.h"

namespace testsupport {

QPalette DarkDesktopPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x23, 0x23, 0x23);
    const QColor light(0xee, 0xee, 0xee);
    // The constructor's order is window text, button, light, dark, mid, text, bright text, base,
    // window.
    QPalette palette(light, window, window.lighter(), window.darker(), window.darker(120), light, light, base, window);
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    // Only the Disabled group's three text roles turn grey.
    for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return palette;
}

}  // namespace testsupport
