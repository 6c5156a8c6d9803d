#pragma once
// Drawing on a canvas unit: a picture of its own size with a background
// colour, a pen, a brush type, a text colour and a font.

#include "byte_set.h"
#include "pictures.h"
#include "text.h"
#include "unit_def.h"

#include <cstdint>
#include <optional>

namespace rt {

// The whole canvas takes its background colour.
void ClearCanvas(UnitRef canvas);

// At natural size when width and height are omitted, else stretched to exactly
// width x height (an omitted one the picture's own), averaging the pixels it
// shrinks. Nothing is drawn for a picture that cannot be decoded.
void DrawPicture(UnitRef canvas, PictureHandle picture, int left, int top, std::optional<int> width = std::nullopt,
                 std::optional<int> height = std::nullopt);

// Outline in the pen from (left, top) up to, not including, (right, bottom);
// filled as BrushType says (0: no fill).
void DrawRectangle(UnitRef canvas, int left, int top, int right, int bottom);

// The text's top-left corner at (x, y), in the canvas's font and text colour,
// without a background box; clipped at the canvas's edges.
void WriteTextAt(UnitRef canvas, int x, int y, std::string_view text);
void WriteTextAt(UnitRef canvas, int x, int y, int value);

// The whole source onto the target at (0, 0).
void CopyCanvasTo(UnitRef source, UnitRef target);

// The canvas's whole picture as a BMP file.
ByteSet GetCanvasPicture(UnitRef canvas);

// Canvas properties.
int GetBrushType(UnitRef canvas);
void SetBrushType(UnitRef canvas, int type);
std::uint32_t GetTextColor(UnitRef canvas);
void SetTextColor(UnitRef canvas, std::uint32_t rgb);
void SetFontName(UnitRef canvas, std::string_view name);
void SetFontSize(UnitRef canvas, int points);  // points, drawn as at 96 DPI
void SetFontBold(UnitRef canvas, bool bold);
std::uint32_t GetPenColor(UnitRef canvas);

}  // namespace rt
