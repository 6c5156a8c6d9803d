/*
 * Draws the dance game's player card, whose blanks are the companion GameCardForm's write places
 * rather than the layout's. It lays down an orange diagonal gradient with ray and note patterns, a
 * white border, the title and a record disc. A light plate holds up to four labelled blanks,
 * followed by two fixed lines of stats and a cartoon dancer on a pale halo at the right. The
 * blanks take the form's writes in order, the same order FieldTexts uses for its game samples.
 * DancingFigure draws the dancer in its own scaled coordinates.
 */
#include "cards/designs.h"

#include "cards/parts.h"
#include "companion_places.h"
#include "kit/colour.h"
#include "kit/patterns.h"
#include "kit/text.h"

#include <QLinearGradient>
#include <QPainterPath>

using kit::Face;

namespace {

// Draws in local coordinates around the hips, from the raised hand at y −72 to the shoes' bottom
// at 72, scaled by s. Save and restore keep the translation and scale from leaking to the caller.
// At (384, 170) with s 1.45, the figure spans about y 66 to 274.
void DancingFigure(QPainter& p, QPointF at, double s, QColor skin, QColor dress, QColor hair)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(at);
    p.scale(s, s);
    const QPen limb(skin, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Arms up in a dance pose.
    p.setPen(limb);
    p.drawPolyline(QPolygonF{QPointF(-6, -30), QPointF(-26, -48), QPointF(-30, -72)});
    p.drawPolyline(QPolygonF{QPointF(6, -30), QPointF(24, -22), QPointF(40, -38)});
    // Legs.
    p.drawPolyline(QPolygonF{QPointF(-5, 10), QPointF(-14, 40), QPointF(-8, 66)});
    p.drawPolyline(QPolygonF{QPointF(5, 10), QPointF(22, 34), QPointF(34, 54)});
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(0x33, 0x33, 0x33));
    // The shoes sit at the ends of the legs, outlined in white.
    p.drawEllipse(QPointF(-8, 68), 7, 4);
    p.drawEllipse(QPointF(36, 56), 7, 4);
    // Dress.
    QPainterPath dressPath;
    // The dress is drawn after the limbs so it covers where the arms and legs meet the body.
    dressPath.moveTo(-9, -36);
    dressPath.lineTo(9, -36);
    dressPath.lineTo(12, -8);
    dressPath.lineTo(28, 18);
    dressPath.quadTo(0, 26, -28, 18);
    dressPath.lineTo(-12, -8);
    dressPath.closeSubpath();
    p.setPen(QPen(kit::Mix(dress, Qt::black, 0.3), 1.5));
    p.setBrush(dress);
    p.drawPath(dressPath);
    // Head, ponytail and face.
    p.setBrush(hair);
    p.setPen(Qt::NoPen);
    QPainterPath tail;
    tail.moveTo(8, -62);
    tail.cubicTo(30, -70, 34, -50, 26, -38);
    tail.cubicTo(28, -52, 20, -58, 8, -56);
    tail.closeSubpath();
    p.drawPath(tail);
    p.setBrush(skin);
    p.drawEllipse(QPointF(0, -52), 13, 14);
    p.setBrush(hair);
    // Angles are in sixteenths of a degree. The chord spans 20° to 160°, the top of the head, and
    // forms a fringe over the face.
    p.drawChord(QRectF(-14, -68, 28, 26), 20 * 16, 140 * 16);
    p.setBrush(QColor(0x33, 0x22, 0x22));
    p.drawEllipse(QPointF(-5, -51), 1.8, 2.2);
    p.drawEllipse(QPointF(5, -51), 1.8, 2.2);
    p.setPen(QPen(QColor(0xd0, 0x40, 0x50), 1.5));
    p.setBrush(Qt::NoBrush);
    // A 140° arc starting at 200° is the lower part of the ellipse, which reads as a smile.
    p.drawArc(QRectF(-5, -49, 10, 8), 200 * 16, 140 * 16);
    p.restore();
}

}  // namespace

void design::Dance(QPainter& p, const Card& c)
{
    const CompanionFormPlaces& form = *FindCompanionPlaces("GameCardForm");
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, c.w, c.h);
    g.setColorAt(0, QColor(0xff, 0xb3, 0x47));
    g.setColorAt(1, QColor(0xef, 0x6c, 0x00));
    p.fillRect(QRect(0, 0, c.w, c.h), g);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.h), kit::Pattern::Rays, Alpha(Qt::white, 30), c.seed);
    // The notes cover only the right part, from x 300, behind the dancer.
    kit::FillPattern(p, QRectF(300, 0, c.w - 300, c.h), kit::Pattern::Notes, Alpha(Qt::white, 120), c.seed + 1);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 5, c.w - 10, c.h - 10), 14, 14);
    p.restore();

    kit::OutlinedText(p, c.title, QRectF(16, 14, 300, 44), kit::Font(Face::Sans, 32, true), Qt::white,
                      QColor(0xb3, 0x3c, 0x00), 4);
    kit::CentredText(p, "DANCE GAME PLAYER CARD  ·  " + Q(c.row.issuer), QRectF(16, 60, 300, 14),
                     kit::Font(Face::Gothic, 11, true), QColor(0x5a, 0x22, 0x00));
    // Stars and the disc by the title.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0x2a, 0x2a, 0x2a));
    p.drawEllipse(QPointF(60, 108), 24, 24);
    p.setBrush(QColor(0xff, 0x7a, 0x00));
    p.drawEllipse(QPointF(60, 108), 8, 8);
    p.setPen(QPen(Alpha(Qt::white, 90), 0.8));
    p.setBrush(Qt::NoBrush);
    // Grooves sit at radii 12, 15, 18 and 21, between the 8 px label and the 24 px disc edge.
    for (int r = 12; r < 24; r += 3) p.drawEllipse(QPointF(60, 108), r, r);
    p.restore();
    kit::CentredText(p, "★ 舞动全城 ★", QRectF(96, 98, 200, 20), kit::Font(Face::Sans, 14, true), Qt::white);

    // The white plate with the four labelled lines.
    const QRectF plate(18, 134, 290, 94);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xff, 0xe0, 0xb2), 2));
    p.setBrush(QColor(0xff, 0xfb, 0xf5));
    p.drawRoundedRect(plate, 10, 10);
    p.restore();
    const QString labels[] = {"昵　称：", "游戏ID：", "游戏区：", "宣　言："};
    const QFont label = kit::Font(Face::Sans, 12, true);
    // There are at most four blanks because there are four labels; a form with fewer writes gets
    // fewer blanks.
    for (std::size_t i = 0; i < form.writes.size() && i < 4; ++i) {
        const CompanionTextPlace& w = form.writes[i];
        LabelledBlank(p, labels[i], QPoint(w.x, w.y), 296, label, QColor(0x8a, 0x3b, 0x00), QColor(0xff, 0xb0, 0x60));
    }
    kit::CentredText(p, "等级 LV.99  ·  人气 ♥♥♥♥♥", QRectF(18, 236, 290, 16), kit::Font(Face::Sans, 12, true),
                     QColor(0x5a, 0x22, 0x00));
    kit::CentredText(p, "No. 0001314  ·  有效期：跳不动为止", QRectF(18, 256, 290, 14), kit::Font(Face::Sans, 11),
                     QColor(0x5a, 0x22, 0x00));
    // The cartoon dancer on the right.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Alpha(Qt::white, 70));
    p.drawEllipse(QPointF(385, 160), 70, 70);
    p.restore();
    DancingFigure(p, QPointF(384, 170), 1.45, QColor(0xff, 0xe0, 0xc8), QColor(0xe9, 0x1e, 0x63),
                  QColor(0x4a, 0x2a, 0x1a));
}
