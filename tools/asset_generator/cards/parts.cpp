/*
 * Implements the drawing helpers the card designs share, all working in card pixels. Helpers that
 * change pen, brush or render hints wrap that in save and restore, so callers keep their own
 * painter state. LabelEnd is the common spacing rule. LabelledBlank, Sentence and DateAndNumber
 * all place their labels through it, so changing it moves every label on every design.
 */
#include "cards/parts.h"

#include "kit/colour.h"
#include "kit/ornaments.h"
#include "kit/random.h"
#include "kit/text.h"
#include "template_catalogue.h"

#include <QFontMetricsF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

using kit::Face;

QColor Alpha(QColor c, int a)
{
    // The colour is taken by value, so only the local copy changes.
    c.setAlpha(a);
    return c;
}

QString CategoryOf(const CertificateTemplate& t)
{
    // The category is used directly as a catalogue index, so it must be a valid index there.
    return Q(TemplateCatalogue[static_cast<std::size_t>(t.category)].name);
}

// Returns true when the first UTF-16 unit is at or above U+4E00, where the CJK Unified Ideographs
// block begins. An empty string is never wide.
bool IsWideGlyph(const QString& s) { return !s.isEmpty() && s[0].unicode() >= 0x4e00; }

void PaperGround(QPainter& p, const Card& c, QColor paper)
{
    p.fillRect(QRect(0, 0, c.w, c.h), paper);
    // The fibres are seeded from the card, so the same seed always yields the same fibres.
    kit::Random rnd(c.seed * 7 + 1);
    // A faint fibre texture.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // There is one fibre per 160 square pixels, e.g. 1000 on a 500 × 320 card. Each fibre is 2–7
    // px long at an angle in [0, π), drawn in the paper colour halfway to black at alpha 10.
    for (int i = 0; i < c.w * c.h / 160; ++i) {
        const QPointF a(rnd.Uniform(0, c.w), rnd.Uniform(0, c.h));
        const double ang = rnd.Uniform(0, kPi);
        const double len = rnd.Uniform(2, 7);
        p.setPen(QPen(Alpha(kit::Mix(paper, Qt::black, 0.5), 10), 0.6));
        p.drawLine(a, a + QPointF(len * std::cos(ang), len * std::sin(ang)));
    }
    p.restore();
}

void EmblemGlyph(QPainter& p, const QString& glyph, QPointF centre, double size, QColor top, QColor bottom,
                 QColor outline)
{
    // Wide glyphs get the brush face; everything else gets the symbol face.
    kit::Emblem(p, glyph, centre, size, IsWideGlyph(glyph) ? Face::Kai : Face::Symbol, top, bottom, outline);
}

void Medallion(QPainter& p, QPointF centre, double r, QColor fill, QColor ring, const QString& glyph,
               QColor glyphColour, std::uint32_t seed)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre is shifted up and left by 0.3 r, with a radius of 1.4 r. The highlight
    // therefore falls on the upper left and fades to the plain fill at the far edge.
    QRadialGradient g(centre - QPointF(r * 0.3, r * 0.3), r * 1.4);
    g.setColorAt(0, kit::Mix(fill, Qt::white, 0.35));
    g.setColorAt(1, fill);
    p.setPen(QPen(ring, 2));
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(Alpha(ring, 160), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r - 4, r - 4);
    // The seed chooses between 8 and 12 petals (8 + seed % 5), so medallions vary between cards.
    kit::Rosette(p, centre, r * 0.55, r * 0.92, 8 + static_cast<int>(seed % 5), Alpha(ring, 60), 0.5, 6);
    p.restore();
    // The glyph is drawn after the restore, at 1.1 r, over the rosette.
    EmblemGlyph(p, glyph, centre, r * 1.1, glyphColour, kit::Mix(glyphColour, fill, 0.25), Alpha(Qt::black, 60));
}

void Corners(QPainter& p, const QRect& box, int gap, int len, QColor colour)
{
    p.save();
    p.setPen(QPen(colour, 1.5));
    // Each corner of the grown box gets two strokes of `len` pixels running inwards along its
    // edges. sx and sy choose the right or bottom edge and flip the stroke direction to match.
    const QRect r = box.adjusted(-gap, -gap, gap, gap);
    for (int sx : {0, 1})
        for (int sy : {0, 1}) {
            const int x = sx ? r.right() : r.left();
            const int y = sy ? r.bottom() : r.top();
            const int dx = sx ? -len : len, dy = sy ? -len : len;
            p.drawLine(x, y, x + dx, y);
            p.drawLine(x, y, x, y + dy);
        }
    p.restore();
}

// A label whose last character is wide ends 2 px before the field; any other label ends 7 px
// before it.
int LabelEnd(const QString& label, QPoint field) { return field.x() - (kit::IsWide(label.back()) ? 2 : 7); }

void LabelledBlank(QPainter& p, const QString& label, QPoint at, int blankEnd, const QFont& font, QColor ink,
                   QColor rule, bool underline)
{
    kit::LabelBefore(p, label, LabelEnd(label, at), at.y(), font, ink);
    // blankEnd is an absolute x coordinate, not a width.
    if (underline) kit::Underline(p, at.x(), blankEnd, at.y(), rule);
}

int Sentence(QPainter& p, const QString& opening, QPoint blank, int blankWidth, const QString& rest, int left,
             int right, int step, int maxLines, const QFont& font, QColor ink, QColor rule)
{
    kit::LabelBefore(p, opening, LabelEnd(opening, blank), blank.y(), font, ink);
    kit::Underline(p, blank.x(), blank.x() + blankWidth, blank.y(), rule);
    // The rest of the sentence starts 4 px after the blank, and FlowText's result is returned
    // unchanged.
    return kit::FlowText(p, rest, blank.x() + blankWidth + 4, left, right, blank.y(), step, font, ink, maxLines);
}

void DateAndNumber(QPainter& p, const Card& c, const QString& dateLabel, const QString& numberLabel, const QFont& font,
                   QColor ink, QColor rule)
{
    if (c.at.year) {
        kit::LabelBefore(p, dateLabel, LabelEnd(dateLabel, *c.at.year), c.at.year->y(), font, ink);
        // The date line ends 16 px past the day blank, or past the month blank when there is no
        // day. When day is absent, month must be set. The end is then clamped to 4 px inside the
        // card's width.
        const int end = (c.at.day ? c.at.day->x() : c.at.month->x()) + 16;
        // The date line is left out when the number sits within 18 px of the year's baseline, that
        // is, on the same row.
        if (!c.at.number || std::abs(c.at.number->y() - c.at.year->y()) >= 18)
            kit::Underline(p, c.at.year->x(), std::min(end, c.w - 4), c.at.year->y(), rule, true);
    }
    // The number's blank is 46 px wide.
    if (c.at.number) LabelledBlank(p, numberLabel, *c.at.number, c.at.number->x() + 46, font, ink, rule);
}

void IssuerWithSeal(QPainter& p, const Card& c, QPointF issuerCentre, double width, QColor ink, double sealRadius,
                    QColor sealColour)
{
    const QString issuer = Q(c.row.issuer);
    const double sealReach = 1.75 * sealRadius;  // from the name's end to the seal's far side
    QFont font = kit::Font(Face::Ming, 13, true);
    // The font shrinks 1 px at a time from 13 until the name fits the width left after the seal's
    // reach. It stops at 6 px even if the name still does not fit. For example, radius 20 and
    // width 200 leave 200 − 35 = 165 px for the name.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(issuer) > width - sealReach)
        font.setPixelSize(font.pixelSize() - 1);
    const double nameWidth = QFontMetricsF(font).horizontalAdvance(issuer);
    // The name plus the seal's reach is centred on issuerCentre.x.
    const double left = issuerCentre.x() - (nameWidth + sealReach) / 2;
    kit::CentredText(p, "颁发单位", QRectF(left, issuerCentre.y() - 22, nameWidth, 14), kit::Font(Face::Ming, 10),
                     Alpha(ink, 200));
    kit::CentredText(p, issuer, QRectF(left, issuerCentre.y() - 8, nameWidth, 18), font, ink);
    // The seal's centre sits 0.75 r past the name's end, so its ring runs from 0.25 r inside the
    // name to 1.75 r beyond it, matching sealReach. The arc carries the first 10 characters of the
    // issuer. The tilt ranges from −15° to 14°, depending on the seed.
    kit::Seal(p, QPointF(left + nameWidth + 0.75 * sealRadius, issuerCentre.y() - 6), sealRadius, sealColour,
              issuer.left(10), "★", "专用章", -15 + static_cast<double>(c.seed % 30));
}
