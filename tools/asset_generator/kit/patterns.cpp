/*
 * Fills a rectangle with one of twenty ground patterns in a single colour. FillPattern saves the
 * painter, clips to the rectangle and sets a 0.8-px unfilled pen as the default; each case then
 * changes pen or brush as it needs, and the closing restore puts every setting back, so the
 * caller's painter state survives. Scattered patterns take positions and sizes from a Random
 * seeded with the caller's seed, so a given seed always gives the same picture, and their count
 * grows with the area. Heart and Star only append outlines to a path that the caller fills in one
 * draw.
 */
#include "kit/patterns.h"

#include "kit/random.h"
#include "kit/text.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kit {

namespace {

constexpr double kPi = std::numbers::pi;

// Appends a heart about 1.8·s wide as a new subpath: it starts at the bottom tip, 0.35·s below c,
// and two mirrored cubics bulge out to ±0.9·s and meet at the cleft 0.3·s above c.
void Heart(QPainterPath& path, QPointF c, double s)
{
    path.moveTo(c.x(), c.y() + s * 0.35);
    path.cubicTo(c.x() - s * 0.9, c.y() - s * 0.2, c.x() - s * 0.35, c.y() - s * 0.75, c.x(), c.y() - s * 0.3);
    path.cubicTo(c.x() + s * 0.35, c.y() - s * 0.75, c.x() + s * 0.9, c.y() - s * 0.2, c.x(), c.y() + s * 0.35);
}

// Appends a ten-point star: even points lie on radius r and odd ones on 0.42·r, π/5 apart,
// starting straight up (−π/2) and turned by `turn` radians.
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

void FillPattern(QPainter& p, const QRectF& r, Pattern pattern, QColor colour, std::uint32_t seed)
{
    // One generator per call, so adding or removing a draw in any case changes the layout that an
    // existing seed produces.
    Random rnd(seed);
    p.save();
    // Shapes are scattered up to the edges or started outside the rectangle; the clip trims
    // whatever runs past r.
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 0.8));
    p.setBrush(Qt::NoBrush);
    switch (pattern) {
    case Pattern::Waves:
        // Rows every 9 px, from 10 px above the top to 10 px below the bottom so the 3-px swing
        // leaves no bare strip; each row is sampled every 2 px, the period is 14·2π ≈ 88 px, and
        // the y·1.7 term shifts the phase from row to row so crests do not line up.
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
        // A staggered dot grid: rows 10 px apart, with the row index (y − top)/10 shifting odd
        // rows by 5 px; the +8 lets dots centred just past the edge show their clipped halves.
        for (double y = r.top(); y < r.bottom() + 8; y += 10)
            for (double x = r.left() + (static_cast<int>((y - r.top()) / 10) % 2) * 5; x < r.right() + 8; x += 10)
                p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        break;
    case Pattern::Stripes:
        p.setPen(QPen(colour, 3));
        for (double x = r.left() - r.height(); x < r.right(); x += 12)
            p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
        break;
    case Pattern::Hearts: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath path;
        // One heart per 500 px² of area, e.g. a 100×50 rectangle gets 10; an area under 500 px²
        // gets none.
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 500); ++i)
            Heart(path, QPointF(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom())),
                  rnd.Uniform(6, 15));
        p.drawPath(path);
        break;
    }
    case Pattern::Stars: {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        QPainterPath path;
        // One star per 450 px², radius 2.5–7 px, with a turn of 0–1 radian so the stars do not all
        // point the same way.
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 450); ++i)
            Star(path, QPointF(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom())), rnd.Uniform(2.5, 7),
                 rnd.Uniform(0, 1));
        p.drawPath(path);
        break;
    }
    case Pattern::Hexagons: {
        // Hexagons of circumradius 9 with vertices at 30° + k·60°, so one vertex points straight
        // up and one down; centres are √3·s (1.732·s) apart in a row and 1.5·s between rows, and
        // odd rows shift by half a cell (0.866·s) so the cells tile.
        const double s = 9;
        for (int row = 0; r.top() + row * s * 1.5 < r.bottom() + s; ++row)
            for (int col = 0; r.left() + col * s * 1.732 < r.right() + s; ++col) {
                const QPointF c(r.left() + col * s * 1.732 + (row % 2) * s * 0.866, r.top() + row * s * 1.5);
                QPolygonF hex;
                for (int k = 0; k < 6; ++k)
                    hex << QPointF(c.x() + s * std::cos(kPi / 6 + k * kPi / 3),
                                   c.y() + s * std::sin(kPi / 6 + k * kPi / 3));
                p.drawPolygon(hex);
            }
        break;
    }
    case Pattern::Bubbles:
        // Outlined circles of radius 2–11 px, one per 400 px², drawn with the default unfilled
        // pen.
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 400); ++i) {
            const double rad = rnd.Uniform(2, 11);
            p.drawEllipse(QPointF(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom())), rad, rad);
        }
        break;
    case Pattern::Checks:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // A checkerboard of 12-px squares: each row fills every other square, and alternate rows
        // start 12 px later.
        for (double y = r.top(); y < r.bottom(); y += 12)
            for (double x = r.left() + (static_cast<int>((y - r.top()) / 12) % 2) * 12; x < r.right(); x += 24)
                p.drawRect(QRectF(x, y, 12, 12));
        break;
    case Pattern::Rays: {
        // The rays fan out from a point 20 px below the middle of the bottom edge; angles between
        // π and 2π point up on screen, and with i stepping by 2 only every other 5° wedge is
        // filled, giving 18 wedges, each 900 px long.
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
        // Fish scales: the arc starts at 180·16 and spans 180·16 in Qt's sixteenths of a degree,
        // the lower half of each 14-px circle; rows are 7 px apart and alternate rows shift by 7
        // px so each scale sits between two above it.
        for (double y = r.top(); y < r.bottom() + 10; y += 7)
            for (double x = r.left() + (static_cast<int>((y - r.top()) / 7) % 2) * 7; x < r.right() + 10; x += 14)
                p.drawArc(QRectF(x - 7, y - 7, 14, 14), 180 * 16, 180 * 16);
        break;
    case Pattern::Clouds:
        // One cloud per 2500 px² plus two, so even a small rectangle gets two; each cloud is three
        // upper half-circles of radius s centred s apart, over a base line from c.x − s to c.x +
        // 3s that closes them.
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 2500) + 2; ++i) {
            const QPointF c(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom()));
            const double s = rnd.Uniform(6, 12);
            for (int k = 0; k < 3; ++k) p.drawArc(QRectF(c.x() + k * s - s, c.y() - s, 2 * s, 2 * s), 0, 180 * 16);
            p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + 3 * s, c.y()));
        }
        break;
    case Pattern::Grid:
        for (double x = r.left(); x < r.right(); x += 10) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        for (double y = r.top(); y < r.bottom(); y += 10) p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        break;
    case Pattern::Notes: {
        // Baselines may fall up to 10 px below the bottom, so notes whose tops reach into the
        // rectangle still show; Next() % 4 picks one of the four glyphs.
        p.setFont(Font(Face::Symbol, 14));
        p.setPen(colour);
        const QString notes[] = {"♪", "♫", "♩", "♬"};
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 700); ++i)
            p.drawText(QPointF(rnd.Uniform(r.left(), r.right()), rnd.Uniform(r.top(), r.bottom() + 10)),
                       notes[rnd.Next() % 4]);
        break;
    }
    case Pattern::Flowers:
        // Five discs of radius 0.7·s at distance s from the centre, 72° apart, one flower per 900
        // px².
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
            // Each leaf has its own save and restore, so its random translate and rotate apply to
            // it alone; the leaf is two quadratic curves between (−s, 0) and (s, 0) with control
            // points 0.6·s above and below.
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
        // Courses 10 px high with a full-width line on each; vertical joints are 22 px apart and
        // alternate courses shift them by 11 px, half a brick.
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
            // Each 8-px step adds a point 4 px further on, alternately 3 px below and 3 px above
            // the row, so the first segment runs from the left end down to (left + 4, y + 3).
            for (double x = r.left(); x < r.right() + 8; x += 8)
                path.lineTo(x + 4, y + (static_cast<int>((x - r.left()) / 8) % 2 ? -3 : 3));
            p.drawPath(path);
        }
        break;
    case Pattern::Circuits:
        for (int i = 0; i < static_cast<int>(r.width() * r.height() / 600); ++i) {
            // A trace of 10–30 px going right or down, chosen by the low bit of Next(), then a 45°
            // step of len/2 in each axis to a pad drawn as a small circle.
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
            // Each piece keeps the base colour's saturation, value and alpha and turns its hue by
            // 0–299 degrees, wrapped at 360, e.g. hue 200 plus 250 gives 90; each 6×2.4 rectangle
            // is rotated about its own centre.
            QColor c = colour;
            c.setHsv((colour.hsvHue() + static_cast<int>(rnd.Next() % 300)) % 360, colour.hsvSaturation(),
                     colour.value(), colour.alpha());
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

}  // namespace kit
