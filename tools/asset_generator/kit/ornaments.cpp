/*
 * Draws the ornaments cards are built from: photo placeholders, round and square seals, guilloche
 * bands and borders, rosettes and laurel wreaths. Every function except GuillocheBorder wraps its
 * drawing in save and restore. GuillocheBorder only composes GuillocheBand and Rosette, so calls
 * can be chained in any order without leaking pen, brush or transforms. Nothing here is random;
 * each shape follows from its arguments alone. The seals size their lettering through the text
 * kit's Font.
 */
#include "kit/ornaments.h"

#include "kit/text.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

void PhotoPlaceholder(QPainter& p, const QRect& box, int ring, QColor ringColour)
{
    p.save();
    // The ring is filled without antialiasing so its edges land on whole pixels. The ground then
    // covers all of it except the `ring`-wide margin.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(box.adjusted(-ring, -ring, ring, ring), ringColour);
    const QColor ground(0xb4, 0xb4, 0xb4);
    const QColor figure(0xc6, 0xc6, 0xc6);
    p.fillRect(box, ground);
    // The clip keeps the shoulders inside the box, since they start 2 px below its bottom edge.
    p.setClipRect(box);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    const double cx = box.left() + box.width() / 2.0;
    const double w = box.width(), h = box.height();
    // The head is an ellipse 0.38 of the way down, with radii of 19% of the width and 18% of the
    // height.
    p.drawEllipse(QPointF(cx, box.top() + h * 0.38), w * 0.19, h * 0.18);
    QPainterPath shoulders;
    // The shoulders rise from both lower corners to a neck at 60% of the height, along two cubic
    // curves mirrored about the centre line.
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
    // Everything below is drawn in the seal's own frame, with the origin at its centre and turned
    // by rotationDegrees.
    p.rotate(rotationDegrees);
    QColor ink = colour;
    // Alpha 205 lets the paper show faintly through the ink.
    ink.setAlpha(205);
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
        // The arc text takes 26° per character, up to 250° in total, centred on the top. For
        // example, 7 characters span 182°, with the first centred at −168°.
        const double span = std::min(250.0, 26.0 * n);
        for (int i = 0; i < n; ++i) {
            const double a = -90 - span / 2 + span * (i + 0.5) / n;
            p.save();
            // Rotating by a + 90 turns the slot's local up towards its arc point. The character
            // box at y −0.8 r then lands on the arc with its foot towards the centre.
            p.rotate(a + 90);
            p.drawText(QRectF(-radius * 0.2, -radius * 0.8, radius * 0.4, radius * 0.34), Qt::AlignCenter,
                       arcText.mid(i, 1));
            p.restore();
        }
    }
    if (!middle.isEmpty()) {
        // A star sign is drawn as a path rather than as text. Its ten points alternate between 0.3
        // r and 0.4 of that, nudged down by 0.05 r.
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
        // The bottom text sits in a band from 0.32 r to 0.62 r below the centre, 1.4 r wide.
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
    // Up to two characters stack in one column; more characters use two columns of ceil(n / 2)
    // rows. For example, with four characters, i = 0 and 1 fill the right column top to bottom,
    // and 2 and 3 fill the left.
    const int cols = n <= 2 ? 1 : 2;
    const int rows = (n + cols - 1) / cols;
    // The glyph size divides 80% of the seal by the larger of rows and columns. With empty text,
    // max keeps the divisor at 1 and the loop draws nothing.
    QFont f = Font(Face::Kai, size * 0.8 / std::max(rows, cols), true);
    p.setFont(f);
    p.setPen(QColor(255, 250, 240));
    // Seal text reads top to bottom, right column first.
    for (int i = 0; i < n; ++i) {
        const int col = cols - 1 - i / rows;
        const int row = i % rows;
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
    // The orientation follows the longer side. Strands wave across the shorter side with an
    // amplitude of half its length.
    const bool horizontal = r.width() >= r.height();
    const double length = horizontal ? r.width() : r.height();
    const double amp = (horizontal ? r.height() : r.width()) / 2;
    for (int s = 0; s < strands; ++s) {
        QPainterPath path;
        // Strands are evenly phase-shifted by 2π / strands.
        const double ph = phase + s * 2 * kPi / strands;
        // There are two samples per pixel of length.
        const int steps = static_cast<int>(length * 2);
        for (int i = 0; i <= steps; ++i) {
            const double t = length * i / steps;
            const double a = 2 * kPi * waves * t / length + ph;
            // The weights 0.62 and 0.38 sum to 1, so |v| ≤ amp and every strand stays within the
            // band.
            const double v = amp * (0.62 * std::sin(a) + 0.38 * std::sin(3 * a + ph * 0.5));
            const QPointF pt = horizontal ? QPointF(r.left() + t, r.center().y() + v)
                                          : QPointF(r.center().x() + v, r.top() + t);
            i == 0 ? path.moveTo(pt) : path.lineTo(pt);
        }
        p.drawPath(path);
    }
    p.restore();
}

void Rosette(QPainter& p, QPointF centre, double r1, double r2, int petals, QColor colour, double width, int curves)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    for (int c = 0; c < curves; ++c) {
        QPainterPath path;
        // Each copy is turned by 1/curves of one petal's angle. For example, 8 petals and 6 curves
        // give a turn of 7.5° between copies.
        const double shift = 2 * kPi * c / (curves * petals);
        for (int i = 0; i <= 720; ++i) {
            const double a = 2 * kPi * i / 720;
            // The radius swings between r1 and r2 `petals` times per turn. It is sampled in 720
            // steps, plus one more point that closes the curve.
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
    // Each band stops `band` short of the corners, leaving four band-sized squares for the corner
    // rosettes.
    const QRectF top(outer.left() + band, outer.top(), outer.width() - 2 * band, band);
    const QRectF bottom(outer.left() + band, outer.bottom() - band, outer.width() - 2 * band, band);
    const QRectF left(outer.left(), outer.top() + band, band, outer.height() - 2 * band);
    const QRectF right(outer.right() - band, outer.top() + band, band, outer.height() - 2 * band);
    GuillocheBand(p, top, colour, strands, waves, 0);
    GuillocheBand(p, bottom, colour, strands, waves, 1.3);
    // The side bands scale waves by height / width, so their waves are spaced roughly like those
    // on the top and bottom. The four distinct phases keep the edges from matching.
    GuillocheBand(p, left, colour, strands, waves * outer.height() / outer.width(), 0.7);
    GuillocheBand(p, right, colour, strands, waves * outer.height() / outer.width(), 2.1);
    for (QPointF c : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()}) {
        // Each rosette is centred in its corner square, half a band in from the outer corner on
        // both axes.
        const QPointF centre(c.x() + (c.x() < outer.center().x() ? band / 2 : -band / 2),
                             c.y() + (c.y() < outer.center().y() ? band / 2 : -band / 2));
        Rosette(p, centre, band * 0.15, band * 0.5, 6, colour, 0.6, 4);
    }
}

void Laurel(QPainter& p, QPointF centre, double radius, QColor colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int side : {-1, 1}) {
        for (int i = 0; i < 9; ++i) {
            // Angle π/2 points straight down. Each side places 9 leaves from 0.35 to 2.51 rad away
            // from it, so the wreath runs up both sides. That leaves a 40° gap at the bottom and a
            // wider gap of about 72° at the top.
            const double a = kPi / 2 + side * (0.35 + i * 0.27);
            const QPointF pt(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
            p.save();
            p.translate(pt);
            // Each leaf ellipse is turned 60° or 120° from its radius, mirrored between the two
            // sides.
            p.rotate(a * 180 / kPi + (side > 0 ? 60 : 120));
            p.drawEllipse(QRectF(-radius * 0.16, -radius * 0.06, radius * 0.32, radius * 0.12));
            p.restore();
        }
    }
    p.setPen(QPen(colour, 1.2));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // drawArc takes sixteenths of a degree, counted counter-clockwise. One stem runs 140° up the
    // right side from −70°, the other 140° up the left from −110°. This leaves 40° gaps at the
    // bottom and the top.
    p.drawArc(arc, static_cast<int>((-90 + 20) * 16), static_cast<int>(140 * 16));
    p.drawArc(arc, static_cast<int>((-90 - 20) * 16), static_cast<int>(-140 * 16));
    p.restore();
}

}  // namespace kit
