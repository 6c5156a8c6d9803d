/*
 * Builds fonts for the program's seven faces and draws text with them in several layouts. The
 * field-line helpers share FieldBaseline, which lines other sizes up with the 13-px fields; the
 * rectangle helpers shrink or scale text to fit; FlowText splits a string into tokens and wraps
 * them through TextOnLine. Every drawing function brackets its work in save and restore, directly
 * or through TextOnLine, so the caller's pen, font and transform survive.
 */
#include "kit/text.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The return after the switch catches a value outside the enum and falls back to the Ming family.
const char* FamilyOf(Face face)
{
    switch (face) {
    case Face::Ming:
        return "AR PL UMing CN";
    case Face::Kai:
        return "AR PL UKai CN";
    case Face::Sans:
        return "Droid Sans Fallback";
    case Face::Serif:
        return "C059";
    case Face::Script:
        return "Z003";
    case Face::Gothic:
        return "URW Gothic";
    case Face::Symbol:
        return "DejaVu Sans";
    }
    return "AR PL UMing CN";
}

}  // namespace

// Compares the UTF-16 unit, so everything from U+2E80 up counts as wide, surrogate halves
// included.
bool IsWide(QChar c) { return c.unicode() >= 0x2e80; }

// The pixel size is rounded to the nearest whole pixel, e.g. 13.6 becomes 14; anti-aliasing is
// preferred and hinting turned off so glyph shapes do not snap to the pixel grid.
QFont Font(Face face, double pixelSize, bool bold)
{
    QFont f(FamilyOf(face));
    f.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double FieldBaseline(int fieldTop, const QFont& font)
{
    // The field's glyphs sit on a baseline about 11 px below its top; other
    // sizes are centred on the same middle line.
    const double size = font.pixelSize();
    // Worked numbers: a 13-px font gets top + 11, a 17-px font top + 11 − (13 − 17)/2 = top + 13,
    // and a 9-px font top + 9, so larger text drops and smaller text rises by half the difference.
    return fieldTop + 11.0 - (kFieldHeight - size) / 2.0;
}

void LabelBefore(QPainter& p, const QString& text, int xRight, int fieldTop, const QFont& font, QColor colour)
{
    QFontMetricsF fm(font);
    // Subtracting the measured advance fixes the right edge, so the label's last glyph ends at
    // xRight whatever the font.
    TextOnLine(p, text, xRight - fm.horizontalAdvance(text), fieldTop, font, colour);
}

void TextOnLine(QPainter& p, const QString& text, double x, int fieldTop, const QFont& font, QColor colour)
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QPointF(x, FieldBaseline(fieldTop, font)), text);
    p.restore();
}

void Underline(QPainter& p, int x1, int x2, int fieldTop, QColor colour, bool dotted)
{
    p.save();
    QPen pen(colour, 1);
    if (dotted) pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The line sits 15 px below the field top, 2 px under the 13-px field; with anti-aliasing off
    // a 1-px pen at integer coordinates stays a single row of pixels.
    p.drawLine(x1, fieldTop + 15, x2, fieldTop + 15);
    p.restore();
}

void CentredText(QPainter& p, const QString& text, const QRectF& r, QFont font, QColor colour)
{
    // Shrinks one pixel at a time but stops at 6 px; text still wider than r at that size is drawn
    // anyway and spills past both sides.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > r.width())
        font.setPixelSize(font.pixelSize() - 1);
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

void OutlinedText(QPainter& p, const QString& text, const QRectF& r, QFont font, QColor fill, QColor outline,
                  double outlineWidth)
{
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(text) > r.width())
        font.setPixelSize(font.pixelSize() - 1);
    QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    // Centres the measured width horizontally and puts the baseline (ascent − descent)/2 below the
    // centre, which centres the glyph box vertically.
    const QPointF origin(r.center().x() - w / 2, r.center().y() + (fm.ascent() - fm.descent()) / 2);
    QPainterPath path;
    path.addText(origin, font, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The round-joined outline is stroked first and the fill painted over it, so only the outer
    // half of the stroke shows around each glyph.
    if (outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void VerticalText(QPainter& p, const QString& text, double x, double top, double bottom, QFont font, QColor colour)
{
    const int n = static_cast<int>(text.size());
    if (n == 0) return;
    // Each character gets an equal slot and the font is capped at 95% of it, e.g. four characters
    // over 100 px give 25-px slots and at most a 23-px font; each slot is 2·step wide, centred on
    // x.
    const double step = (bottom - top) / n;
    if (font.pixelSize() > step * 0.95) font.setPixelSize(static_cast<int>(step * 0.95));
    p.save();
    p.setFont(font);
    p.setPen(colour);
    for (int i = 0; i < n; ++i)
        p.drawText(QRectF(x - step, top + i * step, 2 * step, step), Qt::AlignCenter, text.mid(i, 1));
    p.restore();
}

int FlowText(QPainter& p, const QString& text, int firstX, int x, int right, int firstTop, int lineStep,
             const QFont& font, QColor colour, int maxLines)
{
    // Tokens: a wide character each, or a run of narrow ones up to a space.
    QStringList tokens;
    // Each wide character and each space stands alone, and a run of other characters forms one
    // token, e.g. "ab cd中" gives "ab", " ", "cd", "中", so Latin words are never split across
    // lines.
    for (int i = 0; i < text.size();) {
        if (IsWide(text[i]) || text[i] == ' ') {
            tokens << text.mid(i, 1);
            ++i;
            continue;
        }
        int j = i;
        while (j < text.size() && !IsWide(text[j]) && text[j] != ' ') ++j;
        tokens << text.mid(i, j - i);
        i = j;
    }
    QFontMetricsF fm(font);
    int line = 0;
    double cx = firstX;
    int top = firstTop;
    QStringList current;
    double startX = firstX;
    // flush draws the gathered tokens as one line at startX, moves down by lineStep and makes
    // every later line start at x.
    auto flush = [&] {
        TextOnLine(p, current.join(QString()), startX, top, font, colour);
        current.clear();
        ++line;
        top += lineStep;
        cx = startX = x;
    };
    auto append = [&](const QString& t) {
        current << t;
        cx += fm.horizontalAdvance(t);
    };
    for (const QString& t : tokens) {
        // A token wraps only when the line already holds something, so a single token wider than
        // the line is still placed and runs past right. Once the next line would reach maxLines,
        // the remaining tokens are dropped and only the current line is drawn.
        if (cx + fm.horizontalAdvance(t) > right && !current.isEmpty()) {
            if (line + 1 >= maxLines) break;
            // Nothing passes the right edge, and no line begins with a closing
            // mark: the character before it goes down with it.
            const bool closing = t == "，" || t == "。" || t == "、" || t == "！" || t == "；" || t == "：";
            const QString carried = closing && current.size() > 1 ? current.takeLast() : QString();
            flush();
            // A space that forced the wrap is dropped rather than starting the new line.
            if (t == " ") continue;
            if (!carried.isEmpty()) append(carried);
        }
        append(t);
    }
    if (!current.isEmpty()) flush();
    // For empty text nothing is flushed and firstTop comes back unchanged.
    return top;
}

void Watermark(QPainter& p, const QString& glyph, const QRectF& r, QFont font, QColor colour, double rotation)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The rotation turns about the centre of r, and the text is centred in a rectangle of r's size
    // around that new origin.
    p.translate(r.center());
    p.rotate(rotation);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(-r.width() / 2, -r.height() / 2, r.width(), r.height()), Qt::AlignCenter, glyph);
    p.restore();
}

void Emblem(QPainter& p, const QString& glyph, QPointF centre, double size, Face face, QColor top, QColor bottom,
            QColor outline)
{
    const QFont font = Font(face, size, true);
    QPainterPath path;
    // The glyph is laid out at the origin only to measure its outline; an empty outline, such as a
    // space, draws nothing.
    path.addText(0, 0, font, glyph);
    const QRectF b = path.boundingRect();
    if (b.isEmpty()) return;
    // Scales so the outline's longer side equals size, then moves the outline's centre onto
    // centre.
    const double scale = size / std::max(b.width(), b.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-b.center());
    QLinearGradient g(0, b.top(), 0, b.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // Dividing by scale keeps the outline 1.5 px wide on screen; the gradient runs in the path's
    // own coordinates from its top to its bottom.
    p.setPen(QPen(outline, 1.5 / scale));
    p.setBrush(g);
    p.drawPath(path);
    p.restore();
}

}  // namespace kit
