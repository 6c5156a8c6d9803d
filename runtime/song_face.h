#pragma once
// "宋体", the face the program's texts are drawn in: the installed face that
// stands for it, and the metrics the windows and certificates were laid out
// with, by which any face that stands in is placed.

#include <QFont>

namespace rt::detail {

// The best installed Song-style face at that size, without smoothing; a sans
// CJK face where no Song-style one is installed.
QFont SongFont(int pixelSize, bool bold = false);

// The layout's metrics at that size (AR PL UMing's): where a line's baseline
// lies below its top, and how far apart the lines of a text lie. Faces with a
// larger line height (Noto CJK) drawn by these stand where the layout's did.
int SongAscent(int pixelSize);
int SongLineSpacing(int pixelSize);

}  // namespace rt::detail
