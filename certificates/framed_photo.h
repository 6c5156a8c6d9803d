#pragma once
// The background, the framed photo and the text style that every certificate
// with a photo is drawn with.

#include "layout_step.h"
#include "text.h"

#include <cstdint>

inline constexpr std::string_view kTextFontName = "宋体";
inline constexpr int kTextFontSize = 10;
inline constexpr std::uint32_t kTextColor = 0x606060;

// The built-in portrait placeholder, drawn where a photo path names no file.
rt::ByteView DefaultPhoto();

// currentPicture at its own size from (0, 0), then released.
void DrawBackground();

// The picture file that the path names (trimmed of blanks), or the default
// photo, stretched to exactly the box.
void DrawPhoto(const rt::Text& photoPath, const PhotoBox& box);

// An outline without fill.
void FramePhoto(const FrameRect& frame);

void SetTextStyle();
