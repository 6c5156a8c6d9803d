/*
 * Draws the general certificate design. design::General picks one of eight left-side treatments
 * from the template's index and category, then paints the paper and a patterned, watermarked right
 * panel. Next come the holder's labelled blanks, the photo box, the sentence, the validity line
 * and the date. The category also picks the right panel's head line and the border kind. The
 * border is drawn last so it lies over every other layer. The helpers here only read the Card and
 * draw through the shared QPainter, keeping their pen, brush, clip and transform changes inside
 * save/restore pairs so later steps start from the painter's earlier state.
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
#include <QRegion>

#include <algorithm>
#include <cmath>

using kit::Face;

namespace {

// Border kinds, assigned to categories by BorderOf. Plain is the fallback.
enum class Border { Double, Lace, ThickThin, Guilloche, Dashed, Hearts, Hazard, Fine, Plain };

// Maps categories 0 to 7 to one border each. The case order is not the enum's order: 3 is Hearts
// and 4 is Guilloche. Negative or larger categories give Plain.
Border BorderOf(int category)
{
    switch (category) {
    case 0:
        return Border::Double;
    case 1:
        return Border::Lace;
    case 2:
        return Border::ThickThin;
    case 3:
        return Border::Hearts;
    case 4:
        return Border::Guilloche;
    case 5:
        return Border::Dashed;
    case 6:
        return Border::Hazard;
    case 7:
        return Border::Fine;
    default:
        return Border::Plain;
    }
}

// Draws the border chosen for the card's category over the full c.w by c.vh area. outer is inset
// 3.5 px on every side (so it is c.w − 7 wide), and most kinds offset their shapes from it with
// adjusted().
void DrawBorder(QPainter& p, const Card& c, Border b)
{
    const QRectF outer(3.5, 3.5, c.w - 7, c.vh - 7);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QColor col = c.primary;
    switch (b) {
    case Border::Double:
        p.setPen(QPen(col, 2));
        p.drawRect(outer);
        p.setPen(QPen(col, 0.8));
        p.drawRect(outer.adjusted(3, 3, -3, -3));
        break;
    case Border::Lace:
        p.setPen(QPen(col, 1));
        p.drawRoundedRect(outer.adjusted(2, 2, -2, -2), 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(Alpha(c.accent, 220));
        // Accent dots every 9 px, centred 4 px inside the top and bottom edges. They start at 12
        // and stop before c.w − 8 so they clear the corners. For a 500 px wide card the last dot
        // is at x 489.
        for (double x = 12; x < c.w - 8; x += 9) {
            p.drawEllipse(QPointF(x, 4), 2.6, 2.6);
            p.drawEllipse(QPointF(x, c.vh - 4), 2.6, 2.6);
        }
        for (double y = 12; y < c.vh - 8; y += 9) {
            p.drawEllipse(QPointF(4, y), 2.6, 2.6);
            p.drawEllipse(QPointF(c.w - 4, y), 2.6, 2.6);
        }
        break;
    case Border::ThickThin:
        p.setPen(QPen(col, 4));
        p.drawRect(outer.adjusted(-1, -1, 1, 1));
        p.setPen(QPen(c.accent, 1));
        p.drawRect(outer.adjusted(4, 4, -4, -4));
        break;
    case Border::Hearts: {
        p.setPen(QPen(col, 1.2));
        p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), 6, 6);
        // Restoring and saving again hands EmblemGlyph a painter without the rounded rectangle's
        // pen and brush. The final restore at the end of the function balances this second save.
        p.restore();
        p.save();
        for (QPointF corner :
             {QPointF(14, 14), QPointF(c.w - 14, 14), QPointF(14, c.vh - 14), QPointF(c.w - 14, c.vh - 14)})
            EmblemGlyph(p, "♥", corner, 14, c.primary, kit::Mix(c.primary, Qt::black, 0.2), Qt::transparent);
        break;
    }
    case Border::Guilloche:
        kit::GuillocheBorder(p, QRectF(1, 1, c.w - 2, c.vh - 2), 9, kit::Mix(c.accent, c.primary, 0.35), 5, 36);
        p.setPen(QPen(c.primary, 1));
        p.drawRect(QRectF(10.5, 10.5, c.w - 21, c.vh - 21));
        break;
    case Border::Dashed: {
        QPen pen(col, 2.5, Qt::DashLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawRoundedRect(outer.adjusted(1, 1, -1, -1), 14, 14);
        break;
    }
    case Border::Hazard: {
        // The clip keeps only a 6 px frame (the whole card minus its inner rectangle), so the
        // accent fill and the stripes never reach the content inside.
        p.setClipRegion(QRegion(0, 0, c.w, c.vh).subtracted(QRegion(6, 6, c.w - 12, c.vh - 12)));
        p.fillRect(QRect(0, 0, c.w, c.vh), c.accent);
        p.setPen(Qt::NoPen);
        p.setBrush(c.primary);
        // Bands 8 px wide every 16 px, each slanting from (x, 0) down to (x − c.vh, c.vh). Letting
        // x run up to c.w + c.vh makes the bands reach the bottom-right corner as well.
        for (int x = -c.vh; x < c.w + c.vh; x += 16) {
            QPolygonF band;
            band << QPointF(x, 0) << QPointF(x + 8, 0) << QPointF(x + 8 - c.vh, c.vh) << QPointF(x - c.vh, c.vh);
            p.drawPolygon(band);
        }
        break;
    }
    case Border::Fine:
        p.setPen(QPen(col, 1));
        p.drawRect(outer);
        kit::GuillocheBand(p, QRectF(8, 5, c.w - 16, 5), Alpha(col, 150), 3, 40, 0);
        kit::GuillocheBand(p, QRectF(8, c.vh - 10, c.w - 16, 5), Alpha(col, 150), 3, 40, 1);
        break;
    case Border::Plain:
        p.setPen(QPen(col, 1.5));
        p.drawRect(outer);
        break;
    }
    p.restore();
}

// The left panel's outline for a style.
QPainterPath PanelShape(const Card& c, int style, double right)
{
    QPainterPath path;
    // The panel spans from 8 px inside the top, bottom and left edges out to the x given by right.
    // Only styles 1 and 2 reach closeSubpath; style 3 and the default return a finished shape
    // early.
    const double top = 8, bottom = c.vh - 8, left = 8;
    switch (style) {
    case 1: {  // wavy edge
        path.moveTo(left, top);
        path.lineTo(right, top);
        // The right edge follows right + 6·sin(y/18) in 2 px steps, so it wanders up to 6 px
        // either side of right. The last point can stop less than 2 px short of bottom before the
        // path turns back to left.
        for (double y = top; y <= bottom; y += 2) path.lineTo(right + 6 * std::sin(y / 18.0), y);
        path.lineTo(left, bottom);
        break;
    }
    // The top edge reaches right + 14 and the bottom edge only right − 16, giving a 30 px lean.
    case 2:  // diagonal edge
        path.moveTo(left, top);
        path.lineTo(right + 14, top);
        path.lineTo(right - 16, bottom);
        path.lineTo(left, bottom);
        break;
    case 3:  // rounded inset
        // The rounded inset lies 6 px inside the plain rectangle on every side.
        path.addRoundedRect(QRectF(left + 6, top + 6, right - left - 12, bottom - top - 12), 12, 12);
        return path;
    default:
        path.addRect(QRectF(left, top, right - left, bottom - top));
        return path;
    }
    path.closeSubpath();
    return path;
}

// Styles 0 to 4: a coloured panel of some outline, the motif in a medallion
// above the title.
void LeftPanel(QPainter& p, const Card& c, int style)
{
    // Only style 3 is light: a pale tint with a primary outline and dark text. Every other style
    // gets a dark gradient and white text, and this flag drives each colour choice below.
    const bool lightPanel = style == 3;
    const double right = 236;
    // right = 236 leaves a gap before General's right-panel pattern, which starts at x 240.
    const QPainterPath panel = PanelShape(c, style, right);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, right * 0.6, c.vh);
    if (lightPanel) {
        g.setColorAt(0, kit::Mix(Qt::white, c.primary, 0.10));
        g.setColorAt(1, kit::Mix(Qt::white, c.primary, 0.22));
    } else {
        g.setColorAt(0, kit::Mix(c.primary, Qt::white, 0.12));
        g.setColorAt(1, kit::Mix(c.primary, Qt::black, 0.25));
    }
    p.setPen(lightPanel ? QPen(c.primary, 1.2) : Qt::NoPen);
    p.setBrush(g);
    p.drawPath(panel);
    // Clipping to the panel keeps the pattern, rosette and band inside its outline. The pattern
    // rectangle runs 20 px past right, which covers style 1's wave (up to right + 6) and style 2's
    // slant (up to right + 14).
    p.setClipPath(panel);
    kit::FillPattern(p, QRectF(0, 0, right + 20, c.vh), c.row.pattern,
                     lightPanel ? Alpha(c.primary, 40) : Alpha(Qt::white, 34), c.seed + 3);
    if (style == 4) kit::Rosette(p, QPointF(122, 150), 40, 110, 12, Alpha(Qt::white, 45), 0.6, 12);
    if (style == 0) kit::GuillocheBand(p, QRectF(8, c.vh - 96, right, 22), Alpha(c.accent, 120), 4, 6, c.seed % 7);
    p.restore();

    const QColor onPanel = lightPanel ? kit::Mix(c.primary, Qt::black, 0.3) : QColor(Qt::white);
    // Style 2's edge slants inward toward the bottom, and its text column is centred 6 px further
    // left.
    const double cx = style == 2 ? 116 : 122;
    kit::CentredText(p, CategoryOf(c.t) + "  ·  CERTIFICATE", QRectF(cx - 100, 16, 200, 14),
                     kit::Font(Face::Ming, 10, true), Alpha(onPanel, 210));
    const QColor medalFill = lightPanel ? c.primary : kit::Mix(c.accent, c.primary, 0.15);
    Medallion(p, QPointF(cx, 76), 36, medalFill, lightPanel ? c.accent : QColor(Qt::white), Q(c.row.motif),
              lightPanel ? QColor(Qt::white) : kit::Mix(c.primary, Qt::black, 0.2), c.seed);
    // Style 1 uses Ming, style 3 uses Sans, and the others use Kai.
    const Face titleFace = style == 1 ? Face::Ming : (style == 3 ? Face::Sans : Face::Kai);
    kit::OutlinedText(p, c.title, QRectF(cx - 104, 120, 208, 50), kit::Font(titleFace, 40, true),
                      lightPanel ? c.primary : QColor(Qt::white),
                      lightPanel ? QColor(Qt::white) : kit::Mix(c.primary, Qt::black, 0.4), 3);
    kit::CentredText(p, Q(c.row.subtitle), QRectF(cx - 104, 172, 208, 16), kit::Font(Face::Serif, 12, false), onPanel);
    p.save();
    p.setPen(QPen(Alpha(onPanel, 150), 0.8));
    p.drawLine(QPointF(cx - 70, 194), QPointF(cx + 70, 194));
    p.restore();
    // A red seal on a light panel, an embossed gold one on a dark panel.
    IssuerWithSeal(p, c, QPointF(cx, c.vh - 44), 196, onPanel, 30,
                   lightPanel ? kSealRed : kit::Mix(c.accent, QColor(0xff, 0xe9, 0xa8), 0.5));
}

// Style 5: a patterned stripe down the edge, the title in one tall column.
void LeftVertical(QPainter& p, const Card& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The stripe is 34 px wide and runs the card's height minus 8 px margins. The accent rule at x
    // 45 and the primary rule at x 236 bound the column layout.
    const QRectF stripe(8, 8, 34, c.vh - 16);
    p.fillRect(stripe, c.primary);
    kit::FillPattern(p, stripe, c.row.pattern, Alpha(Qt::white, 60), c.seed);
    p.setPen(QPen(c.accent, 2));
    p.drawLine(QPointF(45, 8), QPointF(45, c.vh - 8));
    p.setPen(QPen(c.primary, 0.8));
    p.drawLine(QPointF(236, 14), QPointF(236, c.vh - 14));
    // After translating to the stripe's centre, rotating by −90° makes the subtitle read bottom to
    // top. The text rectangle is centred on the origin and is c.vh − 20 long, leaving 10 px at
    // each end.
    p.translate(25, c.vh / 2.0);
    p.rotate(-90);
    p.setFont(kit::Font(Face::Serif, 11, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(-c.vh / 2.0 + 10, -8, c.vh - 20, 16), Qt::AlignCenter, Q(c.row.subtitle).toUpper());
    p.restore();
    kit::Watermark(p, Q(c.row.motif), QRectF(50, 40, 186, 200),
                   kit::Font(IsWideGlyph(Q(c.row.motif)) ? Face::Kai : Face::Symbol, 170), Alpha(c.primary, 26));
    Medallion(p, QPointF(96, 66), 32, c.primary, c.accent, Q(c.row.motif), Qt::white, c.seed);
    kit::CentredText(p, CategoryOf(c.t), QRectF(56, 104, 80, 16), kit::Font(Face::Kai, 14, true), c.Ink());
    const int n = static_cast<int>(c.title.size());
    // Each title character gets up to 56 px, less when n·56 would exceed c.vh − 50. For example,
    // c.vh 330 and a 6-character title give step min(56, 280/6) ≈ 46.7 and top = max(16, (330 −
    // 280)/2 − 6) = 19.
    const double step = std::min(56.0, (c.vh - 50.0) / n);
    const double top = std::max(16.0, (c.vh - step * n) / 2 - 6);
    kit::VerticalText(p, c.title, 190, top, top + step * n, kit::Font(Face::Kai, 54, true), c.primary);
    const QString issuer = Q(c.row.issuer);
    // The seal shows only the first 10 characters of the issuer, while the full name is printed
    // below it.
    kit::Seal(p, QPointF(98, c.vh - 84), 30, kSealRed, issuer.left(10), "★", "专用章", 12);
    kit::CentredText(p, "颁发单位", QRectF(50, c.vh - 46, 96, 12), kit::Font(Face::Ming, 10), c.Ink());
    kit::CentredText(p, issuer, QRectF(50, c.vh - 33, 96, 16), kit::Font(Face::Ming, 12, true), c.Ink());
}

// Style 6: a ribbon across the left side carries the title over a sunburst.
void LeftBanner(QPainter& p, const Card& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(8, 8, 230, c.vh - 16);
    // The clip confines the radial fill and the rays to the left 230 px. The rays cover only the
    // top 240 px of that area.
    p.setClipRect(area);
    QRadialGradient g(QPointF(122, 110), 170);
    g.setColorAt(0, kit::Mix(c.accent, Qt::white, 0.55));
    g.setColorAt(1, kit::Mix(c.accent, c.primary, 0.25));
    p.fillRect(area, g);
    kit::FillPattern(p, QRectF(8, 8, 230, 240), kit::Pattern::Rays, Alpha(Qt::white, 70), c.seed);
    p.restore();
    EmblemGlyph(p, Q(c.row.motif), QPointF(122, 70), 80, kit::Mix(c.primary, Qt::white, 0.2),
                kit::Mix(c.primary, Qt::black, 0.3), Alpha(Qt::white, 220));
    // The ribbon with folded ends.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The ribbon and its title share the same translate to (122, 150) and the same −6° rotation.
    // The title gets its own save block so it starts from fresh pen and brush state.
    p.translate(122, 150);
    p.rotate(-6);
    const QColor dark = kit::Mix(c.primary, Qt::black, 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
    // The mirrored tails are drawn first so the body covers their inner ends. Each tail spans 96
    // to 124 px out with a notch at 112, and the body ends at ±106, so 18 px of each tail shows.
    for (int side : {-1, 1}) {
        QPolygonF tail;
        tail << QPointF(side * 96, -12) << QPointF(side * 124, -12) << QPointF(side * 112, 6) << QPointF(side * 124, 24)
             << QPointF(side * 96, 24);
        p.drawPolygon(tail);
    }
    QLinearGradient rg(0, -26, 0, 26);
    rg.setColorAt(0, kit::Mix(c.primary, Qt::white, 0.15));
    rg.setColorAt(1, kit::Mix(c.primary, Qt::black, 0.15));
    p.setBrush(rg);
    p.drawRect(QRectF(-106, -26, 212, 44));
    p.restore();
    p.save();
    p.translate(122, 150);
    p.rotate(-6);
    kit::OutlinedText(p, c.title, QRectF(-100, -26, 200, 44), kit::Font(Face::Kai, 34, true), Qt::white, dark, 2);
    p.restore();
    kit::CentredText(p, Q(c.row.subtitle), QRectF(18, 186, 208, 16), kit::Font(Face::Script, 17), c.Ink());
    IssuerWithSeal(p, c, QPointF(122, c.vh - 40), 200, c.Ink(), 28, kSealRed);
}

// Style 7: the motif large in a coloured cap, the title below on paper.
void LeftBigEmblem(QPainter& p, const Card& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The cap's sides go straight down to y 118. Its bottom is a quadratic curve with control
    // point (122, 150), so it dips to y 134 at the centre (0.25·118 + 0.5·150 + 0.25·118).
    QPainterPath cap;
    cap.moveTo(8, 8);
    cap.lineTo(236, 8);
    cap.lineTo(236, 118);
    cap.quadTo(122, 150, 8, 118);
    cap.closeSubpath();
    QLinearGradient g(0, 8, 0, 140);
    g.setColorAt(0, kit::Mix(c.primary, Qt::white, 0.1));
    g.setColorAt(1, kit::Mix(c.primary, Qt::black, 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(cap);
    p.setClipPath(cap);
    kit::FillPattern(p, QRectF(8, 8, 228, 140), c.row.pattern, Alpha(Qt::white, 40), c.seed);
    p.restore();
    EmblemGlyph(p, Q(c.row.motif), QPointF(122, 70), 78, kit::Mix(c.accent, Qt::white, 0.3), c.accent,
                Alpha(Qt::black, 90));
    kit::CentredText(p, CategoryOf(c.t), QRectF(16, 14, 80, 14), kit::Font(Face::Ming, 10, true),
                     Alpha(Qt::white, 220));
    kit::OutlinedText(p, c.title, QRectF(14, 148, 216, 46), kit::Font(Face::Sans, 36, true), c.primary, Qt::white, 0);
    kit::CentredText(p, Q(c.row.subtitle), QRectF(14, 194, 216, 14), kit::Font(Face::Gothic, 11, true), c.Ink());
    kit::GuillocheBand(p, QRectF(30, 212, 184, 10), Alpha(c.primary, 120), 3, 8, 0.3);
    IssuerWithSeal(p, c, QPointF(122, c.vh - 40), 200, c.Ink(), 28, kSealRed);
    p.save();
    p.setPen(QPen(c.primary, 0.8));
    // This rule at x 238 separates the left layout from the right panel.
    p.drawLine(QPointF(238, 14), QPointF(238, c.vh - 14));
    p.restore();
}

}  // namespace

void design::General(QPainter& p, const Card& c)
{
    // Eight ways to dress the left side; the six templates of a category
    // each get a different one.
    const int style = (c.t.index * 5 + c.t.category * 3) % 8;
    const QColor paper = kit::Mix(Qt::white, c.primary, 0.035);
    PaperGround(p, c, paper);

    // Right panel: a faint pattern and the motif as a watermark.
    const bool filled = c.row.pattern == kit::Pattern::Checks || c.row.pattern == kit::Pattern::Stripes;
    // The right panel starts at x 240, just past the left side's edge at 236, with 8 px margins.
    kit::FillPattern(p, QRectF(240, 8, c.w - 248, c.vh - 16), c.row.pattern, Alpha(c.primary, filled ? 9 : 16), c.seed);
    kit::Watermark(p, Q(c.row.motif), QRectF(250, 110, 240, 150),
                   kit::Font(IsWideGlyph(Q(c.row.motif)) ? Face::Kai : Face::Symbol, 130), Alpha(c.primary, 20), -8);

    switch (style) {
    case 5:
        LeftVertical(p, c);
        break;
    case 6:
        LeftBanner(p, c);
        break;
    case 7:
        LeftBigEmblem(p, c);
        break;
    default:
        LeftPanel(p, c, style);
        break;
    }

    // Right panel head line.
    const char* heads[] = {"持证人信息  HOLDER",  "美眉档案  PROFILE",  "男生档案  PROFILE",
                           "爱情档案  LOVE FILE", "荣誉档案  HONOURS",  "生活档案  PROFILE",
                           "社会档案  RECORD",    "执业信息  LICENSEE", "成员信息  MEMBER"};
    // The clamp keeps any category inside the nine heads: below 0 uses the first, above 8 the
    // last.
    kit::TextOnLine(p, heads[std::clamp(c.t.category, 0, 8)], 256, 17, kit::Font(Face::Ming, 10, true),
                    Alpha(c.primary, 200));
    p.save();
    p.setPen(QPen(c.Rule(), 0.8));
    p.drawLine(256, 34, 376, 34);
    p.restore();

    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink = c.Ink(), rule = c.Rule();
    // Each of these three blanks ends at x 378, in line with the head line's rule, which also ends
    // at 376 to 378.
    LabelledBlank(p, "姓　名：", *c.at.name, 378, label, ink, rule);
    LabelledBlank(p, "性　别：", *c.at.sex, 378, label, ink, rule);
    LabelledBlank(p, "年　龄：", *c.at.age, 378, label, ink, rule);

    kit::PhotoPlaceholder(p, c.box);
    Corners(p, c.box, 8, 9, c.primary);

    const QFont body = kit::Font(Face::Ming, 12);
    // The sentence fills the rows between name2 and the validity line, which sits 25 px above the
    // date. For example, year at y 300 and name2 at y 190 give validityY 275 and (275 − 6 −
    // 190)/18 = 4 lines under integer division.
    const int dateY = c.at.year->y();
    const int validityY = dateY - 25;
    const int lines = (validityY - 6 - c.at.name2->y()) / 18;
    Sentence(p, "兹证明", *c.at.name2, 56, c.Sentence(), 256, 488, 18, lines, body, ink, rule);
    kit::TextOnLine(p, Q(c.row.validity), 256, validityY, kit::Font(Face::Ming, 12, true), c.primary);
    DateAndNumber(p, c, "发证日期：", "证件编号：", label, ink, rule);
    // Drawn last so the frame lies over every pattern and panel.
    DrawBorder(p, c, BorderOf(c.t.category));
}
