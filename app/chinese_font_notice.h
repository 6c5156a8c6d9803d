#pragma once
// At start, where no installed font can show the main window's Chinese texts:
// the user is told, in plain English, which font package to install.

#include <string_view>

inline constexpr std::string_view kChineseFontNoticeTitle = "Vellumo: no Chinese font";
inline constexpr std::string_view kChineseFontNotice =
    "Vellumo shows its captions, lists and certificates in Chinese, but no font on this computer has "
    "Chinese characters, so they show as empty boxes.\n\n"
    "Install one of these font packages, then start Vellumo again:\n"
    "  fonts-arphic-uming (the look Vellumo was made with)\n"
    "  fonts-noto-cjk\n\n"
    "For example: sudo apt install fonts-arphic-uming";

// Shows the notice when some text of the main window has no glyph in any
// installed face; else does nothing.
void NoticeMissingChineseFont();
