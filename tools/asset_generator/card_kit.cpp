/*
 * Painting helpers for a card asset generator, all drawing through a caller's QPainter. Font picks
 * a family for each Face, and the field helpers (FieldBaseline, TextOnLine, LabelBefore,
 * Underline, FlowText) share one baseline rule, so labels, values and underlines on a form line
 * up. CentredText and OutlinedText shrink text to fit a width, and the seal, guilloche, rosette,
 * pattern, emblem and laurel routines build ornaments. Every painting routine wraps its work in
 * save/restore, or only calls routines that do, so the caller's pen, brush, font and transform
 * come back unchanged.
 */
#include "card_kit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace kit {

namespace {

constexpr double kPi = std::numbers::pi;

// Gives the family name for each face; the return after the switch covers values outside the enum.
const char* FamilyOf(Face face)
{
    switch (face) {
    case Face::Ming: return "AR PL UMing CN";
    case Face::Kai: return "AR PL UKai CN";
    case Face::Sans: return "Droid Sans Fallback";
    case Face::Serif: return "C059";
    case Face::Script: return "Z003";
    case Face::Gothic: return "URW Gothic";
    case Face::Symbol: return "DejaVu Sans";
    }
    return "AR PL UMing CN";
}

}  // namespace

// Any code unit at or above U+2E80, where the CJK radical blocks begin, counts as wide; FlowText
// breaks between wide characters.
bool IsWide(QChar c) { return c.unicode() >= 0x2e80; }

QFont Font(Face face, double pixelSize, bool bold)
{
    QFont f(FamilyOf(face));
    // The size is rounded to whole pixels, so 10.5 becomes 11, because lround rounds halves away
    // from zero.
    f.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The baseline is top + 11 − (kFieldHeight − size)/2. A font as tall as kFieldHeight sits exactly
// 11 px below the top, and each pixel smaller moves the baseline up half a pixel.
double FieldBaseline(int fieldTop, const QFont& font)
{
    // The field's glyphs sit on a baseline about 11 px below its top; other
    // sizes are centred on the same middle line.
    const double size = font.pixelSize();
    return fieldTop + 11.0 - (kFieldHeight - size) / 2.0;
}

// Measures the text with the same font and starts it that far left, so its right end falls on
// xRight.
void LabelBefore(QPainter& p, const QString& text, int xRight, int fieldTop, const QFont& font, QColor colour)
{
    QFontMetricsF fm(font);
    TextOnLine(p, text, xRight - fm.horizontalAdvance(text), fieldTop, font, colour);
}

// x is where the baseline starts; only the vertical position comes from FieldBaseline.
void TextOnLine(QPainter& p, const QString& text, double x, int fieldTop, const QFont& font, QColor colour)
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QPointF(x, FieldBaseline(fieldTop, font)), text);
    p.restore();
}

// The line lies 15 px below the field top, 4 px under the 11 px baseline. Antialiasing is off so a
// 1 px line at whole coordinates stays sharp.
void Underline(QPainter& p, int x1, int x2, int fieldTop, QColor colour, bool dotted)
{
    p.save();
    QPen pen(colour, 1);
    if (dotted) pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawLine(x1, fieldTop + 15, x2, fieldTop + 15);
    p.restore();
}

// Shrinks the font one pixel at a time until the text fits the width or the size reaches 6, so it
// can still overflow at 6. The font is a copy, so the caller's font is not changed. A font sized
// in points reports -1 and is never shrunk.
void CentredText(QPainter& p, const QString& text, const QRectF& r, QFont font, QColor colour)
{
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
    // Centres the measured width horizontally and places the baseline so the span between ascent
    // and descent is centred vertically.
    const QPointF origin(r.center().x() - w / 2, r.center().y() + (fm.ascent() - fm.descent()) / 2);
    QPainterPath path;
    path.addText(origin, font, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is stroked first and the fill drawn over it, so only the outer half of the
    // stroke shows; a width of 0 or less skips it.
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

// Each character gets an equal slot from top to bottom. For 4 characters over 200 px the step is
// 50, and the font is capped at 47 px.
void VerticalText(QPainter& p, const QString& text, double x, double top, double bottom, QFont font, QColor colour)
{
    const int n = static_cast<int>(text.size());
    if (n == 0) return;
    const double step = (bottom - top) / n;
    if (font.pixelSize() > step * 0.95) font.setPixelSize(static_cast<int>(step * 0.95));
    p.save();
    p.setFont(font);
    p.setPen(colour);
    for (int i = 0; i < n; ++i)
        p.drawText(QRectF(x - step, top + i * step, 2 * step, step), Qt::AlignCenter, text.mid(i, 1));
    p.restore();
}

// Wraps text between firstX (first line only) or x (later lines) and right, drawing at most
// maxLines lines; tokens left over after the last line are dropped. Returns the top of the line
// after the last one drawn, or firstTop when nothing was drawn.
int FlowText(QPainter& p, const QString& text, int firstX, int x, int right, int firstTop, int lineStep,
             const QFont& font, QColor colour, int maxLines)
{
    // Tokens: a wide character each, or a run of narrow ones up to a space.
    QStringList tokens;
    // For example, "ab cd中" becomes "ab", " ", "cd", "中".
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
    // Draws the line at its start, moves down one line, and sets continuation lines to begin at x.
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
        // A wrap happens only when the line already holds something, so a token too wide for an
        // empty line is placed anyway and overflows.
        if (cx + fm.horizontalAdvance(t) > right && !current.isEmpty()) {
            if (line + 1 >= maxLines) break;
            // Nothing passes the right edge, and no line begins with a closing
            // mark: the character before it goes down with it.
            const bool closing = t == "，" || t == "。" || t == "、" || t == "！" || t == "；" || t == "：";
            // A token is carried down only when more than one is on the line, so no line is left
            // empty.
            const QString carried = closing && current.size() > 1 ? current.takeLast() : QString();
            flush();
            // A space at the wrap point is dropped instead of starting the new line.
            if (t == " ") continue;
            if (!carried.isEmpty()) append(carried);
        }
        append(t);
    }
    if (!current.isEmpty()) flush();
    return top;
}

void PhotoPlaceholder(QPainter& p, const QRect& box, int ring, QColor ringColour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The ring is filled as the enlarged box, and the box fill then covers its middle, leaving a
    // border ring pixels wide.
    p.fillRect(box.adjusted(-ring, -ring, ring, ring), ringColour);
    const QColor ground(0xb4, 0xb4, 0xb4);
    const QColor figure(0xc6, 0xc6, 0xc6);
    p.fillRect(box, ground);
    // The clip trims the shoulder curve, which starts and ends 2 px below the box, so its closing
    // edge stays hidden.
    p.setClipRect(box);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    const double cx = box.left() + box.width() / 2.0;
    const double w = box.width(), h = box.height();
    p.drawEllipse(QPointF(cx, box.top() + h * 0.38), w * 0.19, h * 0.18);
    QPainterPath shoulders;
    shoulders.moveTo(box.left() + w * 0.08, box.bottom() + 2);
    shoulders.cubicTo(box.left() + w * 0.1, box.top() + h * 0.64, cx - w * 0.2, box.top() + h * 0.6, cx,
                      box.top() + h * 0.6);
    shoulders.cubicTo(cx + w * 0.2, box.top() + h * 0.6, box.right() - w * 0.1, box.top() + h * 0.64,
                      box.right() - w * 0.08, box.bottom() + 2);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.restore();
}

void Seal(QPainter& p, QPointF centre, double radius, QColor colour, const QString& arcText, const QString& middle,
          const QString& bottom, double rotationDegrees)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.rotate(rotationDegrees);
    QColor ink = colour;
    // Ink at alpha 205 of 255, so what lies beneath shows through.
    ink.setAlpha(205);
    // The outer ring's width scales with the radius, 3 px at radius 40; the inner ring at 86% of
    // the radius is a fixed 0.8 px.
    p.setPen(QPen(ink, radius * 0.075));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.setPen(QPen(ink, 0.8));
    p.drawEllipse(QPointF(0, 0), radius * 0.86, radius * 0.86);

    // Characters along the upper arc, upright towards the centre.
    const int n = static_cast<int>(arcText.size());
    if (n > 0) {
        QFont f = Font(Face::Ming, radius * 0.3, true);
        p.setFont(f);
        p.setPen(ink);
        // 26° per character, capped at 250°, centred on -90°, the top in Qt's y-down coordinates.
        // For 5 characters the span is 130° and the first sits at -142°.
        const double span = std::min(250.0, 26.0 * n);
        for (int i = 0; i < n; ++i) {
            const double a = -90 - span / 2 + span * (i + 0.5) / n;
            p.save();
            // Turning by a + 90 brings the slot at angle a to the top, so a cell drawn above the
            // centre at -0.8·radius lands on the arc.
            p.rotate(a + 90);
            p.drawText(QRectF(-radius * 0.2, -radius * 0.8, radius * 0.4, radius * 0.34), Qt::AlignCenter,
                       arcText.mid(i, 1));
            p.restore();
        }
    }
    if (!middle.isEmpty()) {
        // A star stands in for this one mark: ten points every 36° from the top, alternating
        // between the full radius and 40% of it, shifted down by 5% of the seal's radius.
        if (middle == "★") {
            QPainterPath star;
            const double r = radius * 0.3;
            for (int i = 0; i < 10; ++i) {
                const double rr = i % 2 ? r * 0.4 : r;
                const double a = -kPi / 2 + i * kPi / 5;
                const QPointF pt(rr * std::cos(a), rr * std::sin(a) + radius * 0.05);
                i == 0 ? star.moveTo(pt) : star.lineTo(pt);
            }
            star.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPath(star);
        } else {
            p.setFont(Font(Face::Kai, radius * 0.5, true));
            p.setPen(ink);
            p.drawText(QRectF(-radius * 0.5, -radius * 0.3, radius, radius * 0.6), Qt::AlignCenter, middle);
        }
    }
    if (!bottom.isEmpty()) {
        QFont f = Font(Face::Ming, radius * 0.2, true);
        p.setFont(f);
        p.setPen(ink);
        // The bottom line sits just below the centre, in a box 1.4 radii wide.
        p.drawText(QRectF(-radius * 0.7, radius * 0.32, radius * 1.4, radius * 0.3), Qt::AlignCenter, bottom);
    }
    p.restore();
}

void SquareSeal(QPainter& p, QPointF centre, double size, QColor colour, const QString& text)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.rotate(3);
    QColor ink = colour;
    ink.setAlpha(215);
    const QRectF r(-size / 2, -size / 2, size, size);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(r, size * 0.08, size * 0.08);
    const int n = static_cast<int>(text.size());
    // One or two characters form one column and more form two; 3 or 4 characters give 2 columns of
    // 2 rows, and the font is 80% of the size divided by the larger of the two counts.
    const int cols = n <= 2 ? 1 : 2;
    const int rows = (n + cols - 1) / cols;
    QFont f = Font(Face::Kai, size * 0.8 / std::max(rows, cols), true);
    p.setFont(f);
    p.setPen(QColor(255, 250, 240));
    // Seal text reads top to bottom, right column first.
    for (int i = 0; i < n; ++i) {
        // i / rows counts columns from the right, so with 4 characters the first two fill the
        // right column top to bottom.
        const int col = cols - 1 - i / rows;
        const int row = i % rows;
        // Cells share 84% of the square, leaving 8% on each side.
        const double cw = size * 0.84 / cols, rh = size * 0.84 / rows;
        p.drawText(QRectF(-size * 0.42 + col * cw, -size * 0.42 + row * rh, cw, rh), Qt::AlignCenter, text.mid(i, 1));
    }
    p.restore();
}

void GuillocheBand(QPainter& p, const QRectF& r, QColor colour, int strands, double waves, double phase, double width)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    // The band runs along its longer side; the shorter side sets the amplitude.
    const bool horizontal = r.width() >= r.height();
    const double length = horizontal ? r.width() : r.height();
    const double amp = (horizontal ? r.height() : r.width()) / 2;
    for (int s = 0; s < strands; ++s) {
        QPainterPath path;
        // Strands are spread evenly over a full turn of phase, so 3 strands are offset by 0, 2π/3
        // and 4π/3.
        const double ph = phase + s * 2 * kPi / strands;
        // Two samples per pixel of length.
        const int steps = static_cast<int>(length * 2);
        for (int i = 0; i <= steps; ++i) {
            const double t = length * i / steps;
            const double a = 2 * kPi * waves * t / length + ph;
            // The base wave and its third harmonic have weights that add up to 1, so |v| never
            // exceeds amp and each strand stays inside the band.
            const double v = amp * (0.62 * std::sin(a) + 0.38 * std::sin(3 * a + ph * 0.5));
            const QPointF pt = horizontal ? QPointF(r.left() + t, r.center().y() + v)
                                          : QPointF(r.center().x() + v, r.top() + t);
            i == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        p.drawPath(path);
    }
    p.restore();
}

// The radius swings between r1 and r2 petals times per turn; each further curve is turned by a
// fraction of one petal.
void Rosette(QPainter& p, QPointF centre, double r1, double r2, int petals, QColor colour, double width, int curves)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    for (int c = 0; c < curves; ++c) {
        QPainterPath path;
        // With 4 curves of 6 petals each copy turns 15° more, filling the gaps between petals.
        const double shift = 2 * kPi * c / (curves * petals);
        // 721 samples, so the last point equals the first and closes the curve.
        for (int i = 0; i <= 720; ++i) {
            const double a = 2 * kPi * i / 720;
            const double rr = r1 + (r2 - r1) * (0.5 + 0.5 * std::cos(petals * a));
            const QPointF pt(centre.x() + rr * std::cos(a + shift), centre.y() + rr * std::sin(a + shift));
            i == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        p.drawPath(path);
    }
    p.restore();
}

void GuillocheBorder(QPainter& p, const QRectF& outer, double band, QColor colour, int strands, double waves)
{
    // The side bands stop band short of each end, leaving a square at each corner for the
    // rosettes.
    const QRectF top(outer.left() + band, outer.top(), outer.width() - 2 * band, band);
    const QRectF bottom(outer.left() + band, outer.bottom() - band, outer.width() - 2 * band, band);
    const QRectF left(outer.left(), outer.top() + band, band, outer.height() - 2 * band);
    const QRectF right(outer.right() - band, outer.top() + band, band, outer.height() - 2 * band);
    GuillocheBand(p, top, colour, strands, waves, 0);
    GuillocheBand(p, bottom, colour, strands, waves, 1.3);
    // The side bands' wave count is scaled by height/width so the waves keep the same length; a
    // 300×200 border with 12 waves gives the sides 8.
    GuillocheBand(p, left, colour, strands, waves * outer.height() / outer.width(), 0.7);
    GuillocheBand(p, right, colour, strands, waves * outer.height() / outer.width(), 2.1);
    for (QPointF c : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()}) {
        // Each rosette is moved band/2 inward from its corner, to the middle of the corner square.
        const QPointF centre(c.x() + (c.x() < outer.center().x() ? band / 2 : -band / 2),
                             c.y() + (c.y() < outer.center().y() ? band / 2 : -band / 2));
        Rosette(p, centre, band * 0.15, band * 0.5, 6, colour, 0.6, 4);
    }
}

namespace {

// Adds a closed heart of two curves to path, tipped at c.y + 0.35·s and dipping to c.y − 0.3·s
// between the lobes.
void Heart(QPainterPath& path, QPointF c, double s)
{
    path.moveTo(c.x(), c.y() + s * 0.35);
    path.cubicTo(c.x() - s * 0.9, c.y() - s * 0.2, c.x() - s * 0.35, c.y() - s * 0.75, c.x(), c.y() - s * 0.3);
    path.cubicTo(c.x() + s * 0.35, c.y() - s * 0.75, c.x() + s * 0.9, c.y() - s * 0.2, c.x(), c.y() + s * 0.35);
}

// Ten points alternating between r and 0.42·r, the first at the top; turn rotates the star in
// radians.
void Star(QPainterPath& path, QPointF c, double r, double turn = 0)
{
    for (int i = 0; i < 10; ++i) {
        const double rr = i % 2 ? r * 0.42 : r;
        const double a = -kPi / 2 + i * kPi / 5 + turn;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
}

}  // namespace

// Draws the chosen pattern clipped to r. Scattered patterns draw positions from a Random built
// from seed, and their count scales with area: hearts are one per 500 square units, so 100×50 gets
// 10.
void FillPattern(QPainter& p, const QRectF& r, Pattern pattern, QColor colour, std::uint32_t seed)
{
    Random rnd(seed);
    p.save();
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 0.8));
    p.setBrush(Qt::NoBrush);
    switch (pattern) {
    case Pattern::Waves:
        // Rows start 10 px above and end 10 px below, so the wavy lines reach the edges before the
        // clip trims them.
        for (double y = r.top() - 10; y < r.bottom() + 10; y += 9) {
            QPainterPath path;
            for (double x = r.left(); x <= r.right() + 2; x += 2) {
                const QPointF pt(x, y + 3 * std::sin((x + y * 1.7) / 14.0));
                x == r.left() ? path.moveTo(pt) : path.lineTo(pt);
            }
            p.drawPath(path);
        }
        break;
    case Pattern::Dots:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (double y = r.top(); y < r.bottom() + 8; y += 10)
            for (double x = r.left() + (static_cast<int>((y - r.top()) / 10) % 2) * 5; x < r.right() + 8; x += 10)
                p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        break;
    case Pattern::Stripes:
        p.setPen(QPen(colour, 3));
        // Lines start r.height() to the left so their slanted run still covers the left edge.
        for (double x = r.left() - r.height(); x < r.right(); x += 12)
            p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
        break;
    case Pattern::Hearts: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath path;
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 500); ++i)
            Heart(path, QPointF(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom())), rnd.Uniform(6, 15));
        p.drawPath(path);
        break;
    }
    case Pattern::Stars: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath path;
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 450); ++i)
            Star(path, QPointF(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom())), rnd.Uniform(2.5, 7),
                 rnd.Uniform(0, 1));
        p.drawPath(path);
        break;
    }
    case Pattern::Hexagons: {
        const double s = 9;
        // Rows are 1.5·s apart and columns √3·s apart, with odd rows shifted half a column, so
        // these pointed-top hexagons, with corners at 30° + k·60°, tile the area.
        for (int row = 0; r.top() + row * s * 1.5 < r.bottom() + s; ++row)
            for (int col = 0; r.left() + col * s * 1.732 < r.right() + s; ++col) {
                const QPointF c(r.left() + col * s * 1.732 + (row % 2) * s * 0.866, r.top() + row * s * 1.5);
                QPolygonF hex;
                for (int k = 0; k < 6; ++k) hex << QPointF(c.x() + s * std::cos(kPi / 6 + k * kPi / 3), c.y() + s * std::sin(kPi / 6 + k * kPi / 3));
                p.drawPolygon(hex);
            }
        break;
    }
    case Pattern::Bubbles:
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 400); ++i) {
            const double rad = rnd.Uniform(2, 11);
            p.drawEllipse(QPointF(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom())), rad, rad);
        }
        break;
    case Pattern::Checks:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (double y = r.top(); y < r.bottom(); y += 12)
            for (double x = r.left() + (static_cast<int>((y - r.top()) / 12) % 2) * 12; x < r.right(); x += 24)
                p.drawRect(QRectF(x, y, 12, 12));
        break;
    case Pattern::Rays: {
        // The centre lies 20 px below the rect; 18 wedges of 5° each, every other slice of the
        // half turn above it, reach 900 units out and are cut by the clip.
        const QPointF c(r.center().x(), r.bottom() + 20);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int i = 0; i < 36; i += 2) {
            QPolygonF tri;
            const double a1 = kPi + i * kPi / 36, a2 = kPi + (i + 1) * kPi / 36;
            tri << c << QPointF(c.x() + 900 * std::cos(a1), c.y() + 900 * std::sin(a1))
                << QPointF(c.x() + 900 * std::cos(a2), c.y() + 900 * std::sin(a2));
            p.drawPolygon(tri);
        }
        break;
    }
    case Pattern::Scales:
        for (double y = r.top(); y < r.bottom() + 10; y += 7)
            for (double x = r.left() + (static_cast<int>((y - r.top()) / 7) % 2) * 7; x < r.right() + 10; x += 14)
                p.drawArc(QRectF(x - 7, y - 7, 14, 14), 180 * 16, 180 * 16);
        break;
    case Pattern::Clouds:
        // Adding 2 gives even a small rect at least two clouds.
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 2500) + 2; ++i) {
            const QPointF c(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom()));
            const double s = rnd.Uniform(6, 12);
            // Three upper semicircles side by side over a straight base line.
            for (int k = 0; k < 3; ++k) p.drawArc(QRectF(c.x() + k * s - s, c.y() - s, 2 * s, 2 * s), 0, 180 * 16);
            p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + 3 * s, c.y()));
        }
        break;
    case Pattern::Grid:
        for (double x = r.left(); x < r.right(); x += 10) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        for (double y = r.top(); y < r.bottom(); y += 10) p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        break;
    case Pattern::Notes: {
        p.setFont(Font(Face::Symbol, 14));
        p.setPen(colour);
        const QString notes[] = {"♪", "♫", "♩", "♬"};
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 700); ++i)
            p.drawText(QPointF(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom() + 10)), notes[rnd.Next() % 4]);
        break;
    }
    case Pattern::Flowers:
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 900); ++i) {
            const QPointF c(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom()));
            const double s = rnd.Uniform(3, 7);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            for (int k = 0; k < 5; ++k) {
                const double a = k * 2 * kPi / 5;
                p.drawEllipse(QPointF(c.x() + s * std::cos(a), c.y() + s * std::sin(a)), s * 0.7, s * 0.7);
            }
        }
        break;
    case Pattern::Leaves:
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 700); ++i) {
            p.save();
            p.translate(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom()));
            p.rotate(rnd.Uniform(0, 360));
            const double s = rnd.Uniform(5, 10);
            QPainterPath leaf;
            leaf.moveTo(-s, 0);
            leaf.quadTo(0, -s * 0.6, s, 0);
            leaf.quadTo(0, s * 0.6, -s, 0);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPath(leaf);
            p.restore();
        }
        break;
    case Pattern::Bricks:
        for (double y = r.top(); y < r.bottom(); y += 10) {
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            for (double x = r.left() + (static_cast<int>((y - r.top()) / 10) % 2) * 11; x < r.right(); x += 22)
                p.drawLine(QPointF(x, y), QPointF(x, y + 10));
        }
        break;
    case Pattern::Diamonds:
        for (double x = r.left() - r.height(); x < r.right() + r.height(); x += 14) {
            p.drawLine(QPointF(x, r.top()), QPointF(x + r.height(), r.bottom()));
            p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
        }
        break;
    case Pattern::Zigzag:
        for (double y = r.top(); y < r.bottom() + 8; y += 10) {
            QPainterPath path;
            path.moveTo(r.left(), y);
            // Points alternate 3 px below and above the row, one every 8 px.
            for (double x = r.left(); x < r.right() + 8; x += 8) path.lineTo(x + 4, y + (static_cast<int>((x - r.left()) / 8) % 2 ? -3 : 3));
            p.drawPath(path);
        }
        break;
    case Pattern::Circuits:
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 600); ++i) {
            QPointF a(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom()));
            const double len = rnd.Uniform(10, 30);
            const QPointF b = rnd.Next() % 2 ? QPointF(a.x() + len, a.y()) : QPointF(a.x(), a.y() + len);
            const QPointF c = QPointF(b.x() + len / 2, b.y() + len / 2);
            p.drawPolyline(QPolygonF{a, b, c});
            p.drawEllipse(c, 1.8, 1.8);
        }
        break;
    case Pattern::Confetti:
        p.setPen(Qt::NoPen);
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 250); ++i) {
            QColor c = colour;
            // The hue moves 0 to 299 degrees and wraps mod 360; saturation, value and alpha stay
            // as given.
            c.setHsv((colour.hsvHue() + static_cast<int>(rnd.Next() % 300)) % 360, colour.hsvSaturation(), colour.value(), colour.alpha());
            p.setBrush(c);
            p.save();
            p.translate(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom()));
            p.rotate(rnd.Uniform(0, 180));
            p.drawRect(QRectF(-3, -1.2, 6, 2.4));
            p.restore();
        }
        break;
    }
    p.restore();
}

// Rotates about the centre of r, so the glyph stays centred at any angle.
void Watermark(QPainter& p, const QString& glyph, const QRectF& r, QFont font, QColor colour, double rotation)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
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
    // The glyph's outline is measured at the origin, scaled so its longer side equals size, and
    // centred on centre; a glyph with no outline draws nothing.
    path.addText(0, 0, font, glyph);
    const QRectF b = path.boundingRect();
    if (b.isEmpty()) return;
    const double scale = size / std::max(b.width(), b.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-b.center());
    QLinearGradient g(0, b.top(), 0, b.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // Dividing by scale keeps the outline 1.5 px on screen; at scale 2 the pen is 0.75 path units.
    p.setPen(QPen(outline, 1.5 / scale));
    p.setBrush(g);
    p.drawPath(path);
    p.restore();
}

void Laurel(QPainter& p, QPointF centre, double radius, QColor colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int side : {-1, 1}) {
        for (int i = 0; i < 9; ++i) {
            // π/2 is straight down in y-down coordinates; each side's leaves move away from it in
            // steps of 0.27 rad from 0.35, ending at 2.51 rad.
            const double a = kPi / 2 + side * (0.35 + i * 0.27);
            const QPointF pt(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
            p.save();
            p.translate(pt);
            p.rotate(a * 180 / kPi + (side > 0 ? 60 : 120));
            p.drawEllipse(QRectF(-radius * 0.16, -radius * 0.06, radius * 0.32, radius * 0.12));
            p.restore();
        }
    }
    p.setPen(QPen(colour, 1.2));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt's arc angles run anticlockwise from three o'clock, so -90° is the bottom; each stem
    // starts 20° beside it and sweeps 140° up its side.
    p.drawArc(arc, static_cast<int>((-90 + 20) * 16), static_cast<int>(140 * 16));
    p.drawArc(arc, static_cast<int>((-90 - 20) * 16), static_cast<int>(-140 * 16));
    p.restore();
}

QColor Mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace kit
