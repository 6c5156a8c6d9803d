/*
 * Draws both member cards, RedMember and GreenMember, through one routine whose flag swaps the
 * band shape, band pattern, emblem, seal colour and wording. The left band carries the emblem,
 * plus a title that is split over two lines when it is long. The right side stacks four labelled
 * blanks left of the photo, the flowing sentence under the photo, and a framed duties note, drawn
 * only when enough room remains above the date line.
 */
#include "cards/designs.h"

#include "cards/parts.h"
#include "kit/colour.h"
#include "kit/ornaments.h"
#include "kit/patterns.h"
#include "kit/text.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using kit::Face;

namespace {

void DrawMember(QPainter& p, const Card& c, bool green)
{
    const QColor paper = kit::Mix(Qt::white, c.primary, 0.03);
    PaperGround(p, c, paper);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.vh), c.row.pattern, Alpha(c.primary, 14), c.seed);

    // A band down the left with the emblem and the title.
    const double right = green ? 232 : 222;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, c.vh);
    g.setColorAt(0, kit::Mix(c.primary, Qt::white, 0.1));
    g.setColorAt(1, kit::Mix(c.primary, Qt::black, 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    QPainterPath band;
    if (green) {
        band.moveTo(0, 0);
        band.lineTo(right, 0);
        // The green band's right edge is an S curve whose control points lie 30 px either side of
        // right, and it meets right at both ends. The pattern rectangle reaches right + 30, which
        // covers the bulge.
        band.cubicTo(right + 30, c.vh * 0.3, right - 30, c.vh * 0.7, right, c.vh);
        band.lineTo(0, c.vh);
        band.closeSubpath();
    } else {
        band.addRect(QRectF(0, 0, right, c.vh));
    }
    p.drawPath(band);
    p.setClipPath(band);
    kit::FillPattern(p, QRectF(0, 0, right + 30, c.vh), green ? kit::Pattern::Leaves : kit::Pattern::Hearts,
                     Alpha(Qt::white, 30), c.seed + 1);
    p.restore();

    if (green) {
        // A globe of meridians and parallels with a leaf over it.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(112, 78);
        p.setPen(QPen(Alpha(Qt::white, 220), 1.2));
        p.setBrush(Alpha(Qt::white, 40));
        p.drawEllipse(centre, 44, 44);
        p.setBrush(Qt::NoBrush);
        // Meridians are ellipses 11, 22 and 33 px wide in radius with the full 44 px height.
        for (int k = 1; k < 4; ++k) p.drawEllipse(centre, 44.0 * k / 4, 44);
        for (int k = -2; k <= 2; ++k) {
            const double y = centre.y() + k * 15;
            // The half-length comes from the circle equation, so each parallel ends on the
            // outline. For the ±30 px rows it is √(1936 − 900) ≈ 32.2. max(0, …) keeps the root's
            // argument from going negative.
            const double half = std::sqrt(std::max(0.0, 44.0 * 44 - (y - centre.y()) * (y - centre.y())));
            p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
        }
        p.restore();
        EmblemGlyph(p, Q(c.row.motif), QPointF(140, 104), 36, QColor(0xc5, 0xe1, 0xa5), QColor(0x7c, 0xb3, 0x42),
                    QColor(0x1b, 0x5e, 0x20));
    } else {
        Medallion(p, QPointF(111, 76), 40, Qt::white, kit::Mix(c.primary, Qt::white, 0.5), Q(c.row.motif), c.primary,
                  c.seed);
    }
    const QString title = c.title;
    // Titles longer than 6 characters put their last three on a second line; for example, 8
    // characters split as 5 + 3. Shorter titles stay whole, and the second OutlinedText is
    // skipped.
    const int split = title.size() > 6 ? static_cast<int>(title.size()) - 3 : static_cast<int>(title.size());
    kit::OutlinedText(p, title.left(split), QRectF(10, 132, right - 20, 36), kit::Font(Face::Kai, 30, true), Qt::white,
                      kit::Mix(c.primary, Qt::black, 0.4), 2.5);
    if (split < title.size())
        kit::OutlinedText(p, title.mid(split), QRectF(10, 168, right - 20, 34), kit::Font(Face::Kai, 28, true),
                          Qt::white, kit::Mix(c.primary, Qt::black, 0.4), 2.5);
    kit::CentredText(p, Q(c.row.subtitle).toUpper(), QRectF(10, 206, right - 20, 14), kit::Font(Face::Gothic, 11, true),
                     Alpha(Qt::white, 230));
    kit::Seal(p, QPointF(right / 2 + 44, c.vh - 52), 30, green ? QColor(0xd0, 0x1c, 0x1c) : QColor(0xff, 0xff, 0xff),
              title.left(6), "★", Q(c.row.issuer), -10);
    kit::CentredText(p, Q(c.row.issuer), QRectF(16, c.vh - 40, right / 2, 18), kit::Font(Face::Ming, 12, true),
                     Alpha(Qt::white, 230));

    // Four labels left of the photo, the body text and the date.
    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink = c.Ink(), rule = c.Rule();
    // The blanks end 8 px left of the photo box.
    const int blankEnd = c.box.left() - 8;
    LabelledBlank(p, "姓　名：", *c.at.name, blankEnd, label, ink, rule);
    LabelledBlank(p, "性　别：", *c.at.sex, blankEnd, label, ink, rule);
    LabelledBlank(p, "年　龄：", *c.at.age, blankEnd, label, ink, rule);
    LabelledBlank(p, green ? "成员号：" : "会员号：", *c.at.number, blankEnd, label, ink, rule);
    kit::PhotoPlaceholder(p, c.box);
    Corners(p, c.box, 8, 9, c.primary);
    const int top = c.box.bottom() + 26;
    // FlowText's result is used as the y after the sentence, and the duties box starts 4 px below
    // it.
    const int after = kit::FlowText(p, c.Sentence(), 250, 250, 486, top, 19, kit::Font(Face::Ming, 12), ink, 4);
    // The member's duties in a framed box above the date.
    const QRectF duties(250, after + 4, 236, c.at.year->y() - after - 18);
    // The box is skipped when 30 px or less remain. For example, after = 250 with the year at y
    // 300 gives 300 − 250 − 18 = 32, so it is drawn.
    if (duties.height() > 30) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.Rule(), 0.8, Qt::DashLine));
        p.setBrush(Alpha(c.primary, 10));
        p.drawRoundedRect(duties, 6, 6);
        p.restore();
        const QString text = green ? "成员须知：爱护花草树木，节约每一滴水；本证可用于劝阻乱扔垃圾的行为。"
                                   : "会员须知：遇到困难伸出援手，定期献爱心；本证仅限本人使用，不得转借。";
        kit::FlowText(p, text, static_cast<int>(duties.left()) + 8, static_cast<int>(duties.left()) + 8,
                      static_cast<int>(duties.right()) - 8, static_cast<int>(duties.top()) + 6, 17,
                      kit::Font(Face::Ming, 11), Alpha(ink, 220), 3);
    }
    kit::LabelBefore(p, green ? "加入日期：" : "入会日期：", c.at.year->x() - 2, c.at.year->y(), label, ink);
    // The underline runs 16 px past the day but is capped at c.w − 6 so it stays on the card.
    kit::Underline(p, c.at.year->x(), std::min(c.w - 6, c.at.day->x() + 16), c.at.year->y(), rule, true);
}

}  // namespace

void design::RedMember(QPainter& p, const Card& c) { DrawMember(p, c, false); }

void design::GreenMember(QPainter& p, const Card& c) { DrawMember(p, c, true); }
