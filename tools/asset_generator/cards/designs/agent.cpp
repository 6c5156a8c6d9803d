/*
 * Draws the agent card background. A navy head band carries a circuit pattern, target rings, the
 * emblem and the title. Below it a light rounded plate holds the photo placeholder, the name, sex
 * and age blanks at the layout's places, the row's sentence, a seeded bar code and a tilted stamp.
 * The layout must write name, sex and age fields, since their places are dereferenced without a
 * check.
 */
#include "cards/designs.h"

#include "cards/parts.h"
#include "kit/colour.h"
#include "kit/ornaments.h"
#include "kit/patterns.h"
#include "kit/random.h"
#include "kit/text.h"

using kit::Face;

void design::Agent(QPainter& p, const Card& c)
{
    const QColor navy = c.primary, gold = c.accent;
    p.fillRect(QRect(0, 0, c.w, c.h), navy);
    kit::FillPattern(p, QRectF(0, 0, c.w, 130), kit::Pattern::Circuits, Alpha(gold, 40), c.seed);
    // Target rings and a cross-hair on the right of the head band.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // There are five rings, radius 12 to 60, and alpha 120 − r fades them outward from 108 to 60.
    for (int r = 12; r <= 60; r += 12) {
        p.setPen(QPen(Alpha(gold, 120 - r), 1.2));
        p.drawEllipse(QPointF(430, 64), r, r);
    }
    p.setPen(QPen(Alpha(gold, 160), 1));
    p.drawLine(QPointF(360, 64), QPointF(500, 64));
    p.drawLine(QPointF(430, 0), QPointF(430, 128));
    p.restore();
    EmblemGlyph(p, Q(c.row.motif), QPointF(52, 62), 58, gold, kit::Mix(gold, Qt::black, 0.3), Alpha(Qt::black, 120));
    kit::OutlinedText(p, c.title, QRectF(92, 24, 290, 44), kit::Font(Face::Kai, 36, true), gold, Qt::black, 2);
    kit::CentredText(p, "ROYAL SECRET SERVICE  ·  " + Q(c.row.issuer), QRectF(92, 74, 290, 16),
                     kit::Font(Face::Gothic, 11, true), QColor(0xdd, 0xe6, 0xf5));
    kit::CentredText(p, "FOR YOUR EYES ONLY", QRectF(92, 96, 290, 14), kit::Font(Face::Gothic, 10), Alpha(gold, 200));

    // The body: a light plate with the photo and the three fields.
    const QRectF plate(14, 128, c.w - 28, c.h - 142);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(gold, 1.5));
    p.setBrush(QColor(0xf4, 0xf1, 0xe8));
    p.drawRoundedRect(plate, 8, 8);
    p.restore();
    // A faint guilloche and rosette fill the plate's right half. They are drawn before the photo
    // and blanks so those sit on top.
    kit::GuillocheBand(p, QRectF(300, 134, 180, 160), Alpha(navy, 28), 7, 3, 0.4);
    kit::Rosette(p, QPointF(390, 214), 20, 70, 14, Alpha(navy, 30), 0.5, 10);

    kit::PhotoPlaceholder(p, c.box, 3, QColor(0xf4, 0xf1, 0xe8));
    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink(0x22, 0x2c, 0x44), rule(0x9a, 0xa4, 0xb8);
    LabelledBlank(p, "姓名：", *c.at.name, 262, label, ink, rule);
    LabelledBlank(p, "性别：", *c.at.sex, 262, label, ink, rule);
    LabelledBlank(p, "年龄：", *c.at.age, 262, label, ink, rule);
    kit::TextOnLine(p, Q(c.row.sentence), 128, 212, kit::Font(Face::Ming, 13, true), QColor(0x8b, 0x10, 0x10));
    // A bar code along the bottom.
    kit::Random rnd(c.seed);
    // The bars are 1 to 3 px wide with 2 to 4 px gaps and stop once x reaches 290. The widths and
    // gaps come from a generator seeded with c.seed.
    for (double x = 128; x < 290;) {
        const double w = 1 + rnd.Next() % 3;
        p.fillRect(QRectF(x, 240, w, 22), ink);
        x += w + 1 + rnd.Next() % 3;
    }
    kit::TextOnLine(p, "ID 0 0 7 - 2 4 5 1 - R S S", 128, 264, kit::Font(Face::Gothic, 9), ink);
    // A red "top secret" stamp.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Translating and then rotating turns the stamp about its own centre, because its rectangle is
    // centred on the origin.
    p.translate(400, 262);
    p.rotate(-10);
    p.setPen(QPen(QColor(0xc6, 0x28, 0x28, 200), 2.2));
    p.drawRoundedRect(QRectF(-62, -17, 124, 34), 4, 4);
    p.setFont(kit::Font(Face::Kai, 22, true));
    p.drawText(QRectF(-62, -17, 124, 34), Qt::AlignCenter, "绝 密");
    p.restore();
}
