/*
 * Implements drawing on canvas units. Each canvas is a CanvasWidget that holds an off-screen
 * QImage and a CanvasState of colours, brush and font. Every call below looks up the widget,
 * returns early or a zero default when there is none, paints into the image with a QPainter, and
 * calls update() so that paintEvent copies the image to the screen. Pictures come through
 * DecodePicture, text is drawn in a Song-style face unless another font name is set, and the whole
 * image can be read back as BMP bytes.
 */
#include "canvas.h"

#include "canvas_widget.h"
#include "picture_store.h"
#include "qt_conversions.h"
#include "song_face.h"
#include "unit_registry.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace rt {

namespace detail {

// The image gets its size once, here; Clear then fills it, so a new canvas starts in its
// background colour rather than with unset pixels.
CanvasWidget::CanvasWidget(QWidget* parent, QSize size, std::uint32_t backColor)
    : QWidget(parent), image(size, QImage::Format_RGB32)
{
    state.backColor = backColor;
    Clear();
}

void CanvasWidget::Clear()
{
    // QColor::fromRgb ignores the top byte as alpha, so a 0xRRGGBB value such as the default
    // 0xffffff gives opaque white.
    image.fill(QColor::fromRgb(static_cast<QRgb>(state.backColor)));
    update();
}

void CanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image);
}

}  // namespace detail

using detail::CanvasWidget;

namespace {

using detail::ToColor;

CanvasWidget* CanvasOf(UnitRef canvas) { return detail::WidgetAs<CanvasWidget>(canvas); }

// An empty name counts as Song, so a fresh canvas, whose fontName starts empty, draws in the Song
// face.
bool IsSongName(const std::string& name) { return name == "宋体" || name == "SimSun" || name.empty(); }

// Points at 96 DPI, rounded.
int PixelSize(const detail::CanvasState& s) { return std::max(1, (s.fontSize * 96 + 36) / 72); }

// The canvas font: "宋体" is drawn in an installed Song-style face.
QFont CanvasFont(const detail::CanvasState& s)
{
    // At the default 9 points, PixelSize gives (9*96+36)/72 = 12 pixels.
    QFont font = detail::SongFont(PixelSize(s), s.fontBold);
    // A named font is put ahead of the Song families rather than replacing them, so the Song face
    // is still the fallback.
    if (!IsSongName(s.fontName)) font.setFamilies(QStringList{QString::fromStdString(s.fontName)} + font.families());
    return font;
}

// Where the text's baseline lies below its top: for "宋体" where the layout's
// face puts it, so that a taller face's glyphs still sit in the fields' blanks.
int BaselineOffset(const detail::CanvasState& s, const QFont& font)
{
    return IsSongName(s.fontName) ? detail::SongAscent(PixelSize(s)) : QFontMetrics(font).ascent();
}

}  // namespace

void ClearCanvas(UnitRef canvas)
{
    if (CanvasWidget* c = CanvasOf(canvas)) c->Clear();
}

void DrawPicture(UnitRef canvas, PictureHandle picture, int left, int top, std::optional<int> width,
                 std::optional<int> height)
{
    CanvasWidget* c = CanvasOf(canvas);
    // An omitted side counts as 1 here, so only an explicit zero or negative width or height draws
    // nothing.
    if (!c || width.value_or(1) <= 0 || height.value_or(1) <= 0) return;
    std::optional<QSize> box;
    // With one side given, the other is passed as 0, meaning the picture's own; with neither
    // given, there is no box and the picture is drawn at natural size.
    if (width || height) box = QSize(width.value_or(0), height.value_or(0));
    const QImage image = detail::DecodePicture(picture, box);
    if (image.isNull()) return;
    QPainter p(&c->image);
    p.drawImage(left, top, image);
    c->update();
}

void DrawRectangle(UnitRef canvas, int left, int top, int right, int bottom)
{
    CanvasWidget* c = CanvasOf(canvas);
    if (!c) return;
    // Reversed corners are reordered, so (10,10)-(0,0) draws like (0,0)-(10,10).
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1) return;
    QPainter p(&c->image);
    // The fill comes before the outline so the pen lies on top; with left 0 and right 10, the fill
    // covers columns 0 to 9.
    if (c->state.brushType != 0) p.fillRect(QRect(left, top, right - left, bottom - top), ToColor(c->state.fillColor));
    p.setPen(QPen(ToColor(c->state.penColor), c->state.penWidth));
    // The outline itself never fills, whatever brushType says.
    p.setBrush(Qt::NoBrush);
    // The outline covers left..right-1 and top..bottom-1.
    p.drawRect(left, top, right - left - 1, bottom - top - 1);
    c->update();
}

void WriteTextAt(UnitRef canvas, int x, int y, std::string_view text)
{
    CanvasWidget* c = CanvasOf(canvas);
    if (!c || text.empty()) return;
    QPainter p(&c->image);
    const QFont font = CanvasFont(c->state);
    p.setFont(font);
    p.setPen(ToColor(c->state.textColor));
    // drawText takes the baseline, so the offset turns y from the text's top into its baseline.
    p.drawText(QPoint(x, y + BaselineOffset(c->state, font)), detail::ToQ(text));
    c->update();
}

void WriteTextAt(UnitRef canvas, int x, int y, int value) { WriteTextAt(canvas, x, y, std::to_string(value)); }

void CopyCanvasTo(UnitRef source, UnitRef target)
{
    CanvasWidget* from = CanvasOf(source);
    CanvasWidget* to = CanvasOf(target);
    // A canvas copied onto itself is left as it is.
    if (!from || !to || from == to) return;
    QPainter p(&to->image);
    // Source mode replaces the target's pixels instead of blending with them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, from->image);
    p.end();
    to->update();
}

ByteSet GetCanvasPicture(UnitRef canvas)
{
    CanvasWidget* c = CanvasOf(canvas);
    if (!c) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    // A failed write gives an empty set, the same result as a unit that is not a canvas.
    if (!writer.write(c->image.convertToFormat(QImage::Format_RGB32))) return {};
    return ByteSet(bytes.begin(), bytes.end());
}

int GetBrushType(UnitRef canvas)
{
    CanvasWidget* c = CanvasOf(canvas);
    // Without a canvas this returns 0, the same value as "no fill".
    return c ? c->state.brushType : 0;
}
void SetBrushType(UnitRef canvas, int type)
{
    if (CanvasWidget* c = CanvasOf(canvas)) c->state.brushType = type;
}
std::uint32_t GetTextColor(UnitRef canvas)
{
    CanvasWidget* c = CanvasOf(canvas);
    return c ? c->state.textColor : 0;
}
void SetTextColor(UnitRef canvas, std::uint32_t rgb)
{
    // Only the low 24 bits, 0xRRGGBB, are kept.
    if (CanvasWidget* c = CanvasOf(canvas)) c->state.textColor = rgb & 0xffffff;
}
void SetFontName(UnitRef canvas, std::string_view name)
{
    if (CanvasWidget* c = CanvasOf(canvas)) c->state.fontName = Text(name);
}
void SetFontSize(UnitRef canvas, int points)
{
    if (CanvasWidget* c = CanvasOf(canvas)) c->state.fontSize = points;
}
void SetFontBold(UnitRef canvas, bool bold)
{
    if (CanvasWidget* c = CanvasOf(canvas)) c->state.fontBold = bold;
}
std::uint32_t GetPenColor(UnitRef canvas)
{
    CanvasWidget* c = CanvasOf(canvas);
    return c ? c->state.penColor : 0;
}

}  // namespace rt
