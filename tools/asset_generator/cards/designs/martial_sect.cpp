/*
 * Draws the martial-sect certificate. The left half holds the sect's vertical title over generated
 * ink mountains and a sign picked by the template index. The right page holds the disciple's
 * blanks, the sentence, the validity line, a date line with a phrase between month and day, and a
 * square seal built from the title. Template index 5 switches the left half to a dark palette and
 * changes several text colours. InkMountains seeds kit::Random from c.seed + 11, so its ridges
 * depend on the card's seed.
 */
#include "cards/designs.h"

#include "cards/parts.h"
#include "kit/colour.h"
#include "kit/ornaments.h"
#include "kit/patterns.h"
#include "kit/random.h"
#include "kit/text.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

using kit::Face;

namespace {

// Three ridge layers, each starting its peak band 22% of the area's height lower. Their tops get
// alpha 120, 95 and 70 in turn, and each fades to alpha 10 at the base.
void InkMountains(QPainter& p, const Card& c, QRectF area, QColor ink)
{
    kit::Random rnd(c.seed + 11);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath m;
        const double base = area.bottom();
        const double peak = area.top() + layer * area.height() * 0.22;
        m.moveTo(area.left(), base);
        double x = area.left();
        // Segments are 30 to 70 px wide, so the last one can overrun area.right() before the path
        // drops to the base.
        while (x < area.right()) {
            const double w = rnd.Uniform(30, 70);
            const double top = rnd.Uniform(peak, peak + area.height() * 0.35);
            // The control point sits 10 px above the chosen top and the end point 15 to 35 px
            // below it, so each segment rises and then settles lower.
            m.quadTo(x + w * 0.5, top - 10, x + w, top + rnd.Uniform(15, 35));
            x += w;
        }
        m.lineTo(area.right(), base);
        m.closeSubpath();
        QLinearGradient g(0, peak, 0, base);
        g.setColorAt(0, Alpha(ink, 120 - layer * 25));
        g.setColorAt(1, Alpha(ink, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(m);
    }
    p.restore();
}

// Each sect's sign beside its name: a red sun, the taiji, bamboo, a
// crescent moon over waves, a pine, or sun and moon together.
void SectSign(QPainter& p, const Card& c, QPointF at, bool dark)
{
    const QColor red(0xd0, 0x2a, 0x1e);
    const QColor ink = kit::Mix(c.primary, Qt::black, 0.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Indexes 1 to 5 each have their own figure; every other index, 0 included, gets the plain red
    // disc.
    switch (c.t.index) {
    case 1: {
        const double r = 26;
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(0xfb, 0xf6, 0xea));
        p.drawEllipse(at, r, r);
        // The dark half is the left semicircle, cut back by the left half of the lower small
        // circle and extended by the right half of the upper one. That leaves the lower small
        // circle all light, so it gets the dark dot, and the upper one all dark, so it gets the
        // light dot.
        QPainterPath yin;
        yin.moveTo(at.x(), at.y() - r);
        yin.arcTo(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), 90, 180);
        yin.arcTo(QRectF(at.x() - r / 2, at.y(), r, r), 270, -180);
        yin.arcTo(QRectF(at.x() - r / 2, at.y() - r, r, r), 270, 180);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(yin);
        p.drawEllipse(QPointF(at.x(), at.y() + r / 2), r / 7, r / 7);
        p.setBrush(QColor(0xfb, 0xf6, 0xea));
        p.drawEllipse(QPointF(at.x(), at.y() - r / 2), r / 7, r / 7);
        break;
    }
    case 2:
        // Three stalks 18 px apart with starts staggered by 8 px. Each stalk is 13 px segments
        // every 16 px, and the 3 px gaps read as joints.
        for (int k = 0; k < 3; ++k) {
            const double x = at.x() - 20 + k * 18;
            p.setPen(QPen(kit::Mix(QColor(0x55, 0x7a, 0x2a), ink, 0.3), 5, Qt::SolidLine, Qt::RoundCap));
            for (double y = at.y() - 40 + k * 8; y < at.y() + 36; y += 16)
                p.drawLine(QPointF(x, y), QPointF(x, y + 13));
            p.setPen(Qt::NoPen);
            p.setBrush(Alpha(QColor(0x55, 0x7a, 0x2a), 200));
            QPainterPath leaf;
            leaf.moveTo(x, at.y() - 20 + k * 10);
            leaf.quadTo(x + 10, at.y() - 30 + k * 10, x + 22, at.y() - 26 + k * 10);
            leaf.quadTo(x + 10, at.y() - 20 + k * 10, x, at.y() - 20 + k * 10);
            p.drawPath(leaf);
        }
        break;
    case 3: {
        QPainterPath moon;
        moon.addEllipse(at, 24, 24);
        QPainterPath bite;
        bite.addEllipse(at + QPointF(10, -6), 21, 21);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xc5, 0x5a));
        // The crescent is a disc of radius 24 minus a disc of radius 21 shifted by (10, −6). The
        // arcs below use 180·16 because Qt arc angles are in sixteenths of a degree.
        p.drawPath(moon.subtracted(bite));
        p.setPen(QPen(Alpha(c.primary, 160), 1.2));
        p.setBrush(Qt::NoBrush);
        for (int k = 0; k < 3; ++k) p.drawArc(QRectF(at.x() - 30 + k * 14, at.y() + 26, 20, 12), 0, 180 * 16);
        break;
    }
    case 4: {
        // A pine: a trunk with tiers of needles.
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(at.x(), at.y() + 36), QPointF(at.x() - 4, at.y() - 30));
        p.setPen(Qt::NoPen);
        p.setBrush(Alpha(kit::Mix(QColor(0x2e, 0x5d, 0x3a), c.primary, 0.3), 220));
        for (int k = 0; k < 3; ++k)
            p.drawEllipse(QPointF(at.x() - 4 + (k % 2 ? 8 : -8), at.y() - 26 + k * 18), 22 - k * 2, 7);
        break;
    }
    case 5:
        p.setPen(Qt::NoPen);
        p.setBrush(Alpha(red, 235));
        p.drawEllipse(at + QPointF(-8, 0), 22, 22);
        p.setBrush(QColor(0xf5, 0xe6, 0xc8));
        // The dark disc drawn over the light one, offset by (6, −4), leaves a crescent of the
        // light disc showing.
        p.drawEllipse(at + QPointF(16, -14), 14, 14);
        p.setBrush(QColor(0x1c, 0x12, 0x12));
        p.drawEllipse(at + QPointF(22, -18), 12, 12);
        break;
    default:
        p.setPen(Qt::NoPen);
        p.setBrush(Alpha(red, dark ? 230 : 170));
        p.drawEllipse(at, 26, 26);
        break;
    }
    p.restore();
}

// The date line: a blank each for the year, the month and the day, which
// stands far right of the month; an auspicious phrase fills the gap, so the
// three parts stay bare numbers.
void MartialDate(QPainter& p, const Card& c, const QFont& label, QColor ink, QColor rule)
{
    const QPoint year = *c.at.year, month = *c.at.month, day = *c.at.day;
    kit::LabelBefore(p, "颁发日期：", LabelEnd("颁发日期：", year), year.y(), label, ink);
    kit::Underline(p, year.x(), year.x() + 29, year.y(), rule);
    kit::Underline(p, month.x(), month.x() + 15, month.y(), rule);
    kit::Underline(p, day.x() - 1, day.x() + 14, day.y(), rule);

    // The month and the day may have two digits each.
    const double gapLeft = month.x() + 20, gapRight = day.x() - 6;
    const QFont phraseFont = kit::Font(Face::Kai, 12, true);
    const QString phrase = "良辰吉时";
    const double width = QFontMetricsF(phraseFont).horizontalAdvance(phrase);
    // Centres the phrase in the gap. For example, month at x 340 and day at 440 give a gap from
    // 360 to 434, and a 48 px phrase then starts at (360 + 434 − 48)/2 = 373.
    const double left = (gapLeft + gapRight - width) / 2;
    const QColor soft = kit::Mix(c.primary, Qt::white, 0.15);
    kit::TextOnLine(p, phrase, left, month.y(), phraseFont, soft);
    // A small diamond either side of the phrase.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    const double mid = kit::FieldBaseline(month.y(), phraseFont) - 4.5;
    // Each diamond is centred between one gap end and the phrase's nearer end. It is 3 px in
    // half-size and sits 4.5 px above the phrase's baseline.
    for (const double x : {(gapLeft + left) / 2, (left + width + gapRight) / 2})
        p.drawPolygon(QPolygonF{QPointF(x - 3, mid), QPointF(x, mid - 3), QPointF(x + 3, mid), QPointF(x, mid + 3)});
    p.restore();
}

}  // namespace

void design::MartialSect(QPainter& p, const Card& c)
{
    const QColor paper = kit::Mix(QColor(0xf3, 0xea, 0xd3), c.primary, 0.05);
    PaperGround(p, c, paper);
    const QColor ink = kit::Mix(c.primary, Qt::black, 0.55);
    const bool dark = c.t.index == 5;  // the cult's black-and-red card

    // Left: the sect's name in brush strokes over ink mountains.
    const QRectF left(0, 0, 226, c.vh);
    p.save();
    // Only the dark card gets a filled left half; otherwise the pattern and watermark sit on the
    // paper.
    if (dark) p.fillRect(left, QColor(0x1c, 0x12, 0x12));
    p.restore();
    kit::FillPattern(p, left, c.row.pattern, Alpha(dark ? QColor(0xff, 0x40, 0x40) : c.primary, 26), c.seed);
    kit::Watermark(p, Q(c.row.motif), QRectF(20, 20, 200, 200), kit::Font(Face::Kai, 180, true),
                   Alpha(dark ? QColor(0xff, 0x30, 0x30) : c.primary, 34));
    InkMountains(p, c, QRectF(0, 200, 232, c.vh - 200), dark ? QColor(0xb0, 0x10, 0x10) : ink);
    const QString title = c.title;
    SectSign(p, c, QPointF(150, 64), dark);
    // The vertical title gives each character 56 px from y 26 without shrinking, so a 4-character
    // title ends at 250.
    kit::VerticalText(p, title, 80, 26, 26 + 56.0 * static_cast<double>(title.size()), kit::Font(Face::Kai, 52, true),
                      dark ? QColor(0xf5, 0xe6, 0xc8) : ink);
    kit::VerticalText(p, "武林证书", 150, 110, 206, kit::Font(Face::Kai, 20, true),
                      dark ? QColor(0xe0, 0x40, 0x40) : c.primary);
    kit::CentredText(p, Q(c.row.subtitle), QRectF(14, c.vh - 36, 200, 14), kit::Font(Face::Serif, 11, true),
                     dark ? QColor(0xf5, 0xe6, 0xc8) : ink);

    // Right: the disciple's page. It runs on past the picture's right edge, so
    // that no border passes under the day, which stands 15 px from that edge.
    const QRectF page(230, 14, c.w - 230 + 20, c.vh - 28);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit::Mix(c.primary, Qt::black, 0.2), 1.4));
    p.setBrush(kit::Mix(Qt::white, paper, 0.5));
    p.drawRect(page);
    p.setPen(QPen(kit::Mix(c.primary, Qt::black, 0.2), 0.6));
    p.setBrush(Qt::NoBrush);
    // The inner rule is inset 3 px on three sides only; its right side stays on the page edge,
    // which lies past the picture.
    p.drawRect(page.adjusted(3, 3, 0, -3));
    p.restore();
    kit::Watermark(p, Q(c.row.motif), QRectF(250, 150, 230, 130), kit::Font(Face::Kai, 120), Alpha(c.primary, 16), 0);

    kit::PhotoPlaceholder(p, c.box, 3, kit::Mix(Qt::white, paper, 0.5));
    const QFont label = kit::Font(Face::Kai, 13, true);
    const QColor rule = kit::Mix(c.primary, Qt::white, 0.4);
    LabelledBlank(p, "姓名：", *c.at.name, 486, label, ink, rule);
    LabelledBlank(p, "性别：", *c.at.sex, 486, label, ink, rule);
    LabelledBlank(p, "年龄：", *c.at.age, 486, label, ink, rule);
    // For example, year at y 300 and name2 at y 190 give (300 − 30 − 190)/18 + 1 = 4 + 1 = 5
    // lines.
    const int lines = (c.at.year->y() - 30 - c.at.name2->y()) / 18 + 1;
    Sentence(p, "兹收录", *c.at.name2, 58, c.Sentence(), 240, 484, 18, lines, kit::Font(Face::Kai, 13), ink, rule);
    kit::TextOnLine(p, Q(c.row.validity), 240, c.at.year->y() - 25, kit::Font(Face::Kai, 13, true),
                    kit::Mix(c.primary, Qt::black, 0.2));
    MartialDate(p, c, label, ink, rule);
    LabelledBlank(p, "弟子编号：", *c.at.number, c.at.number->x() + 46, label, ink, rule);
    // Pads short titles so the seal always has four characters from titles of two or more: the
    // first four of a longer title, one extra character for three, two for two.
    const QString sealText = title.size() >= 4 ? title.left(4) : title.size() == 3 ? title + "印" : title + "之印";
    kit::SquareSeal(p, QPointF(442, 308), 40, QColor(0xc8, 0x1e, 0x1e), sealText);
    // The issuer is drawn after the mountains so it sits above them at the bottom left.
    kit::CentredText(p, Q(c.row.issuer) + "  颁", QRectF(14, c.vh - 58, 200, 18), kit::Font(Face::Kai, 15, true),
                     dark ? QColor(0xf5, 0xe6, 0xc8) : QColor(0xfb, 0xf6, 0xea));
}
