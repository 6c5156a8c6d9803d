/*
 * Draws the marriage and divorce certificates onto a card-sized painter. Each design looks up its
 * named place set, then paints ground, pattern, frame and title. It then fills the form: four
 * labelled blanks on writes 0–3, every photo placeholder, the partner sentence on writes 5 and 6,
 * and the certificate number on writes 4. Both designs go through the same helpers and read the
 * same indices, so each place set needs at least seven writes.
 */
#include "cards/designs.h"

#include "cards/parts.h"
#include "companion_places.h"
#include "kit/ornaments.h"
#include "kit/patterns.h"
#include "kit/text.h"

#include <span>

using kit::Face;

namespace {

// All rings are painted before any placeholder, so a ring can never cover a neighbouring photo's
// image. Each ring grows its photo by 3 px on every side, so a 90 × 120 photo gets a 96 × 126
// ring. The placeholders are then drawn with a zero ring, because the ring is already there.
void PlaceholderPair(QPainter& p, const std::span<const CompanionPhotoPlace> photos, QColor ring)
{
    for (const CompanionPhotoPlace& ph : photos)
        p.fillRect(QRect(ph.left - 3, ph.top - 3, ph.width + 6, ph.height + 6), ring);
    for (const CompanionPhotoPlace& ph : photos)
        kit::PhotoPlaceholder(p, QRect(ph.left, ph.top, ph.width, ph.height), 0);
}

// "兹有 [first] 与 [second]" with the two name blanks, then the rest of the
// sentence flowing on from the second blank between lineLeft and lineRight.
void PartnerSentence(QPainter& p, const CompanionFormPlaces& form, const QString& rest, int lineLeft, int lineRight,
                     QColor ink, QColor rule)
{
    // In both place sets, indices 5 and 6 are the first and second name blanks. The first blank's
    // line stops 16 px short of the second blank, and the conjunction is set 14 px before the
    // second blank, inside that gap.
    const CompanionTextPlace& first = form.writes[5];
    const CompanionTextPlace& second = form.writes[6];
    const QFont body = kit::Font(Face::Ming, 12);
    kit::LabelBefore(p, "兹有", first.x - 2, first.y, body, ink);
    kit::Underline(p, first.x, second.x - 16, first.y, rule);
    kit::TextOnLine(p, "与", second.x - 14, second.y, body, ink);
    // The second name gets a fixed 56 px blank.
    kit::Underline(p, second.x, second.x + 56, second.y, rule);
    // The rest of the sentence begins 4 px past that blank, with a 19 px line step. The last
    // argument is the one Sentence passes as maxLines, here 3.
    kit::FlowText(p, rest, second.x + 60, lineLeft, lineRight, second.y, 19, body, ink, 3);
}

}  // namespace

void design::Marriage(QPainter& p, const Card& c)
{
    // The MarriageForm place set must exist, since it is dereferenced at once. Its writes and
    // photos decide where every blank below goes.
    const CompanionFormPlaces& form = *FindCompanionPlaces("MarriageForm");
    const QColor paper(0xfd, 0xe8, 0xec), red(0xc6, 0x28, 0x28);
    PaperGround(p, c, paper);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.h), kit::Pattern::Hearts, Alpha(red, 14), c.seed);
    // The guilloche border is inset 2 px with a 10 px band. A thin red frame sits 14.5 px in, just
    // inside that band.
    kit::GuillocheBorder(p, QRectF(2, 2, c.w - 4, c.h - 4), 10, Alpha(red, 170), 5, 34);
    p.save();
    p.setPen(QPen(red, 1.2));
    p.drawRect(QRectF(14.5, 14.5, c.w - 29, c.h - 29));
    p.restore();
    kit::Watermark(p, "囍", QRectF(180, 60, 260, 200), kit::Font(Face::Kai, 190, true), Alpha(red, 22));

    // The two emblems at x 150 and 350 flank the title box. That box spans 180–320 and, like the
    // English subtitle box spanning 150–350, is centred on x 250.
    EmblemGlyph(p, "囍", QPointF(150, 50), 44, QColor(0xe5, 0x39, 0x35), QColor(0xb7, 0x1c, 0x1c),
                Alpha(Qt::black, 40));
    EmblemGlyph(p, "囍", QPointF(350, 50), 44, QColor(0xe5, 0x39, 0x35), QColor(0xb7, 0x1c, 0x1c),
                Alpha(Qt::black, 40));
    kit::OutlinedText(p, c.title, QRectF(180, 22, 140, 56), kit::Font(Face::Kai, 46, true), red,
                      QColor(0xff, 0xd5, 0x4f), 3);
    kit::CentredText(p, "MARRIAGE CERTIFICATE", QRectF(150, 78, 200, 14), kit::Font(Face::Serif, 11, true), red);

    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink(0x8b, 0x1a, 0x1a), rule(0xe0, 0x9a, 0xa6);
    const QString labels[] = {"男方姓名：", "年　　龄：", "女方姓名：", "年　　龄："};
    // The labels pair with writes 0–3 in order. Every blank here ends at the fixed x 250, not at
    // an offset from its own start.
    for (std::size_t i = 0; i < 4; ++i) {
        const CompanionTextPlace& w = form.writes[i];
        LabelledBlank(p, labels[i], QPoint(w.x, w.y), 250, label, ink, rule);
    }
    // White rings frame both photos on the pink paper.
    PlaceholderPair(p, form.photos, QColor(0xff, 0xff, 0xff));
    const CompanionTextPlace& number = form.writes[4];
    PartnerSentence(p, form, "自愿结婚，经审查符合结婚条件，准予登记，发给此证。愿执子之手，与子偕老。", 46, 452, ink,
                    rule);
    // The number's blank is 46 px wide. The registrar line shares its baseline and starts at x 46
    // on the left.
    LabelledBlank(p, "结婚证字号：", QPoint(number.x, number.y), number.x + 46, label, ink, rule);
    kit::TextOnLine(p, "婚姻登记员：月下老人", 46, number.y, kit::Font(Face::Kai, 13, true), ink);
    // The seal sits near the lower right, tilted −6°.
    kit::Seal(p, QPointF(424, 244), 32, QColor(0xd0, 0x1c, 0x1c), "婚姻登记专用章", "★", "月老办", -6);
}

void design::Divorce(QPainter& p, const Card& c)
{
    // This uses the same place indices as Marriage, read from the DivorceForm set, which must
    // exist.
    const CompanionFormPlaces& form = *FindCompanionPlaces("DivorceForm");
    const QColor paper(0xfb, 0xf3, 0xd0), brown(0x8d, 0x6e, 0x1a);
    PaperGround(p, c, paper);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.h), kit::Pattern::Diamonds, Alpha(brown, 16), c.seed);
    // The double frame is a 2.5 px outer rule 5 px in and a 0.8 px inner rule 10.5 px in.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(brown, 2.5));
    p.drawRect(QRectF(5, 5, c.w - 10, c.h - 10));
    p.setPen(QPen(brown, 0.8));
    p.drawRect(QRectF(10.5, 10.5, c.w - 21, c.h - 21));
    p.restore();
    // A 10 px guilloche band runs just under the title box, which ends at y 60.
    kit::GuillocheBand(p, QRectF(14, 62, c.w - 28, 10), Alpha(brown, 120), 4, 24, 0.5);
    kit::OutlinedText(p, c.title, QRectF(150, 14, 200, 46), kit::Font(Face::Kai, 40, true), QColor(0x5d, 0x40, 0x37),
                      paper, 0);
    // The English name on the right and the motto on the left share baseline 36, one on each side
    // of the title.
    kit::TextOnLine(p, "DIVORCE CERTIFICATE", 336, 36, kit::Font(Face::Serif, 10, true), brown);
    kit::TextOnLine(p, "好聚好散 · 各自安好", 24, 36, kit::Font(Face::Kai, 13, true), brown);

    PlaceholderPair(p, form.photos, Qt::white);
    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink(0x5d, 0x40, 0x37), rule(0xc8, 0xb0, 0x70);
    const QString labels[] = {"姓名：", "年龄：", "姓名：", "年龄："};
    // Unlike Marriage, each blank ends 70 px after its own start.
    for (std::size_t i = 0; i < 4; ++i) {
        const CompanionTextPlace& w = form.writes[i];
        LabelledBlank(p, labels[i], QPoint(w.x, w.y), w.x + 70, label, ink, rule);
    }
    const CompanionTextPlace& number = form.writes[4];
    PartnerSentence(p, form, "双方自愿离婚，经审查符合规定，准予登记，发给此证。从此各走各的阳关道。", 40, 470, ink,
                    rule);
    LabelledBlank(p, "离婚证字号：", QPoint(number.x, number.y), number.x + 46, label, ink, rule);
    kit::TextOnLine(p, "登记员：和事佬", 40, number.y, kit::Font(Face::Kai, 13, true), ink);
    // The seal is tilted 10°, the opposite way to the marriage seal.
    kit::Seal(p, QPointF(440, 226), 30, QColor(0xd0, 0x1c, 0x1c), "离婚登记专用章", "★", "分手办", 10);
}
