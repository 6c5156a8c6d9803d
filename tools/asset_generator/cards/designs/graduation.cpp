/*
 * Paints the graduation certificate in one fixed order. First come the tinted paper, a guilloche
 * frame with an inner rule, a faint pattern and a watermark. Then the title, the crest and
 * subtitle, the sentence that opens with the name blank, the photo, the office blank, the
 * signature line with its seal, and last the number and date blanks. Blank positions come from
 * c.at and c.box; everything else sits at fixed coordinates.
 */
#include "cards/designs.h"

#include "cards/parts.h"
#include "kit/colour.h"
#include "kit/ornaments.h"
#include "kit/patterns.h"
#include "kit/text.h"

using kit::Face;

void design::Graduation(QPainter& p, const Card& c)
{
    const QColor paper = kit::Mix(QColor(0xfd, 0xf8, 0xea), c.primary, 0.03);
    PaperGround(p, c, paper);
    kit::GuillocheBorder(p, QRectF(2, 2, c.w - 4, c.vh - 4), 11, kit::Mix(QColor(0xc9, 0xa2, 0x27), c.primary, 0.3), 5,
                         28);
    p.save();
    p.setPen(QPen(c.primary, 1.5));
    p.drawRect(QRectF(15.5, 15.5, c.w - 31, c.vh - 31));
    p.restore();
    kit::FillPattern(p, QRectF(16, 16, c.w - 32, c.vh - 32), c.row.pattern, Alpha(c.primary, 12), c.seed);
    kit::Watermark(p, "宅", QRectF(150, 60, 280, 190), kit::Font(Face::Kai, 170), Alpha(c.primary, 18));

    kit::OutlinedText(p, c.title, QRectF(20, 17, c.w - 40, 30), kit::Font(Face::Kai, 28, true), c.primary, paper, 0);
    // Crest above the photo.
    Medallion(p, QPointF(109, 80), 26, c.primary, QColor(0xc9, 0xa2, 0x27), Q(c.row.motif), QColor(255, 248, 225),
              c.seed);
    kit::CentredText(p, Q(c.row.subtitle), QRectF(30, 108, 158, 12), kit::Font(Face::Serif, 9, true), c.Ink());

    const QFont body = kit::Font(Face::Ming, 12);
    const QColor ink = c.Ink(), rule = c.Rule();
    // "学生 ____ ，于本校…": the name's blank opens the sentence at the top right.
    Sentence(p, "学生", *c.at.name, 62, "，" + c.Sentence(), 172, c.w - 24, 19, 8, body, ink, rule);

    kit::PhotoPlaceholder(p, c.box, 4, paper);
    // The office's blank under the photo, then the supervising words.
    const QPoint office = *c.at.office;
    kit::Underline(p, office.x(), office.x() + 128, office.y(), rule);
    kit::TextOnLine(p, "监制", office.x() + 132, office.y(), kit::Font(Face::Ming, 12, true), ink);
    kit::TextOnLine(p, "校长：沙发土豆", 250, 214, kit::Font(Face::Kai, 14, true), ink);
    kit::Seal(p, QPointF(372, 214), 30, QColor(0xd0, 0x1c, 0x1c), "家里蹲大学", "★", "毕业专用章", 8);

    const QFont label = kit::Font(Face::Ming, 12, true);
    LabelledBlank(p, "证书编号：", *c.at.number, c.at.number->x() + 44, label, ink, rule);
    kit::LabelBefore(p, "日期：", c.at.year->x() - 2, c.at.year->y(), label, ink);
    // A single underline runs from the year's x to 16 px past the day's, spanning the whole date.
    kit::Underline(p, c.at.year->x(), c.at.day->x() + 16, c.at.year->y(), rule, true);
}
