/*
 * Draws the diploma backgrounds, varying each by its template index. The index's parity picks the
 * frame (a guilloche border or OrnamentFrame) and the right-hand pattern. Its remainder by three
 * picks the crest (shield, medallion or open book), the title face and the seal, and its remainder
 * by six picks the signature. The left column holds crest, issuer, title, subtitle, seal and
 * signature; the right holds the blanks, photo, sentence and date. Frames use the shown height vh,
 * so they close within the shown rows.
 */
#include "cards/designs.h"

#include "cards/parts.h"
#include "kit/colour.h"
#include "kit/ornaments.h"
#include "kit/patterns.h"
#include "kit/text.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using kit::Face;

namespace {

// A flat-topped shield with straight sides down to the centre line, then two quadratic curves
// meeting at a point h/2 below the centre. A horizontal gradient lightens the left and darkens the
// right, and a thin bar crosses at h/6 above the centre.
void Shield(QPainter& p, QPointF centre, double w, double h, QColor fill, QColor edge)
{
    QPainterPath s;
    s.moveTo(centre.x() - w / 2, centre.y() - h / 2);
    s.lineTo(centre.x() + w / 2, centre.y() - h / 2);
    s.lineTo(centre.x() + w / 2, centre.y());
    s.quadTo(centre.x() + w / 2, centre.y() + h * 0.38, centre.x(), centre.y() + h / 2);
    s.quadTo(centre.x() - w / 2, centre.y() + h * 0.38, centre.x() - w / 2, centre.y());
    s.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(centre.x() - w / 2, 0, centre.x() + w / 2, 0);
    g.setColorAt(0, kit::Mix(fill, Qt::white, 0.2));
    g.setColorAt(1, kit::Mix(fill, Qt::black, 0.2));
    p.setPen(QPen(edge, 2));
    p.setBrush(g);
    p.drawPath(s);
    p.setPen(QPen(Alpha(edge, 160), 1));
    p.drawLine(QPointF(centre.x() - w / 2, centre.y() - h / 6), QPointF(centre.x() + w / 2, centre.y() - h / 6));
    p.restore();
}

void RibbonSeal(QPainter& p, QPointF centre, double r, QColor colour, const QString& text)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kit::Mix(colour, Qt::black, 0.15));
    // Two ribbon tails, mirrored by side, are drawn first so the star covers their tops.
    for (int side : {-1, 1}) {
        QPolygonF tail;
        tail << centre + QPointF(side * r * 0.3, 0) << centre + QPointF(side * r * 0.85, r * 1.5)
             << centre + QPointF(side * r * 0.55, r * 1.3) << centre + QPointF(side * r * 0.35, r * 1.6)
             << centre + QPointF(side * r * 0.05, r * 0.2);
        p.drawPolygon(tail);
    }
    QPainterPath star;
    // 48 points alternating between r and 0.88 r, 7.5° apart, make a 24-pointed edge.
    for (int i = 0; i < 48; ++i) {
        const double rr = i % 2 ? r * 0.88 : r;
        const double a = i * kPi / 24;
        const QPointF pt(centre.x() + rr * std::cos(a), centre.y() + rr * std::sin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    // The gradient's centre sits up and to the left of the seal's centre, giving a highlight.
    QRadialGradient g(centre - QPointF(r * 0.3, r * 0.3), r * 1.3);
    g.setColorAt(0, kit::Mix(colour, Qt::white, 0.35));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawPath(star);
    p.setPen(QPen(Alpha(Qt::white, 170), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r * 0.7, r * 0.7);
    p.restore();
    // The label box is 1.2 r by 0.6 r with a font of 0.42 r; for r 24 that is 28.8 by 14.4 px with
    // size 10.08.
    kit::CentredText(p, text, QRectF(centre.x() - r * 0.6, centre.y() - r * 0.3, r * 1.2, r * 0.6),
                     kit::Font(Face::Serif, r * 0.42, true), QColor(255, 248, 230));
}

void OpenBook(QPainter& p, QPointF centre, double w, QColor cover, QColor pages)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int side : {-1, 1}) {
        QPainterPath leaf;
        leaf.moveTo(centre);
        leaf.cubicTo(centre + QPointF(side * w * 0.2, -w * 0.12), centre + QPointF(side * w * 0.4, -w * 0.12),
                     centre + QPointF(side * w * 0.5, -w * 0.04));
        leaf.lineTo(centre + QPointF(side * w * 0.5, w * 0.3));
        leaf.cubicTo(centre + QPointF(side * w * 0.4, w * 0.22), centre + QPointF(side * w * 0.2, w * 0.22),
                     centre + QPointF(0, w * 0.34));
        leaf.closeSubpath();
        p.setPen(QPen(cover, 2));
        p.setBrush(pages);
        p.drawPath(leaf);
        p.setPen(QPen(Alpha(cover, 120), 0.7));
        for (int k = 1; k <= 4; ++k) {
            // Each leaf gets four page lines. With w 80 they fall 3.2, 8, 12.8 and 17.6 px below
            // the spine point, each rising 1.6 px toward its outer end.
            const double y = centre.y() - w * 0.02 + k * w * 0.06;
            p.drawLine(QPointF(centre.x() + side * w * 0.08, y), QPointF(centre.x() + side * w * 0.42, y - w * 0.02));
        }
    }
    p.restore();
}

// Corner ornaments and a double rule: the other diploma frame.
void OrnamentFrame(QPainter& p, const Card& c, QColor colour)
{
    // Draws a heavy 3 px rule and two thin ones, inset 6.5, 11.5 and 15.5 px and sized by the
    // shown height vh.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3));
    p.drawRect(QRectF(6.5, 6.5, c.w - 13, c.vh - 13));
    p.setPen(QPen(colour, 0.8));
    p.drawRect(QRectF(11.5, 11.5, c.w - 23, c.vh - 23));
    p.drawRect(QRectF(15.5, 15.5, c.w - 31, c.vh - 31));
    p.restore();
    for (QPointF corner :
         {QPointF(16, 16), QPointF(c.w - 16, 16), QPointF(16, c.vh - 16), QPointF(c.w - 16, c.vh - 16)})
        kit::Rosette(p, corner, 3, 12, 5, colour, 0.7, 3);
    // Guilloche bands sit on the top and bottom edges, 60 px in from either side.
    kit::GuillocheBand(p, QRectF(60, 8, c.w - 120, 6), Alpha(colour, 160), 2, 30, 0);
    kit::GuillocheBand(p, QRectF(60, c.vh - 14, c.w - 120, 6), Alpha(colour, 160), 2, 30, 1);
}

}  // namespace

void design::Degree(QPainter& p, const Card& c)
{
    // Each degree picks its own frame, crest, seal and title face.
    const int i = c.t.index;
    // The paper takes 2, 3 or 4 percent of the primary colour by index mod 3, so neighbouring
    // degrees differ slightly.
    const QColor paper = kit::Mix(QColor(0xfb, 0xf6, 0xe6), c.primary, 0.02 + 0.01 * (i % 3));
    PaperGround(p, c, paper);
    const QColor frame = kit::Mix(c.primary, Qt::white, 0.1);
    // For example, index 5 is odd, so it gets OrnamentFrame and the diamond pattern. Since 5 mod 3
    // is 2, it also gets the open book, the Sans title and the gold ribbon seal, and it uses
    // signature 5.
    if (i % 2 == 0) {
        kit::GuillocheBorder(p, QRectF(2, 2, c.w - 4, c.vh - 4), 10, kit::Mix(c.accent, c.primary, 0.45), 6,
                             30 + i * 4);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(frame, 1.6));
        p.drawRect(QRectF(13.5, 13.5, c.w - 27, c.vh - 27));
        p.setPen(QPen(frame, 0.6));
        p.drawRect(QRectF(16.5, 16.5, c.w - 33, c.vh - 33));
        p.restore();
    } else {
        OrnamentFrame(p, c, frame);
    }
    kit::Rosette(p, QPointF(130, 150), 30, 115, 10 + i, Alpha(c.accent, 70), 0.45, 14);
    // The pattern covers the right column inside the frame at alpha 10.
    kit::FillPattern(p, QRectF(240, 18, c.w - 258, c.vh - 36), i % 2 ? kit::Pattern::Diamonds : kit::Pattern::Waves,
                     Alpha(c.primary, 10), c.seed);

    // Crest, title and motto on the left.
    const double cx = 128;
    const QColor gold = kit::Mix(c.accent, c.primary, 0.3);
    switch (i % 3) {
    case 0:
        kit::Laurel(p, QPointF(cx, 72), 42, kit::Mix(c.accent, c.primary, 0.5));
        Shield(p, QPointF(cx, 70), 50, 62, c.primary, gold);
        EmblemGlyph(p, Q(c.row.motif), QPointF(cx, 74), 26, QColor(255, 250, 235), kit::Mix(c.accent, Qt::white, 0.4),
                    Alpha(Qt::black, 80));
        break;
    case 1:
        kit::Laurel(p, QPointF(cx, 70), 44, kit::Mix(c.accent, c.primary, 0.5));
        Medallion(p, QPointF(cx, 66), 30, c.primary, gold, Q(c.row.motif), QColor(255, 250, 235), c.seed);
        break;
    default:
        kit::Rosette(p, QPointF(cx, 62), 14, 44, 16, Alpha(c.primary, 90), 0.6, 8);
        OpenBook(p, QPointF(cx, 60), 80, c.primary, QColor(0xff, 0xfd, 0xf5));
        EmblemGlyph(p, Q(c.row.motif), QPointF(cx, 40), 22, c.primary, kit::Mix(c.primary, Qt::black, 0.3),
                    Alpha(Qt::white, 200));
        break;
    }
    kit::CentredText(p, Q(c.row.issuer).toUpper(), QRectF(cx - 105, 112, 210, 14), kit::Font(Face::Serif, 11, true),
                     c.primary);
    const Face titleFace = i % 3 == 0 ? Face::Ming : i % 3 == 1 ? Face::Kai : Face::Sans;
    // The title ends well left of the sentence's opening words on its line.
    kit::OutlinedText(p, c.title, QRectF(cx - 104, 130, 200, 40), kit::Font(titleFace, 30, true), c.primary, paper, 0);
    kit::CentredText(p, Q(c.row.subtitle), QRectF(cx - 108, 172, 216, 30), kit::Font(Face::Script, 24),
                     kit::Mix(c.primary, Qt::black, 0.2));
    // Medallion crests get a red stamp seal showing the issuer's first twelve characters in
    // capitals. The others get a ribbon seal, red with the shield and gold with the book.
    if (i % 3 == 1)
        kit::Seal(p, QPointF(cx - 44, c.vh - 62), 26, kSealRed, Q(c.row.issuer).left(12).toUpper(), "★", "", -10);
    else
        RibbonSeal(p, QPointF(cx - 40, c.vh - 70), 24, i % 3 == 0 ? QColor(0xb0, 0x1e, 0x23) : QColor(0xc0, 0x92, 0x1a),
                   "SEAL");
    // The president's signature.
    const char* signatures[] = {"Prof. N. Somebody", "Dr. I. M. Dreaming", "Sir Bluffington",
                                "Prof. A. Heart",    "Dean R. Hotair",     "Prof. P. Player"};
    // The signature box ends at vh − 48, just above the rule at vh − 47 and the caption below it.
    kit::CentredText(p, signatures[i % 6], QRectF(cx - 10, c.vh - 70, 120, 22), kit::Font(Face::Script, 18),
                     QColor(0x22, 0x33, 0x66));
    p.save();
    p.setPen(QPen(c.Rule(), 0.8));
    p.drawLine(QPointF(cx - 4, c.vh - 47), QPointF(cx + 104, c.vh - 47));
    p.restore();
    kit::CentredText(p, "President", QRectF(cx - 4, c.vh - 45, 108, 12), kit::Font(Face::Serif, 9), c.Ink());

    kit::TextOnLine(p, "D I P L O M A", 250, 20, kit::Font(Face::Serif, 10, true), Alpha(c.primary, 220));
    const QFont label = kit::Font(Face::Serif, 12, true);
    const QColor ink = c.Ink(), rule = c.Rule();
    // The layout must place name, sex and age fields, and the sentence also needs a second name
    // and a year; all are dereferenced without a check.
    LabelledBlank(p, "Name:", *c.at.name, 378, label, ink, rule);
    LabelledBlank(p, "Sex:", *c.at.sex, 378, label, ink, rule);
    LabelledBlank(p, "Age:", *c.at.age, 378, label, ink, rule);
    kit::PhotoPlaceholder(p, c.box, 3, paper);
    Corners(p, c.box, 8, 9, c.primary);
    const QFont body = kit::Font(Face::Serif, 12);
    // Sentence lines are 17 px apart and must end 20 px above the year. With the second name at y
    // 200 and the year at 280, (280 − 20 − 200) / 17 floors to 3 lines.
    const int lines = (c.at.year->y() - 20 - c.at.name2->y()) / 17;
    Sentence(p, "This certifies that", *c.at.name2, 56, c.Sentence(), 250, 484, 17, lines, body, ink, rule);
    DateAndNumber(p, c, "Date of issue:", "Certificate No.", label, ink, rule);
}
