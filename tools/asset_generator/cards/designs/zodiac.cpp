/*
 * Draws a zodiac certificate in two series, where category 12 is the second. The left side carries
 * the ground, the pattern and a gold double frame. The second series adds a gradient panel there.
 * It also holds a medallion at (130, 170) whose style follows index % 3, then the motif glyph,
 * title, subtitle, seal and issuer. The right side is a translucent rounded page with the photo
 * box and the holder's blanks, all placed from the card's `at` points. Frames and the page use
 * c.vh for height, while the ground fills c.w × c.h.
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

void design::Zodiac(QPainter& p, const Card& c)
{
    // The paper is a warm off-white moved 5% of the way towards the primary colour.
    const QColor paper = kit::Mix(QColor(0xff, 0xfb, 0xf2), c.primary, 0.05);
    PaperGround(p, c, paper);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.vh), c.row.pattern, Alpha(c.primary, 16), c.seed);
    const QColor red(0xc6, 0x28, 0x28), gold(0xd4, 0xa0, 0x17);
    // Gold frame with corner knots.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(gold, 3));
    // A 3 px gold outer rule sits 5.5 px in, and a 1 px primary inner rule sits 10.5 px in.
    p.drawRect(QRectF(5.5, 5.5, c.w - 11, c.vh - 11));
    p.setPen(QPen(c.primary, 1));
    p.drawRect(QRectF(10.5, 10.5, c.w - 21, c.vh - 21));
    p.restore();

    // The second series has a coloured left side with gold lettering.
    const bool secondSeries = c.t.category == 12;
    if (secondSeries) {
        p.save();
        QLinearGradient side(0, 0, 0, c.vh);
        side.setColorAt(0, kit::Mix(c.primary, Qt::white, 0.05));
        side.setColorAt(1, kit::Mix(c.primary, Qt::black, 0.3));
        // The panel fills x 11–249 inside the inner frame and ends just before the holder's page
        // at x 250. Its gradient runs from near-primary at the top to 30% darker at the bottom.
        // The gold clouds use the seed plus 5, so they differ from the ground pattern.
        p.fillRect(QRectF(11, 11, 238, c.vh - 22), side);
        kit::FillPattern(p, QRectF(11, 11, 238, c.vh - 22), kit::Pattern::Clouds, Alpha(gold, 70), c.seed + 5);
        p.restore();
    }
    // Left-side lettering is pale gold over the panel, and the primary colour otherwise.
    const QColor onSide = secondSeries ? QColor(0xff, 0xe0, 0x82) : c.primary;

    const QPointF centre(130, 170);
    // n is the animal's place among the twelve branches: the index itself for category 11, and the
    // index plus 6 otherwise. For example, index 2 in the second series gives n = 8, the ninth
    // branch.
    const int n = c.t.category == 11 ? c.t.index : c.t.index + 6;
    const QString branches = "子丑寅卯辰巳午未申酉戌亥";
    const QColor fillLight = secondSeries ? kit::Mix(c.accent, Qt::white, 0.3) : kit::Mix(c.primary, Qt::white, 0.15);
    const QColor fillDark = secondSeries ? c.accent : kit::Mix(c.primary, Qt::black, 0.15);
    const QColor animalFill = secondSeries ? c.primary : QColor(255, 250, 235);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // One radial gradient fills whichever shape is chosen below, light at the centre and dark at
    // radius 92.
    QRadialGradient g(centre, 92);
    g.setColorAt(0, fillLight);
    g.setColorAt(1, fillDark);
    const QColor mark = secondSeries ? c.primary : QColor(255, 255, 255, 220);
    // The style cycles with the index: 0, 3, 6… draw the branch ring, 1, 4, 7… the flower, and 2,
    // 5, 8… the octagon.
    switch (c.t.index % 3) {
    case 0: {
        // The twelve branches around the animal, this one marked.
        p.setPen(QPen(gold, 2));
        p.setBrush(g);
        p.drawEllipse(centre, 92, 92);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Alpha(mark, 180), 1));
        // Thirty-six small rings, one every 10° on radius 84, form a beaded band outside the
        // branch characters.
        for (int k = 0; k < 36; ++k) {
            const double a = k * 2 * kPi / 36;
            p.drawEllipse(QPointF(centre.x() + 84 * std::cos(a), centre.y() + 84 * std::sin(a)), 5, 5);
        }
        p.setPen(QPen(Alpha(mark, 160), 0.8));
        p.drawEllipse(centre, 58, 58);
        for (int k = 0; k < 12; ++k) {
            // Starting at −π/2 puts branch 0 at the top. Because y grows downwards, rising angles
            // go clockwise, at 30° per branch.
            const double a = -kPi / 2 + k * 2 * kPi / 12;
            const QPointF at(centre.x() + 70 * std::cos(a), centre.y() + 70 * std::sin(a));
            if (k == n) {
                // The marked branch gets a solid disc of radius 10 drawn before its character, so
                // the glyph stays on top in a darkened primary.
                p.setPen(Qt::NoPen);
                p.setBrush(secondSeries ? QColor(Qt::white) : gold);
                p.drawEllipse(at, 10, 10);
            }
            p.setFont(kit::Font(Face::Kai, 15, true));
            p.setPen(k == n ? kit::Mix(c.primary, Qt::black, 0.3) : mark);
            p.drawText(QRectF(at.x() - 10, at.y() - 10, 20, 20), Qt::AlignCenter, branches.mid(k, 1));
        }
        break;
    }
    case 1: {
        // A paper-cut flower of twelve petals.
        p.setPen(QPen(gold, 1.5));
        p.setBrush(g);
        QPainterPath flower;
        for (int k = 0; k < 12; ++k) {
            const double a = k * 2 * kPi / 12;
            // Twelve circles of radius 26 sit 66 px out, 30° apart. Neighbours are about 34 px
            // apart, so the circles overlap each other as well as the central disc.
            flower.addEllipse(QPointF(centre.x() + 66 * std::cos(a), centre.y() + 66 * std::sin(a)), 26, 26);
        }
        flower.addEllipse(centre, 70, 70);
        // Winding fill plus simplified() merges all the overlaps into one outline. The gold pen
        // then traces only the flower's outer edge, not every circle.
        flower.setFillRule(Qt::WindingFill);
        p.drawPath(flower.simplified());
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Alpha(mark, 200), 1, Qt::DashLine));
        p.drawEllipse(centre, 62, 62);
        for (int k = 0; k < 12; ++k) {
            const double a = k * 2 * kPi / 12;
            p.drawEllipse(QPointF(centre.x() + 76 * std::cos(a), centre.y() + 76 * std::sin(a)), 8, 8);
        }
        break;
    }
    default: {
        // An octagon with three bars on each side.
        QPolygonF octagon;
        for (int k = 0; k < 8; ++k) {
            // Offsetting by π/8 puts the vertices at 22.5°, 67.5° and so on. That way a flat side
            // faces each of the eight directions the bars are rotated to, starting at the top.
            const double a = kPi / 8 + k * kPi / 4;
            octagon << QPointF(centre.x() + 94 * std::cos(a), centre.y() + 94 * std::sin(a));
        }
        p.setPen(QPen(gold, 2));
        p.setBrush(g);
        p.drawPolygon(octagon);
        p.setPen(QPen(mark, 3.2, Qt::SolidLine, Qt::FlatCap));
        for (int k = 0; k < 8; ++k) {
            p.save();
            p.translate(centre);
            p.rotate(k * 45);
            for (int bar = 0; bar < 3; ++bar) {
                // The bars lie 80, 73 and 66 px from the centre. That is inside the flat sides,
                // which are about 87 px out (94 × cos 22.5°).
                const double y = -80 + bar * 7;
                // Bit `bar` of k + n breaks a bar, with the outermost bar taking the lowest bit.
                // For example, n = 5 and k = 0 give 101: outer and inner bars broken, middle bar
                // solid. The eight sides take eight consecutive values of k + n, so each three-bar
                // pattern appears exactly once.
                const bool broken = ((k + n) >> bar) & 1;
                if (broken) {
                    p.drawLine(QPointF(-16, y), QPointF(-4, y));
                    p.drawLine(QPointF(4, y), QPointF(16, y));
                } else {
                    p.drawLine(QPointF(-16, y), QPointF(16, y));
                }
            }
            p.restore();
        }
        p.setPen(QPen(Alpha(mark, 160), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 54, 54);
        break;
    }
    }
    p.restore();
    // The motif is drawn after the restore, on top of the chosen shape, in a 110 px square centred
    // on the medallion. The second series sets its outline width to 0.
    kit::OutlinedText(p, Q(c.row.motif), QRectF(centre.x() - 55, centre.y() - 55, 110, 110),
                      kit::Font(Face::Kai, 84, true), animalFill, kit::Mix(c.primary, Qt::black, 0.5),
                      secondSeries ? 0 : 3);

    kit::OutlinedText(p, c.title, QRectF(20, 18, 220, 44), kit::Font(Face::Kai, 42, true), onSide, gold, 0);
    kit::CentredText(p, "十二生肖证  ·  " + Q(c.row.subtitle), QRectF(20, 60, 220, 14), kit::Font(Face::Ming, 11, true),
                     secondSeries ? onSide : kit::Mix(c.primary, Qt::black, 0.3));
    // The seal's arc carries at most the first 9 characters of the issuer.
    kit::Seal(p, QPointF(200, 286), 28, secondSeries ? QColor(0xff, 0xe0, 0x82) : red, Q(c.row.issuer).left(9), "★",
              "生肖专用章", -8);
    kit::CentredText(p, Q(c.row.issuer), QRectF(20, 292, 150, 16), kit::Font(Face::Ming, 12, true),
                     secondSeries ? onSide : c.Ink());

    // The holder's side.
    const QRectF page(250, 18, c.w - 262, c.vh - 36);
    // The holder's page runs from x 250 to 12 px short of the right edge, with 18 px margins top
    // and bottom. It is white at alpha 200, so the ground pattern still shows through.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit::Mix(gold, c.primary, 0.3), 1));
    p.setBrush(Alpha(Qt::white, 200));
    p.drawRoundedRect(page, 8, 8);
    p.restore();
    kit::Watermark(p, Q(c.row.motif), QRectF(270, 130, 210, 120), kit::Font(Face::Kai, 120), Alpha(c.primary, 18));
    kit::PhotoPlaceholder(p, c.box, 3, QColor(255, 255, 255));
    // Gold corner marks 9 px long sit 8 px outside the photo box.
    Corners(p, c.box, 8, 9, gold);
    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink = c.Ink(), rule = c.Rule();
    // The name, sex and age blanks all end 8 px left of the photo box.
    LabelledBlank(p, "姓名：", *c.at.name, c.box.left() - 8, label, ink, rule);
    LabelledBlank(p, "性别：", *c.at.sex, c.box.left() - 8, label, ink, rule);
    LabelledBlank(p, "年龄：", *c.at.age, c.box.left() - 8, label, ink, rule);
    // This counts the 18 px rows from the second name's baseline down to 30 px above the date's
    // baseline, plus the first row. For example, name2 at y 120 and year at y 258 give 108 / 18 +
    // 1 = 7 lines.
    const int lines = (c.at.year->y() - 30 - c.at.name2->y()) / 18 + 1;
    // The blank after the opening words is 56 px wide. Wrapped lines run from x 262 to 484, using
    // the same 18 px step as the line count above.
    Sentence(p, "兹证明", *c.at.name2, 56, c.Sentence(), 262, 484, 18, lines, kit::Font(Face::Ming, 12), ink, rule);
    kit::TextOnLine(p, "温馨提示：本命年请记得穿红色。", 262, c.at.year->y() - 46, kit::Font(Face::Kai, 12), ink);
    kit::TextOnLine(p, Q(c.row.validity), 262, c.at.year->y() - 24, kit::Font(Face::Ming, 12, true), c.primary);
    kit::LabelBefore(p, "发证日期：", c.at.year->x() - 2, c.at.year->y(), label, ink);
    // The date line runs from the year blank to 16 px past the day blank, so both points must be
    // set.
    kit::Underline(p, c.at.year->x(), c.at.day->x() + 16, c.at.year->y(), rule, true);
    // "证号：第 ____ 号": the number stands before the line's last character.
    const QPoint num = *c.at.number;
    // The label ends 5 px before the 44 px blank, and the closing character starts 4 px after the
    // blank.
    kit::LabelBefore(p, "证号：第", num.x() - 5, num.y(), label, ink);
    kit::Underline(p, num.x(), num.x() + 44, num.y(), rule);
    kit::TextOnLine(p, "号", num.x() + 48, num.y(), label, ink);
}
