/*
 * Paints the background picture for each certificate template and checks it against the template's
 * layout. DrawCard builds a Card from the template: its text row, colours, seed, the field places
 * taken from the layout's WriteField steps, and its photo box. It then picks a drawing routine by
 * comparing the layout's address with the known layouts, and last darkens any gap between the
 * photo box and its frame. Every routine places its labels and blank lines relative to the points
 * the program writes into, so most positions come from the layout. FieldTexts, FillSample and
 * CheckBlanks read the same steps to list the written places, compose a filled preview and report
 * blanks that are too dark or run past the picture. Patterns, fibres and bar codes come from
 * kit::Random seeded by the template, so each run gives the same pictures.
 */
#include "cards.h"

#include "card_texts.h"
#include "companion_places.h"
#include "layouts.h"
#include "template_catalogue.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

using kit::Face;

namespace {

constexpr double kPi = std::numbers::pi;

// The program shows 330 rows of a background; taller ones are cut.
constexpr int kCanvasHeight = 330;

// The length is passed explicitly, so the view needs no terminating zero; catalogue names and text
// rows arrive as views.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Unpacks a 0xRRGGBB value: 0x336699 gives red 0x33, green 0x66 and blue 0x99; any bits above the
// low 24 are dropped by the shifts and masks.
QColor Rgb(unsigned v) { return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff); }

// The colour is taken by value, so the caller's colour keeps its own alpha; a runs from 0, clear,
// to 255, opaque.
QColor Alpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// The seal red used by the general, vertical, banner, big-emblem and degree designs.
const QColor kSealRed(0xd0, 0x1c, 0x1c);

// The layout's field places by source; the second name is the sentence's blank.
struct Places {
    // An empty optional means the layout has no write from that source. The drawing routines
    // dereference the places they use without checking, so each one relies on its layout carrying
    // those writes.
    std::optional<QPoint> name, name2, sex, age, number, year, month, day, office;
};

// Scans the steps in order and keeps only WriteField steps. The first Name write fills name and
// any later one fills name2, so with two name writes the second is the sentence's blank. Issue and
// member numbers share one slot. For any source written more than once, the later step wins.
Places PlacesOf(const TemplateLayout& layout)
{
    Places p;
    for (const LayoutStep& s : layout.steps) {
        if (s.kind != StepKind::WriteField) continue;
        const QPoint at(s.x, s.y);
        switch (s.source) {
        case FieldSource::Name: (p.name ? p.name2 : p.name) = at; break;
        case FieldSource::Sex: p.sex = at; break;
        case FieldSource::Age: p.age = at; break;
        case FieldSource::IssueNumber:
        case FieldSource::MemberNumber: p.number = at; break;
        case FieldSource::Office: p.office = at; break;
        case FieldSource::Year: p.year = at; break;
        case FieldSource::Month: p.month = at; break;
        case FieldSource::Day: p.day = at; break;
        }
    }
    return p;
}

// Everything a drawing routine needs for one template, built once by MakeCard. w and h are the
// picture's size and vh the height the program shows, at most kCanvasHeight. So frames and side
// panels use vh while full-ground fills use h. seed keeps the patterns stable for a template
// across runs.
struct Card {
    // References into the template and its text row; a Card must not outlive either.
    const CertificateTemplate& t;
    const CardText& text;
    QString title;
    QColor primary, accent;
    int w, h, vh;
    Places at;
    QRect box;  // the layout's photo box, empty for companion layouts
    std::uint32_t seed;

    // Ink is the primary mixed toward black at t = 0.45 and Rule toward white at the same t, so
    // labels read dark and underlines stay faint in every colour scheme.
    QColor Ink() const { return kit::Mix(primary, Qt::black, 0.45); }
    QColor Rule() const { return kit::Mix(primary, Qt::white, 0.45); }
    QString Sentence() const { return Q(text.sentence); }
};

// Looks the name up by category and index in the catalogue; both must be in range. Surrounding
// whitespace is trimmed so centring uses only the visible characters.
QString TitleOf(const CertificateTemplate& t)
{
    QString name = Q(TemplateCatalogue[static_cast<std::size_t>(t.category)].templates[static_cast<std::size_t>(t.index)]);
    return name.trimmed();
}

QString CategoryOf(const CertificateTemplate& t)
{
    return Q(TemplateCatalogue[static_cast<std::size_t>(t.category)].name);
}

// Counts a glyph as CJK when its first UTF-16 unit is at or above U+4E00, the start of the main
// ideograph block; signs such as ♥ (U+2665) fall below and get the symbol face. An empty string is
// not wide.
bool IsWideGlyph(const QString& s) { return !s.isEmpty() && s[0].unicode() >= 0x4e00; }

// ---------------------------------------------------------------- shared parts

void PaperGround(QPainter& p, const Card& c, QColor paper)
{
    // Fills the full height h rather than vh, so a picture taller than the shown part has no
    // unpainted strip.
    p.fillRect(QRect(0, 0, c.w, c.h), paper);
    // Seeded from c.seed * 7 + 1, so the fibres do not take the same random stream as the patterns
    // seeded with c.seed.
    kit::Random rnd(c.seed * 7 + 1);
    // A faint fibre texture.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // One fibre per 160 square pixels: a 500 × 330 picture gets 1031 fibres. Each is 2 to 7 px
    // long at an angle between 0 and π, drawn at alpha 10 so the paper only looks grainy.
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
    // CJK motifs take the brush-script face and anything else the symbol face, so dingbats such as
    // hearts and stars have glyphs to draw.
    kit::Emblem(p, glyph, centre, size, IsWideGlyph(glyph) ? Face::Kai : Face::Symbol, top, bottom, outline);
}

// A round medallion with the motif.
void Medallion(QPainter& p, QPointF centre, double r, QColor fill, QColor ring, const QString& glyph, QColor glyphColour,
               std::uint32_t seed)
{
    // A disc lit from its upper left: the gradient's centre sits 0.3 r up and left, lightest
    // there, and reaches fill at 1.4 r. A ring 4 px inside the edge and a rosette of 8 to 12
    // petals (8 plus seed mod 5) follow. The glyph is drawn after restore at 1.1 r, so it lies
    // over the rosette.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(centre - QPointF(r * 0.3, r * 0.3), r * 1.4);
    g.setColorAt(0, kit::Mix(fill, Qt::white, 0.35));
    g.setColorAt(1, fill);
    p.setPen(QPen(ring, 2));
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(Alpha(ring, 160), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r - 4, r - 4);
    kit::Rosette(p, centre, r * 0.55, r * 0.92, 8 + static_cast<int>(seed % 5), Alpha(ring, 60), 0.5, 6);
    p.restore();
    EmblemGlyph(p, glyph, centre, r * 1.1, glyphColour, kit::Mix(glyphColour, fill, 0.25), Alpha(Qt::black, 60));
}

// Draws an L-shaped mark at each corner of the box grown by gap on every side, each arm len pixels
// long and pointing along the edge. For box (300, 40, 80, 100), gap 8 and len 9, the top-left mark
// starts at (292, 32) and runs to (301, 32) and (292, 41).
void Corners(QPainter& p, const QRect& box, int gap, int len, QColor colour)
{
    p.save();
    p.setPen(QPen(colour, 1.5));
    const QRect r = box.adjusted(-gap, -gap, gap, gap);
    // sx picks the left or right edge and sy the top or bottom; the arm's sign flips with them, so
    // every arm points back along the box.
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

// Where a label before a field ends: a full-width colon or character carries
// its own space, a Latin label ends at its last stroke and needs a space.
int LabelEnd(const QString& label, QPoint field)
{
    // With a field at x = 300, a label ending in a full-width colon ends at 298, a Latin label
    // such as "Name:" at 293. back() is taken, so the label must not be empty.
    return field.x() - (kit::IsWide(label.back()) ? 2 : 7);
}

// Label before a field and the line under its blank.
void LabelledBlank(QPainter& p, const QString& label, QPoint at, int blankEnd, const QFont& font, QColor ink,
                   QColor rule, bool underline = true)
{
    // The underline starts at the field's own x, so the written text stands on it from its first
    // character.
    kit::LabelBefore(p, label, LabelEnd(label, at), at.y(), font, ink);
    if (underline) kit::Underline(p, at.x(), blankEnd, at.y(), rule);
}

// The certifying sentence: opening words ending before the second name's
// blank, the blank, then the rest of the sentence. Returns the next line's top.
int Sentence(QPainter& p, const QString& opening, QPoint blank, int blankWidth, const QString& rest, int left,
             int right, int step, int maxLines, const QFont& font, QColor ink, QColor rule)
{
    // For a blank at x = 300 with width 56, the opening ends at 298 when its last character is
    // wide. The underline runs from 300 to 356 and the rest starts at 360 on the same line.
    // Wrapped lines start at left, and maxLines is passed through to FlowText.
    kit::LabelBefore(p, opening, LabelEnd(opening, blank), blank.y(), font, ink);
    kit::Underline(p, blank.x(), blank.x() + blankWidth, blank.y(), rule);
    return kit::FlowText(p, rest, blank.x() + blankWidth + 4, left, right, blank.y(), step, font, ink, maxLines);
}

void DateAndNumber(QPainter& p, const Card& c, const QString& dateLabel, const QString& numberLabel,
                   const QFont& font, QColor ink, QColor rule)
{
    // The date label ends before the year's field, and only layouts with a year get a date line.
    if (c.at.year) {
        kit::LabelBefore(p, dateLabel, LabelEnd(dateLabel, *c.at.year), c.at.year->y(), font, ink);
        // The dotted line runs to 16 px past the day's point, or the month's when there is no day,
        // and is capped 4 px short of the picture's right edge.
        const int end = (c.at.day ? c.at.day->x() : c.at.month->x()) + 16;
        // With the year at y 280 and the number at 290, the two share a line and a dotted line
        // would pass under the number. So it is drawn only with no number or with one at least 18
        // px above or below the year.
        if (!c.at.number || std::abs(c.at.number->y() - c.at.year->y()) >= 18)
            kit::Underline(p, c.at.year->x(), std::min(end, c.w - 4), c.at.year->y(), rule, true);
    }
    // The number's blank has a fixed 46-px underline.
    if (c.at.number) LabelledBlank(p, numberLabel, *c.at.number, c.at.number->x() + 46, font, ink, rule);
}

// The issuer's name under its caption with the seal at its end: the seal's
// ring only touches the name's last character, so the name stays legible.
// Name and seal together are centred in the width.
void IssuerWithSeal(QPainter& p, const Card& c, QPointF issuerCentre, double width, QColor ink, double sealRadius,
                    QColor sealColour)
{
    const QString issuer = Q(c.text.issuer);
    const double sealReach = 1.75 * sealRadius;  // from the name's end to the seal's far side
    QFont font = kit::Font(Face::Ming, 13, true);
    // Shrinks the bold 13-px name one pixel at a time until it fits the width less the seal's
    // reach. It stops at 6 px even if the name still overflows. With width 196 and radius 30 the
    // name gets 143.5 px.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(issuer) > width - sealReach)
        font.setPixelSize(font.pixelSize() - 1);
    const double nameWidth = QFontMetricsF(font).horizontalAdvance(issuer);
    // Name and reach are centred together: a 100-px name with a 52.5-px reach starts 76.25 px left
    // of the centre.
    const double left = issuerCentre.x() - (nameWidth + sealReach) / 2;
    // The caption sits in a 14-px box above the name and takes the name's width, so both centre on
    // the same column.
    kit::CentredText(p, "颁发单位", QRectF(left, issuerCentre.y() - 22, nameWidth, 14), kit::Font(Face::Ming, 10),
                     Alpha(ink, 200));
    kit::CentredText(p, issuer, QRectF(left, issuerCentre.y() - 8, nameWidth, 18), font, ink);
    // The seal's centre lies 0.75 r past the name's end, so its ring reaches 0.25 r back over the
    // last character and 1.75 r forward, the reach used above. Its arc carries the issuer's first
    // ten characters. Its tilt is −15° plus seed mod 30, so between −15° and 14°.
    kit::Seal(p, QPointF(left + nameWidth + 0.75 * sealRadius, issuerCentre.y() - 6), sealRadius, sealColour,
              issuer.left(10), "★", "专用章", -15 + static_cast<double>(c.seed % 30));
}

// ---------------------------------------------------------------- general card

enum class Border { Double, Lace, ThickThin, Guilloche, Dashed, Hearts, Hazard, Fine, Plain };

// Categories 0 to 7 each get a distinct border; any other value, negative ones included, gets
// Plain.
Border BorderOf(int category)
{
    switch (category) {
    case 0: return Border::Double;
    case 1: return Border::Lace;
    case 2: return Border::ThickThin;
    case 3: return Border::Hearts;
    case 4: return Border::Guilloche;
    case 5: return Border::Dashed;
    case 6: return Border::Hazard;
    case 7: return Border::Fine;
    default: return Border::Plain;
    }
}

void DrawBorder(QPainter& p, const Card& c, Border b)
{
    // Half-pixel coordinates centre 1-px strokes on whole pixel rows. The rectangle spans only the
    // shown height vh, so the cut part of a taller picture has no border.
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
        // Beads every 9 px along the top and bottom at y 4 and vh − 4, and down both sides,
        // starting 12 px in and stopping 8 px before the far edge.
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
        // Ends the saved state early and opens a new one, so the corner hearts start from the
        // state before this routine and the restore after the switch still has a save to match.
        p.restore();
        p.save();
        for (QPointF corner : {QPointF(14, 14), QPointF(c.w - 14, 14), QPointF(14, c.vh - 14), QPointF(c.w - 14, c.vh - 14)})
            EmblemGlyph(p, "♥", corner, 14, c.primary, kit::Mix(c.primary, Qt::black, 0.2), Qt::transparent);
        break;
    }
    case Border::Guilloche:
        // A 9-px band of guilloche hugs the edge, and a plain primary rule at 10.5 closes it on
        // the inside.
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
        // Clips to a 6-px frame around the shown area and fills it with the accent, then lays
        // primary bands 8 px wide every 16 px. A band's top edge starts at x and its bottom at x −
        // vh, a 45° slant. Running x from −vh to w + vh covers the frame at both ends.
        p.setClipRegion(QRegion(0, 0, c.w, c.vh).subtracted(QRegion(6, 6, c.w - 12, c.vh - 12)));
        p.fillRect(QRect(0, 0, c.w, c.vh), c.accent);
        p.setPen(Qt::NoPen);
        p.setBrush(c.primary);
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
        // Two fine bands just inside the top and bottom rules, with phases 0 and 1 so the two do
        // not repeat each other.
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
    // Every outline starts at x = 8 and runs from 8 to vh − 8; right sets where the panel ends.
    const double top = 8, bottom = c.vh - 8, left = 8;
    switch (style) {
    case 1: {  // wavy edge
        path.moveTo(left, top);
        path.lineTo(right, top);
        // The wavy edge swings 6 px either side of right with a period of 2π · 18 ≈ 113 px, traced
        // in 2-px steps.
        for (double y = top; y <= bottom; y += 2) path.lineTo(right + 6 * std::sin(y / 18.0), y);
        path.lineTo(left, bottom);
        break;
    }
    case 2:  // diagonal edge
        // The diagonal edge starts 14 px right of right at the top and ends 16 px left of it at
        // the bottom, a lean of 30 px.
        path.moveTo(left, top);
        path.lineTo(right + 14, top);
        path.lineTo(right - 16, bottom);
        path.lineTo(left, bottom);
        break;
    case 3:  // rounded inset
        // The rounded panel is inset 6 px further and addRoundedRect closes it, so it returns
        // early like the plain rectangle.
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
    // Style 3 gets a pale panel with dark lettering and a red seal; the others get a dark gradient
    // with white lettering.
    const bool lightPanel = style == 3;
    const double right = 236;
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
    // The clip keeps the pattern inside the outline. The pattern's rectangle runs 20 px past right
    // because the wavy edge bulges up to 6 px beyond it and the diagonal up to 14.
    p.setClipPath(panel);
    kit::FillPattern(p, QRectF(0, 0, right + 20, c.vh), c.text.pattern,
                     lightPanel ? Alpha(c.primary, 40) : Alpha(Qt::white, 34), c.seed + 3);
    // Style 4 adds a large rosette behind the title, and style 0 a guilloche band near the bottom
    // whose phase is seed mod 7.
    if (style == 4) kit::Rosette(p, QPointF(122, 150), 40, 110, 12, Alpha(Qt::white, 45), 0.6, 12);
    if (style == 0) kit::GuillocheBand(p, QRectF(8, c.vh - 96, right, 22), Alpha(c.accent, 120), 4, 6, c.seed % 7);
    p.restore();

    const QColor onPanel = lightPanel ? kit::Mix(c.primary, Qt::black, 0.3) : QColor(Qt::white);
    // Style 2's edge leans left toward the bottom, so its column is centred at 116 instead of 122,
    // keeping the title clear of the edge.
    const double cx = style == 2 ? 116 : 122;
    kit::CentredText(p, CategoryOf(c.t) + "  ·  CERTIFICATE", QRectF(cx - 100, 16, 200, 14),
                     kit::Font(Face::Ming, 10, true), Alpha(onPanel, 210));
    const QColor medalFill = lightPanel ? c.primary : kit::Mix(c.accent, c.primary, 0.15);
    // On a dark panel the medallion is filled with a mix of accent and primary with a white ring;
    // on the pale one it is primary with an accent ring and a white glyph.
    Medallion(p, QPointF(cx, 76), 36, medalFill, lightPanel ? c.accent : QColor(Qt::white), Q(c.text.motif),
              lightPanel ? QColor(Qt::white) : kit::Mix(c.primary, Qt::black, 0.2), c.seed);
    // Style 1 titles in the program's Ming face, style 3 in sans, the others in brush script.
    const Face titleFace = style == 1 ? Face::Ming : (style == 3 ? Face::Sans : Face::Kai);
    kit::OutlinedText(p, c.title, QRectF(cx - 104, 120, 208, 50), kit::Font(titleFace, 40, true),
                      lightPanel ? c.primary : QColor(Qt::white),
                      lightPanel ? QColor(Qt::white) : kit::Mix(c.primary, Qt::black, 0.4), 3);
    kit::CentredText(p, Q(c.text.subtitle), QRectF(cx - 104, 172, 208, 16), kit::Font(Face::Serif, 12, false),
                     onPanel);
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
    // A 34-px stripe at x 8, an accent line just right of it at 45 and a thin primary rule at 236
    // that divides the card's two sides.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF stripe(8, 8, 34, c.vh - 16);
    p.fillRect(stripe, c.primary);
    kit::FillPattern(p, stripe, c.text.pattern, Alpha(Qt::white, 60), c.seed);
    p.setPen(QPen(c.accent, 2));
    p.drawLine(QPointF(45, 8), QPointF(45, c.vh - 8));
    p.setPen(QPen(c.primary, 0.8));
    p.drawLine(QPointF(236, 14), QPointF(236, c.vh - 14));
    // Turns −90° about the stripe's centre at x 25 and mid-height, so the subtitle reads from
    // bottom to top, centred in a box vh − 20 long and 16 high.
    p.translate(25, c.vh / 2.0);
    p.rotate(-90);
    p.setFont(kit::Font(Face::Serif, 11, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(-c.vh / 2.0 + 10, -8, c.vh - 20, 16), Qt::AlignCenter, Q(c.text.subtitle).toUpper());
    p.restore();
    kit::Watermark(p, Q(c.text.motif), QRectF(50, 40, 186, 200),
                   kit::Font(IsWideGlyph(Q(c.text.motif)) ? Face::Kai : Face::Symbol, 170), Alpha(c.primary, 26));
    Medallion(p, QPointF(96, 66), 32, c.primary, c.accent, Q(c.text.motif), Qt::white, c.seed);
    kit::CentredText(p, CategoryOf(c.t), QRectF(56, 104, 80, 16), kit::Font(Face::Kai, 14, true), c.Ink());
    // The glyph pitch is at most 56 px and shrinks so n glyphs fit in vh − 50. The column is
    // centred and lifted 6 px, but never starts above 16. For vh 330 and four characters: 280 / 4
    // = 70 gives step 56, and top = max(16, (330 − 224) / 2 − 6) = 47, ending at 271.
    const int n = static_cast<int>(c.title.size());
    const double step = std::min(56.0, (c.vh - 50.0) / n);
    const double top = std::max(16.0, (c.vh - step * n) / 2 - 6);
    kit::VerticalText(p, c.title, 190, top, top + step * n, kit::Font(Face::Kai, 54, true), c.primary);
    const QString issuer = Q(c.text.issuer);
    // This design has no name beside its seal, so the seal stands alone at a fixed 12° tilt with
    // caption and issuer beneath it.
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
    // The clip keeps the glow and the rays inside the left 230 × (vh − 16) area; the rays cover
    // only its top 240 px.
    p.setClipRect(area);
    QRadialGradient g(QPointF(122, 110), 170);
    g.setColorAt(0, kit::Mix(c.accent, Qt::white, 0.55));
    g.setColorAt(1, kit::Mix(c.accent, c.primary, 0.25));
    p.fillRect(area, g);
    kit::FillPattern(p, QRectF(8, 8, 230, 240), kit::Pattern::Rays, Alpha(Qt::white, 70), c.seed);
    p.restore();
    EmblemGlyph(p, Q(c.text.motif), QPointF(122, 70), 80, kit::Mix(c.primary, Qt::white, 0.2),
                kit::Mix(c.primary, Qt::black, 0.3), Alpha(Qt::white, 220));
    // The ribbon with folded ends.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Ribbon tails and body share a frame turned −6° about (122, 150). The tails come first so the
    // body covers their inner ends. Each tail spans 96 to 124 px from the centre, with a notch
    // pointing in to 112.
    p.translate(122, 150);
    p.rotate(-6);
    const QColor dark = kit::Mix(c.primary, Qt::black, 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(dark);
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
    // The title is drawn in a fresh save with the same turn, so it lies on the ribbon after the
    // ribbon's brush and pen are restored.
    p.translate(122, 150);
    p.rotate(-6);
    kit::OutlinedText(p, c.title, QRectF(-100, -26, 200, 44), kit::Font(Face::Kai, 34, true), Qt::white, dark, 2);
    p.restore();
    kit::CentredText(p, Q(c.text.subtitle), QRectF(18, 186, 208, 16), kit::Font(Face::Script, 17), c.Ink());
    IssuerWithSeal(p, c, QPointF(122, c.vh - 40), 200, c.Ink(), 28, kSealRed);
}

// Style 7: the motif large in a coloured cap, the title below on paper.
void LeftBigEmblem(QPainter& p, const Card& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A cap 228 px wide whose bottom curves down from y 118 at the sides; the control point at y
    // 150 puts the curve's lowest point at 134 in the middle.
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
    // Clipped to the cap, the pattern stays off the paper below where the title sits.
    p.setClipPath(cap);
    kit::FillPattern(p, QRectF(8, 8, 228, 140), c.text.pattern, Alpha(Qt::white, 40), c.seed);
    p.restore();
    EmblemGlyph(p, Q(c.text.motif), QPointF(122, 70), 78, kit::Mix(c.accent, Qt::white, 0.3), c.accent,
                Alpha(Qt::black, 90));
    kit::CentredText(p, CategoryOf(c.t), QRectF(16, 14, 80, 14), kit::Font(Face::Ming, 10, true), Alpha(Qt::white, 220));
    kit::OutlinedText(p, c.title, QRectF(14, 148, 216, 46), kit::Font(Face::Sans, 36, true), c.primary, Qt::white, 0);
    kit::CentredText(p, Q(c.text.subtitle), QRectF(14, 194, 216, 14), kit::Font(Face::Gothic, 11, true), c.Ink());
    kit::GuillocheBand(p, QRectF(30, 212, 184, 10), Alpha(c.primary, 120), 3, 8, 0.3);
    IssuerWithSeal(p, c, QPointF(122, c.vh - 40), 200, c.Ink(), 28, kSealRed);
    p.save();
    p.setPen(QPen(c.primary, 0.8));
    p.drawLine(QPointF(238, 14), QPointF(238, c.vh - 14));
    p.restore();
}

void DrawGeneral(QPainter& p, const Card& c)
{
    // Eight ways to dress the left side; the six templates of a category
    // each get a different one.
    const int style = (c.t.index * 5 + c.t.category * 3) % 8;
    const QColor paper = kit::Mix(Qt::white, c.primary, 0.035);
    PaperGround(p, c, paper);

    // Right panel: a faint pattern and the motif as a watermark.
    const bool filled = c.text.pattern == kit::Pattern::Checks || c.text.pattern == kit::Pattern::Stripes;
    // Checks and Stripes cover the ground densely, so they get alpha 9 instead of 16 to stay
    // behind the text.
    kit::FillPattern(p, QRectF(240, 8, c.w - 248, c.vh - 16), c.text.pattern, Alpha(c.primary, filled ? 9 : 16), c.seed);
    kit::Watermark(p, Q(c.text.motif), QRectF(250, 110, 240, 150),
                   kit::Font(IsWideGlyph(Q(c.text.motif)) ? Face::Kai : Face::Symbol, 130), Alpha(c.primary, 20), -8);

    // Styles 0 to 4 share LeftPanel; 5, 6 and 7 have layouts of their own.
    switch (style) {
    case 5: LeftVertical(p, c); break;
    case 6: LeftBanner(p, c); break;
    case 7: LeftBigEmblem(p, c); break;
    default: LeftPanel(p, c, style); break;
    }

    // Right panel head line.
    const char* heads[] = {"持证人信息  HOLDER", "美眉档案  PROFILE", "男生档案  PROFILE", "爱情档案  LOVE FILE",
                           "荣誉档案  HONOURS", "生活档案  PROFILE", "社会档案  RECORD", "执业信息  LICENSEE",
                           "成员信息  MEMBER"};
    // One head per category 0 to 8; the clamp sends larger categories to the last head and
    // negative ones to the first.
    kit::TextOnLine(p, heads[std::clamp(c.t.category, 0, 8)], 256, 17, kit::Font(Face::Ming, 10, true),
                    Alpha(c.primary, 200));
    p.save();
    p.setPen(QPen(c.Rule(), 0.8));
    p.drawLine(256, 34, 376, 34);
    p.restore();

    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink = c.Ink(), rule = c.Rule();
    // All three blanks end at x 378. This routine dereferences name, sex, age, name2 and year, so
    // its layouts must write all five.
    LabelledBlank(p, "姓　名：", *c.at.name, 378, label, ink, rule);
    LabelledBlank(p, "性　别：", *c.at.sex, 378, label, ink, rule);
    LabelledBlank(p, "年　龄：", *c.at.age, 378, label, ink, rule);

    kit::PhotoPlaceholder(p, c.box);
    // The corner marks stand 8 px outside the placeholder.
    Corners(p, c.box, 8, 9, c.primary);

    const QFont body = kit::Font(Face::Ming, 12);
    const int dateY = c.at.year->y();
    const int validityY = dateY - 25;
    // The validity line stands 25 px above the date. The sentence gets whole 18-px lines from the
    // second name down to 6 px above it: year 290 and name2 160 give (265 − 6 − 160) / 18 = 5
    // lines.
    const int lines = (validityY - 6 - c.at.name2->y()) / 18;
    Sentence(p, "兹证明", *c.at.name2, 56, c.Sentence(), 256, 488, 18, lines, body, ink, rule);
    kit::TextOnLine(p, Q(c.text.validity), 256, validityY, kit::Font(Face::Ming, 12, true), c.primary);
    DateAndNumber(p, c, "发证日期：", "证件编号：", label, ink, rule);
}

// ---------------------------------------------------------------- degree card

void Shield(QPainter& p, QPointF centre, double w, double h, QColor fill, QColor edge)
{
    // A flat top and straight sides down to the centre line, then two quadratic curves meeting at
    // a point h/2 below the centre.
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
    // A lighter band line h/6 above the centre splits the shield into chief and field.
    p.drawLine(QPointF(centre.x() - w / 2, centre.y() - h / 6), QPointF(centre.x() + w / 2, centre.y() - h / 6));
    p.restore();
}

void RibbonSeal(QPainter& p, QPointF centre, double r, QColor colour, const QString& text)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kit::Mix(colour, Qt::black, 0.15));
    // The two tails are drawn first, so the star-edged disc covers where they meet.
    for (int side : {-1, 1}) {
        QPolygonF tail;
        tail << centre + QPointF(side * r * 0.3, 0) << centre + QPointF(side * r * 0.85, r * 1.5)
             << centre + QPointF(side * r * 0.55, r * 1.3) << centre + QPointF(side * r * 0.35, r * 1.6)
             << centre + QPointF(side * r * 0.05, r * 0.2);
        p.drawPolygon(tail);
    }
    QPainterPath star;
    // 48 vertices alternating between r and 0.88 r at 7.5° steps give a disc with 24 points round
    // its edge.
    for (int i = 0; i < 48; ++i) {
        const double rr = i % 2 ? r * 0.88 : r;
        const double a = i * kPi / 24;
        const QPointF pt(centre.x() + rr * std::cos(a), centre.y() + rr * std::sin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    QRadialGradient g(centre - QPointF(r * 0.3, r * 0.3), r * 1.3);
    g.setColorAt(0, kit::Mix(colour, Qt::white, 0.35));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawPath(star);
    p.setPen(QPen(Alpha(Qt::white, 170), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r * 0.7, r * 0.7);
    p.restore();
    // The label box is 1.2 r by 0.6 r with a 0.42 r font; for r = 24 that is a 28.8 × 14.4 box and
    // a font of about 10 px.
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
        leaf.cubicTo(centre + QPointF(side * w * 0.4, w * 0.22), centre + QPointF(side * w * 0.2, w * 0.22), centre + QPointF(0, w * 0.34));
        leaf.closeSubpath();
        p.setPen(QPen(cover, 2));
        p.setBrush(pages);
        p.drawPath(leaf);
        p.setPen(QPen(Alpha(cover, 120), 0.7));
        for (int k = 1; k <= 4; ++k) {
            const double y = centre.y() - w * 0.02 + k * w * 0.06;
            p.drawLine(QPointF(centre.x() + side * w * 0.08, y), QPointF(centre.x() + side * w * 0.42, y - w * 0.02));
        }
    }
    p.restore();
}

// Corner ornaments and a double rule: the other diploma frame.
void OrnamentFrame(QPainter& p, const Card& c, QColor colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // One heavy rule and two fine ones 5 and 9 px inside it.
    p.setPen(QPen(colour, 3));
    p.drawRect(QRectF(6.5, 6.5, c.w - 13, c.vh - 13));
    p.setPen(QPen(colour, 0.8));
    p.drawRect(QRectF(11.5, 11.5, c.w - 23, c.vh - 23));
    p.drawRect(QRectF(15.5, 15.5, c.w - 31, c.vh - 31));
    p.restore();
    // Small rosettes cover the corners. Guilloche bands run along the top and bottom, leaving 60
    // px clear at each end.
    for (QPointF corner : {QPointF(16, 16), QPointF(c.w - 16, 16), QPointF(16, c.vh - 16), QPointF(c.w - 16, c.vh - 16)})
        kit::Rosette(p, corner, 3, 12, 5, colour, 0.7, 3);
    kit::GuillocheBand(p, QRectF(60, 8, c.w - 120, 6), Alpha(colour, 160), 2, 30, 0);
    kit::GuillocheBand(p, QRectF(60, c.vh - 14, c.w - 120, 6), Alpha(colour, 160), 2, 30, 1);
}

void DrawDegree(QPainter& p, const Card& c)
{
    // Each degree picks its own frame, crest, seal and title face.
    const int i = c.t.index;
    // The paper's tint toward the primary is 0.02, 0.03 or 0.04 by index mod 3.
    const QColor paper = kit::Mix(QColor(0xfb, 0xf6, 0xe6), c.primary, 0.02 + 0.01 * (i % 3));
    PaperGround(p, c, paper);
    const QColor frame = kit::Mix(c.primary, Qt::white, 0.1);
    // Even indices get a guilloche border whose wave count grows with the index (30 for 0, 46 for
    // 4) and two inner rules; odd indices get the ornament frame.
    if (i % 2 == 0) {
        kit::GuillocheBorder(p, QRectF(2, 2, c.w - 4, c.vh - 4), 10, kit::Mix(c.accent, c.primary, 0.45), 6, 30 + i * 4);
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
    // A faint rosette with 10 + i petals lies behind the crest and title.
    kit::Rosette(p, QPointF(130, 150), 30, 115, 10 + i, Alpha(c.accent, 70), 0.45, 14);
    kit::FillPattern(p, QRectF(240, 18, c.w - 258, c.vh - 36), i % 2 ? kit::Pattern::Diamonds : kit::Pattern::Waves,
                     Alpha(c.primary, 10), c.seed);

    // Crest, title and motto on the left.
    const double cx = 128;
    const QColor gold = kit::Mix(c.accent, c.primary, 0.3);
    // Index mod 3 picks the crest: a shield on a laurel, a medallion on a laurel, or an open book
    // over a small rosette with the motif above it.
    switch (i % 3) {
    case 0:
        kit::Laurel(p, QPointF(cx, 72), 42, kit::Mix(c.accent, c.primary, 0.5));
        Shield(p, QPointF(cx, 70), 50, 62, c.primary, gold);
        EmblemGlyph(p, Q(c.text.motif), QPointF(cx, 74), 26, QColor(255, 250, 235), kit::Mix(c.accent, Qt::white, 0.4),
                    Alpha(Qt::black, 80));
        break;
    case 1:
        kit::Laurel(p, QPointF(cx, 70), 44, kit::Mix(c.accent, c.primary, 0.5));
        Medallion(p, QPointF(cx, 66), 30, c.primary, gold, Q(c.text.motif), QColor(255, 250, 235), c.seed);
        break;
    default:
        kit::Rosette(p, QPointF(cx, 62), 14, 44, 16, Alpha(c.primary, 90), 0.6, 8);
        OpenBook(p, QPointF(cx, 60), 80, c.primary, QColor(0xff, 0xfd, 0xf5));
        EmblemGlyph(p, Q(c.text.motif), QPointF(cx, 40), 22, c.primary, kit::Mix(c.primary, Qt::black, 0.3),
                    Alpha(Qt::white, 200));
        break;
    }
    kit::CentredText(p, Q(c.text.issuer).toUpper(), QRectF(cx - 105, 112, 210, 14),
                     kit::Font(Face::Serif, 11, true), c.primary);
    // Title faces follow the crest: the program's Ming face for shields, brush script for
    // medallions, sans for books.
    const Face titleFace = i % 3 == 0 ? Face::Ming : i % 3 == 1 ? Face::Kai : Face::Sans;
    // The title ends well left of the sentence's opening words on its line.
    kit::OutlinedText(p, c.title, QRectF(cx - 104, 130, 200, 40), kit::Font(titleFace, 30, true), c.primary,
                      paper, 0);
    kit::CentredText(p, Q(c.text.subtitle), QRectF(cx - 108, 172, 216, 30), kit::Font(Face::Script, 24),
                     kit::Mix(c.primary, Qt::black, 0.2));
    // Indices 1 and 4 get a round red seal carrying the first twelve characters of the issuer,
    // upper-cased. The others get a ribbon seal, red for 0 and 3 and gold for 2 and 5.
    if (i % 3 == 1)
        kit::Seal(p, QPointF(cx - 44, c.vh - 62), 26, kSealRed, Q(c.text.issuer).left(12).toUpper(), "★", "", -10);
    else
        RibbonSeal(p, QPointF(cx - 40, c.vh - 70), 24, i % 3 == 0 ? QColor(0xb0, 0x1e, 0x23) : QColor(0xc0, 0x92, 0x1a),
                   "SEAL");
    // The president's signature.
    const char* signatures[] = {"Prof. N. Somebody", "Dr. I. M. Dreaming", "Sir Bluffington", "Prof. A. Heart",
                                "Dean R. Hotair", "Prof. P. Player"};
    // The signature stands above a rule at vh − 47 with the caption under it, all right of the
    // seal.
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
    // The Latin labels end in a narrow colon, so LabelEnd leaves 7 px before each field.
    LabelledBlank(p, "Name:", *c.at.name, 378, label, ink, rule);
    LabelledBlank(p, "Sex:", *c.at.sex, 378, label, ink, rule);
    LabelledBlank(p, "Age:", *c.at.age, 378, label, ink, rule);
    kit::PhotoPlaceholder(p, c.box, 3, paper);
    Corners(p, c.box, 8, 9, c.primary);
    const QFont body = kit::Font(Face::Serif, 12);
    // Lines are 17 px here: year 290 and name2 160 give (290 − 20 − 160) / 17 = 6 lines.
    const int lines = (c.at.year->y() - 20 - c.at.name2->y()) / 17;
    Sentence(p, "This certifies that", *c.at.name2, 56, c.Sentence(), 250, 484, 17, lines,
             kit::Font(Face::Serif, 12, false), ink, rule);
    (void)body;
    DateAndNumber(p, c, "Date of issue:", "Certificate No.", label, ink, rule);
}

// ---------------------------------------------------------------- graduation

void DrawGraduation(QPainter& p, const Card& c)
{
    const QColor paper = kit::Mix(QColor(0xfd, 0xf8, 0xea), c.primary, 0.03);
    PaperGround(p, c, paper);
    // A gold-tinted guilloche border 11 px wide, a primary rule just inside it, then the pattern
    // within that rule.
    kit::GuillocheBorder(p, QRectF(2, 2, c.w - 4, c.vh - 4), 11, kit::Mix(QColor(0xc9, 0xa2, 0x27), c.primary, 0.3), 5, 28);
    p.save();
    p.setPen(QPen(c.primary, 1.5));
    p.drawRect(QRectF(15.5, 15.5, c.w - 31, c.vh - 31));
    p.restore();
    kit::FillPattern(p, QRectF(16, 16, c.w - 32, c.vh - 32), c.text.pattern, Alpha(c.primary, 12), c.seed);
    kit::Watermark(p, "宅", QRectF(150, 60, 280, 190), kit::Font(Face::Kai, 170), Alpha(c.primary, 18));

    // The title runs across the top, outlined in the paper colour.
    kit::OutlinedText(p, c.title, QRectF(20, 17, c.w - 40, 30), kit::Font(Face::Kai, 28, true), c.primary,
                      paper, 0);
    // Crest above the photo.
    Medallion(p, QPointF(109, 80), 26, c.primary, QColor(0xc9, 0xa2, 0x27), Q(c.text.motif), QColor(255, 248, 225),
              c.seed);
    kit::CentredText(p, Q(c.text.subtitle), QRectF(30, 108, 158, 12), kit::Font(Face::Serif, 9, true), c.Ink());

    const QFont body = kit::Font(Face::Ming, 12);
    const QColor ink = c.Ink(), rule = c.Rule();
    // "学生 ____ ，于本校…": the name's blank opens the sentence at the top right.
    Sentence(p, "学生", *c.at.name, 62, "，" + c.Sentence(), 172, c.w - 24, 19, 8, body, ink, rule);

    kit::PhotoPlaceholder(p, c.box, 4, paper);
    // The office's blank under the photo, then the supervising words.
    const QPoint office = *c.at.office;
    // A 128-px blank for the office with the supervising word 4 px after its end.
    kit::Underline(p, office.x(), office.x() + 128, office.y(), rule);
    kit::TextOnLine(p, "监制", office.x() + 132, office.y(), kit::Font(Face::Ming, 12, true), ink);
    // The principal's line and the school seal are fixed in place on every graduation card.
    kit::TextOnLine(p, "校长：沙发土豆", 250, 214, kit::Font(Face::Kai, 14, true), ink);
    kit::Seal(p, QPointF(372, 214), 30, QColor(0xd0, 0x1c, 0x1c), "家里蹲大学", "★", "毕业专用章", 8);

    const QFont label = kit::Font(Face::Ming, 12, true);
    // The number's blank is 44 px here.
    LabelledBlank(p, "证书编号：", *c.at.number, c.at.number->x() + 44, label, ink, rule);
    // x − 2 is the end LabelEnd would give for a label ending in a full-width colon.
    kit::LabelBefore(p, "日期：", c.at.year->x() - 2, c.at.year->y(), label, ink);
    // The dotted line runs to 16 px past the day's point, with no cap at the picture's edge.
    kit::Underline(p, c.at.year->x(), c.at.day->x() + 16, c.at.year->y(), rule, true);
}

// ---------------------------------------------------------------- agent card

void DrawAgent(QPainter& p, const Card& c)
{
    const QColor navy = c.primary, gold = c.accent;
    // The navy ground fills the full height h.
    p.fillRect(QRect(0, 0, c.w, c.h), navy);
    // Circuit traces cover the head band, the top 130 px, behind the title.
    kit::FillPattern(p, QRectF(0, 0, c.w, 130), kit::Pattern::Circuits, Alpha(gold, 40), c.seed);
    // Target rings and a cross-hair on the right of the head band.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Rings of radius 12, 24, 36, 48 and 60 get alpha 108, 96, 84, 72 and 60, so they fade outward
    // from the cross-hair.
    for (int r = 12; r <= 60; r += 12) {
        p.setPen(QPen(Alpha(gold, 120 - r), 1.2));
        p.drawEllipse(QPointF(430, 64), r, r);
    }
    p.setPen(QPen(Alpha(gold, 160), 1));
    p.drawLine(QPointF(360, 64), QPointF(500, 64));
    p.drawLine(QPointF(430, 0), QPointF(430, 128));
    p.restore();
    EmblemGlyph(p, Q(c.text.motif), QPointF(52, 62), 58, gold, kit::Mix(gold, Qt::black, 0.3), Alpha(Qt::black, 120));
    kit::OutlinedText(p, c.title, QRectF(92, 24, 290, 44), kit::Font(Face::Kai, 36, true), gold, Qt::black, 2);
    kit::CentredText(p, "ROYAL SECRET SERVICE  ·  " + Q(c.text.issuer), QRectF(92, 74, 290, 16),
                     kit::Font(Face::Gothic, 11, true), QColor(0xdd, 0xe6, 0xf5));
    kit::CentredText(p, "FOR YOUR EYES ONLY", QRectF(92, 96, 290, 14), kit::Font(Face::Gothic, 10),
                     Alpha(gold, 200));

    // The body: a light plate with the photo and the three fields.
    const QRectF plate(14, 128, c.w - 28, c.h - 142);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(gold, 1.5));
    p.setBrush(QColor(0xf4, 0xf1, 0xe8));
    p.drawRoundedRect(plate, 8, 8);
    p.restore();
    // Guilloche and a rosette in faint navy fill the plate's right part.
    kit::GuillocheBand(p, QRectF(300, 134, 180, 160), Alpha(navy, 28), 7, 3, 0.4);
    kit::Rosette(p, QPointF(390, 214), 20, 70, 14, Alpha(navy, 30), 0.5, 10);

    kit::PhotoPlaceholder(p, c.box, 3, QColor(0xf4, 0xf1, 0xe8));
    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink(0x22, 0x2c, 0x44), rule(0x9a, 0xa4, 0xb8);
    // The three blanks end at x 262.
    LabelledBlank(p, "姓名：", *c.at.name, 262, label, ink, rule);
    LabelledBlank(p, "性别：", *c.at.sex, 262, label, ink, rule);
    LabelledBlank(p, "年龄：", *c.at.age, 262, label, ink, rule);
    // The sentence is written whole on one line at (128, 212) in dark red, not flowed.
    kit::TextOnLine(p, Q(c.text.sentence), 128, 212, kit::Font(Face::Ming, 13, true), QColor(0x8b, 0x10, 0x10));
    // A bar code along the bottom.
    kit::Random rnd(c.seed);
    // Bars 1 to 3 px wide with gaps of 2 to 4 px, from x 128 until x reaches 290. The seed fixes
    // each template's bars, and the last bar may start just below 290.
    for (double x = 128; x < 290;) {
        const double w = 1 + rnd.Next() % 3;
        p.fillRect(QRectF(x, 240, w, 22), ink);
        x += w + 1 + rnd.Next() % 3;
    }
    kit::TextOnLine(p, "ID 0 0 7 - 2 4 5 1 - R S S", 128, 264, kit::Font(Face::Gothic, 9), ink);
    // A red "top secret" stamp.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The stamp is turned −10° about (400, 262), with its rectangle and text drawn in that frame.
    p.translate(400, 262);
    p.rotate(-10);
    p.setPen(QPen(QColor(0xc6, 0x28, 0x28, 200), 2.2));
    p.drawRoundedRect(QRectF(-62, -17, 124, 34), 4, 4);
    p.setFont(kit::Font(Face::Kai, 22, true));
    p.drawText(QRectF(-62, -17, 124, 34), Qt::AlignCenter, "绝 密");
    p.restore();
}

// ---------------------------------------------------------------- member cards

void DrawMember(QPainter& p, const Card& c, bool green)
{
    const QColor paper = kit::Mix(Qt::white, c.primary, 0.03);
    PaperGround(p, c, paper);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.vh), c.text.pattern, Alpha(c.primary, 14), c.seed);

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
        // The S-shaped edge bows 30 px right at 30 % of the height and 30 px left at 70 %.
        band.cubicTo(right + 30, c.vh * 0.3, right - 30, c.vh * 0.7, right, c.vh);
        band.lineTo(0, c.vh);
        band.closeSubpath();
    } else {
        band.addRect(QRectF(0, 0, right, c.vh));
    }
    p.drawPath(band);
    p.setClipPath(band);
    // The band's pattern is 30 px wider than the band, so it still covers the green edge's bulge.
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
        // Three meridians of half-width 11, 22 and 33 inside the 44-px globe. Five parallels 15 px
        // apart take the circle's chord: 30 px off centre it is √(44² − 30²) ≈ 32.2 px each side.
        for (int k = 1; k < 4; ++k) p.drawEllipse(centre, 44.0 * k / 4, 44);
        for (int k = -2; k <= 2; ++k) {
            const double y = centre.y() + k * 15;
            const double half = std::sqrt(std::max(0.0, 44.0 * 44 - (y - centre.y()) * (y - centre.y())));
            p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
        }
        p.restore();
        // The leaf glyph sits below and right of the globe's centre, overlapping its edge.
        EmblemGlyph(p, Q(c.text.motif), QPointF(140, 104), 36, QColor(0xc5, 0xe1, 0xa5), QColor(0x7c, 0xb3, 0x42),
                    QColor(0x1b, 0x5e, 0x20));
    } else {
        Medallion(p, QPointF(111, 76), 40, Qt::white, kit::Mix(c.primary, Qt::white, 0.5), Q(c.text.motif), c.primary,
                  c.seed);
    }
    const QString title = c.title;
    // Titles longer than six characters break before their last three. An eight-character title
    // gives five at 30 px on the first line and three at 28 px on the second; six or fewer stay on
    // one line.
    const int split = title.size() > 6 ? static_cast<int>(title.size()) - 3 : static_cast<int>(title.size());
    kit::OutlinedText(p, title.left(split), QRectF(10, 132, right - 20, 36), kit::Font(Face::Kai, 30, true), Qt::white,
                      kit::Mix(c.primary, Qt::black, 0.4), 2.5);
    if (split < title.size())
        kit::OutlinedText(p, title.mid(split), QRectF(10, 168, right - 20, 34), kit::Font(Face::Kai, 28, true),
                          Qt::white, kit::Mix(c.primary, Qt::black, 0.4), 2.5);
    kit::CentredText(p, Q(c.text.subtitle).toUpper(), QRectF(10, 206, right - 20, 14),
                     kit::Font(Face::Gothic, 11, true), Alpha(Qt::white, 230));
    // The green card's seal is red and the red card's white, so it shows on the band. Its arc
    // carries the title's first six characters and its lower line the issuer.
    kit::Seal(p, QPointF(right / 2 + 44, c.vh - 52), 30, green ? QColor(0xd0, 0x1c, 0x1c) : QColor(0xff, 0xff, 0xff),
              title.left(6), "★", Q(c.text.issuer), -10);
    kit::CentredText(p, Q(c.text.issuer), QRectF(16, c.vh - 40, right / 2, 18), kit::Font(Face::Ming, 12, true),
                     Alpha(Qt::white, 230));

    // Four labels left of the photo, the body text and the date.
    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink = c.Ink(), rule = c.Rule();
    // Every blank ends 8 px before the photo box.
    const int blankEnd = c.box.left() - 8;
    LabelledBlank(p, "姓　名：", *c.at.name, blankEnd, label, ink, rule);
    LabelledBlank(p, "性　别：", *c.at.sex, blankEnd, label, ink, rule);
    LabelledBlank(p, "年　龄：", *c.at.age, blankEnd, label, ink, rule);
    LabelledBlank(p, green ? "成员号：" : "会员号：", *c.at.number, blankEnd, label, ink, rule);
    kit::PhotoPlaceholder(p, c.box);
    Corners(p, c.box, 8, 9, c.primary);
    // The sentence starts 26 px below the photo box's bottom and flows up to four 19-px lines
    // between 250 and 486. FlowText's return, the top of the next line, places the duties box.
    const int top = c.box.bottom() + 26;
    const int after = kit::FlowText(p, c.Sentence(), 250, 250, 486, top, 19, kit::Font(Face::Ming, 12), ink, 4);
    // The member's duties in a framed box above the date.
    const QRectF duties(250, after + 4, 236, c.at.year->y() - after - 18);
    if (duties.height() > 30) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(c.Rule(), 0.8, Qt::DashLine));
        p.setBrush(Alpha(c.primary, 10));
        p.drawRoundedRect(duties, 6, 6);
        p.restore();
        const QString text = green ? "成员须知：爱护花草树木，节约每一滴水；本证可用于劝阻乱扔垃圾的行为。"
                                   : "会员须知：遇到困难伸出援手，定期献爱心；本证仅限本人使用，不得转借。";
        // The duties text is inset 8 px and limited to three 17-px lines.
        kit::FlowText(p, text, static_cast<int>(duties.left()) + 8, static_cast<int>(duties.left()) + 8,
                      static_cast<int>(duties.right()) - 8, static_cast<int>(duties.top()) + 6, 17,
                      kit::Font(Face::Ming, 11), Alpha(ink, 220), 3);
    }
    kit::LabelBefore(p, green ? "加入日期：" : "入会日期：", c.at.year->x() - 2, c.at.year->y(), label, ink);
    // The dotted line stops 6 px before the picture's right edge.
    kit::Underline(p, c.at.year->x(), std::min(c.w - 6, c.at.day->x() + 16), c.at.year->y(), rule, true);
}

// ---------------------------------------------------------------- martial sect

void InkMountains(QPainter& p, const Card& c, QRectF area, QColor ink)
{
    // The seed is offset by 11, so the ridges differ from the patterns drawn with c.seed.
    kit::Random rnd(c.seed + 11);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Three ridges share the area's bottom edge. Each later ridge's peak band starts 22 % of the
    // height lower. Its gradient fades from alpha 120, 95, then 70 at the peak line down to 10 at
    // the base.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath m;
        const double base = area.bottom();
        const double peak = area.top() + layer * area.height() * 0.22;
        m.moveTo(area.left(), base);
        double x = area.left();
        // Each hump is 30 to 70 px wide, rising toward a random height within 35 % of the height
        // below the peak line and ending 15 to 35 px lower. The last hump may pass the right edge
        // before the path closes along the bottom.
        while (x < area.right()) {
            const double w = rnd.Uniform(30, 70);
            const double top = rnd.Uniform(peak, peak + area.height() * 0.35);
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
    // The card's index picks the sign: 1 the taiji, 2 bamboo, 3 a crescent over waves, 4 a pine, 5
    // sun and moon; 0 and any other index get a plain red sun.
    switch (c.t.index) {
    case 1: {
        const double r = 26;
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(0xfb, 0xf6, 0xea));
        p.drawEllipse(at, r, r);
        QPainterPath yin;
        yin.moveTo(at.x(), at.y() - r);
        // The dark half: the big circle's left side from top to bottom, then the lower small
        // circle's left side back up to the centre, then the upper small circle's right side up to
        // the top. The two dots sit at the small circles' centres, each in the other colour.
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
        for (int k = 0; k < 3; ++k) {
            // Three stalks 18 px apart, each starting 8 px lower than the last. Each is drawn as
            // 13-px segments every 16 px, so the 3-px gaps read as nodes, and carries one leaf.
            const double x = at.x() - 20 + k * 18;
            p.setPen(QPen(kit::Mix(QColor(0x55, 0x7a, 0x2a), ink, 0.3), 5, Qt::SolidLine, Qt::RoundCap));
            for (double y = at.y() - 40 + k * 8; y < at.y() + 36; y += 16) p.drawLine(QPointF(x, y), QPointF(x, y + 13));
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
        // The crescent is a 24-px disc less a 21-px disc shifted (10, −6); three small arcs below
        // it make the waves.
        moon.addEllipse(at, 24, 24);
        QPainterPath bite;
        bite.addEllipse(at + QPointF(10, -6), 21, 21);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xc5, 0x5a));
        p.drawPath(moon.subtracted(bite));
        p.setPen(QPen(Alpha(c.primary, 160), 1.2));
        p.setBrush(Qt::NoBrush);
        for (int k = 0; k < 3; ++k) p.drawArc(QRectF(at.x() - 30 + k * 14, at.y() + 26, 20, 12), 0, 180 * 16);
        break;
    }
    case 4: {
        // A pine: a trunk with tiers of needles.
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
        // The trunk leans 4 px left toward the top. Three tiers of needles alternate right and
        // left of it and narrow from 22 to 18 px.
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
        // A red sun, then a pale disc partly covered by a dark one shifted (6, −4), leaving a thin
        // crescent moon.
        p.drawEllipse(at + QPointF(-8, 0), 22, 22);
        p.setBrush(QColor(0xf5, 0xe6, 0xc8));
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
    // The year's line is 29 px for four digits, the month's 15 px, and the day's starts 1 px
    // early.
    kit::Underline(p, year.x(), year.x() + 29, year.y(), rule);
    kit::Underline(p, month.x(), month.x() + 15, month.y(), rule);
    kit::Underline(p, day.x() - 1, day.x() + 14, day.y(), rule);

    // The month and the day may have two digits each.
    const double gapLeft = month.x() + 20, gapRight = day.x() - 6;
    const QFont phraseFont = kit::Font(Face::Kai, 12, true);
    const QString phrase = "良辰吉时";
    const double width = QFontMetricsF(phraseFont).horizontalAdvance(phrase);
    // The phrase is centred in the gap: with gapLeft 420, gapRight 480 and a 48-px phrase, it
    // starts at (900 − 48) / 2 = 426, leaving 6 px each side.
    const double left = (gapLeft + gapRight - width) / 2;
    const QColor soft = kit::Mix(c.primary, Qt::white, 0.15);
    kit::TextOnLine(p, phrase, left, month.y(), phraseFont, soft);
    // A small diamond either side of the phrase.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    // The diamonds sit 4.5 px above the phrase's baseline, each midway in the space left beside
    // the phrase: 423 and 477 in that example.
    const double mid = kit::FieldBaseline(month.y(), phraseFont) - 4.5;
    for (const double x : {(gapLeft + left) / 2, (left + width + gapRight) / 2})
        p.drawPolygon(QPolygonF{QPointF(x - 3, mid), QPointF(x, mid - 3), QPointF(x + 3, mid), QPointF(x, mid + 3)});
    p.restore();
}

void DrawMartial(QPainter& p, const Card& c)
{
    const QColor paper = kit::Mix(QColor(0xf3, 0xea, 0xd3), c.primary, 0.05);
    PaperGround(p, c, paper);
    const QColor ink = kit::Mix(c.primary, Qt::black, 0.55);
    const bool dark = c.t.index == 5;  // the cult's black-and-red card

    // Left: the sect's name in brush strokes over ink mountains.
    const QRectF left(0, 0, 226, c.vh);
    p.save();
    // The dark card paints its left 226 px near-black before the pattern, watermark and mountains
    // go on.
    if (dark) p.fillRect(left, QColor(0x1c, 0x12, 0x12));
    p.restore();
    kit::FillPattern(p, left, c.text.pattern, Alpha(dark ? QColor(0xff, 0x40, 0x40) : c.primary, 26), c.seed);
    kit::Watermark(p, Q(c.text.motif), QRectF(20, 20, 200, 200), kit::Font(Face::Kai, 180, true),
                   Alpha(dark ? QColor(0xff, 0x30, 0x30) : c.primary, 34));
    // The mountains fill the left side from y 200 down, in red on the dark card.
    InkMountains(p, c, QRectF(0, 200, 232, c.vh - 200), dark ? QColor(0xb0, 0x10, 0x10) : ink);
    const QString title = c.title;
    SectSign(p, c, QPointF(150, 64), dark);
    // The title column starts at y 26 with 56 px per glyph and does not shrink, unlike
    // LeftVertical's.
    kit::VerticalText(p, title, 80, 26, 26 + 56.0 * static_cast<double>(title.size()), kit::Font(Face::Kai, 52, true),
                      dark ? QColor(0xf5, 0xe6, 0xc8) : ink);
    kit::VerticalText(p, "武林证书", 150, 110, 206, kit::Font(Face::Kai, 20, true),
                      dark ? QColor(0xe0, 0x40, 0x40) : c.primary);
    kit::CentredText(p, Q(c.text.subtitle), QRectF(14, c.vh - 36, 200, 14), kit::Font(Face::Serif, 11, true),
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
    // The inner rule is inset 3 px on the top, left and bottom only, so its right side too lies
    // past the picture.
    p.drawRect(page.adjusted(3, 3, 0, -3));
    p.restore();
    kit::Watermark(p, Q(c.text.motif), QRectF(250, 150, 230, 130), kit::Font(Face::Kai, 120), Alpha(c.primary, 16), 0);

    kit::PhotoPlaceholder(p, c.box, 3, kit::Mix(Qt::white, paper, 0.5));
    const QFont label = kit::Font(Face::Kai, 13, true);
    const QColor rule = kit::Mix(c.primary, Qt::white, 0.4);
    LabelledBlank(p, "姓名：", *c.at.name, 486, label, ink, rule);
    LabelledBlank(p, "性别：", *c.at.sex, 486, label, ink, rule);
    LabelledBlank(p, "年龄：", *c.at.age, 486, label, ink, rule);
    // Whole 18-px lines from name2 to 30 px above the year, plus one: year 290 and name2 160 give
    // (290 − 30 − 160) / 18 + 1 = 6.
    const int lines = (c.at.year->y() - 30 - c.at.name2->y()) / 18 + 1;
    Sentence(p, "兹收录", *c.at.name2, 58, c.Sentence(), 240, 484, 18, lines, kit::Font(Face::Kai, 13), ink, rule);
    // The validity line stands 25 px above the date.
    kit::TextOnLine(p, Q(c.text.validity), 240, c.at.year->y() - 25, kit::Font(Face::Kai, 13, true),
                    kit::Mix(c.primary, Qt::black, 0.2));
    MartialDate(p, c, label, ink, rule);
    LabelledBlank(p, "弟子编号：", *c.at.number, c.at.number->x() + 46, label, ink, rule);
    // The square seal's text: titles of four or more characters keep their first four,
    // three-character titles gain one character and shorter ones two.
    const QString sealText = title.size() >= 4 ? title.left(4) : title.size() == 3 ? title + "印" : title + "之印";
    kit::SquareSeal(p, QPointF(442, 308), 40, QColor(0xc8, 0x1e, 0x1e), sealText);
    // The issuer is written near the bottom left over the mountains, in a pale colour on both card
    // kinds.
    kit::CentredText(p, Q(c.text.issuer) + "  颁", QRectF(14, c.vh - 58, 200, 18), kit::Font(Face::Kai, 15, true),
                     dark ? QColor(0xf5, 0xe6, 0xc8) : QColor(0xfb, 0xf6, 0xea));
}

// ---------------------------------------------------------------- zodiac

void DrawZodiac(QPainter& p, const Card& c)
{
    const QColor paper = kit::Mix(QColor(0xff, 0xfb, 0xf2), c.primary, 0.05);
    PaperGround(p, c, paper);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.vh), c.text.pattern, Alpha(c.primary, 16), c.seed);
    const QColor red(0xc6, 0x28, 0x28), gold(0xd4, 0xa0, 0x17);
    // Gold frame with corner knots.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(gold, 3));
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
        p.fillRect(QRectF(11, 11, 238, c.vh - 22), side);
        kit::FillPattern(p, QRectF(11, 11, 238, c.vh - 22), kit::Pattern::Clouds, Alpha(gold, 70), c.seed + 5);
        p.restore();
    }
    const QColor onSide = secondSeries ? QColor(0xff, 0xe0, 0x82) : c.primary;

    const QPointF centre(130, 170);
    // Category 11's six cards mark branches 0 to 5 and the other series' mark 6 to 11, so index 2
    // of category 12 marks branch 8.
    const int n = c.t.category == 11 ? c.t.index : c.t.index + 6;
    const QString branches = "子丑寅卯辰巳午未申酉戌亥";
    const QColor fillLight = secondSeries ? kit::Mix(c.accent, Qt::white, 0.3) : kit::Mix(c.primary, Qt::white, 0.15);
    const QColor fillDark = secondSeries ? c.accent : kit::Mix(c.primary, Qt::black, 0.15);
    const QColor animalFill = secondSeries ? c.primary : QColor(255, 250, 235);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(centre, 92);
    g.setColorAt(0, fillLight);
    g.setColorAt(1, fillDark);
    const QColor mark = secondSeries ? c.primary : QColor(255, 255, 255, 220);
    switch (c.t.index % 3) {
    case 0: {
        // The twelve branches around the animal, this one marked.
        p.setPen(QPen(gold, 2));
        p.setBrush(g);
        p.drawEllipse(centre, 92, 92);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Alpha(mark, 180), 1));
        // 36 small rings of radius 5, 10° apart, on a circle of radius 84 form a beaded edge.
        for (int k = 0; k < 36; ++k) {
            const double a = k * 2 * kPi / 36;
            p.drawEllipse(QPointF(centre.x() + 84 * std::cos(a), centre.y() + 84 * std::sin(a)), 5, 5);
        }
        p.setPen(QPen(Alpha(mark, 160), 0.8));
        p.drawEllipse(centre, 58, 58);
        for (int k = 0; k < 12; ++k) {
            // The branches start at the top (−π/2) and, with y pointing down, go clockwise 30°
            // apart at radius 70; the marked one gets a disc behind its character.
            const double a = -kPi / 2 + k * 2 * kPi / 12;
            const QPointF at(centre.x() + 70 * std::cos(a), centre.y() + 70 * std::sin(a));
            if (k == n) {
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
        // Twelve 26-px circles at radius 66 plus a 70-px disc, joined under the winding rule and
        // simplified into one outline, so the gold pen traces only the outer edge.
        for (int k = 0; k < 12; ++k) {
            const double a = k * 2 * kPi / 12;
            flower.addEllipse(QPointF(centre.x() + 66 * std::cos(a), centre.y() + 66 * std::sin(a)), 26, 26);
        }
        flower.addEllipse(centre, 70, 70);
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
            // Vertices at 22.5° plus multiples of 45° leave one side facing straight up, 94 · cos
            // 22.5° ≈ 86.8 px from the centre, where the first group of bars sits.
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
                const double y = -80 + bar * 7;
                // Bar b is broken when bit b of k + n is set. Side 3 with n = 2 gives 5, binary
                // 101, so the outer bar at y −80 and the inner one at −66 are broken and the
                // middle one whole.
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
    // The animal's glyph fills the middle, outlined 3 px on the first series and without outline
    // on the second.
    kit::OutlinedText(p, Q(c.text.motif), QRectF(centre.x() - 55, centre.y() - 55, 110, 110),
                      kit::Font(Face::Kai, 84, true), animalFill, kit::Mix(c.primary, Qt::black, 0.5),
                      secondSeries ? 0 : 3);

    kit::OutlinedText(p, c.title, QRectF(20, 18, 220, 44), kit::Font(Face::Kai, 42, true), onSide, gold, 0);
    kit::CentredText(p, "十二生肖证  ·  " + Q(c.text.subtitle), QRectF(20, 60, 220, 14), kit::Font(Face::Ming, 11, true),
                     secondSeries ? onSide : kit::Mix(c.primary, Qt::black, 0.3));
    // The seal is gold on the second series' coloured side and red otherwise; its arc carries the
    // issuer's first nine characters.
    kit::Seal(p, QPointF(200, 286), 28, secondSeries ? QColor(0xff, 0xe0, 0x82) : red, Q(c.text.issuer).left(9), "★",
              "生肖专用章", -8);
    kit::CentredText(p, Q(c.text.issuer), QRectF(20, 292, 150, 16), kit::Font(Face::Ming, 12, true),
                     secondSeries ? onSide : c.Ink());

    // The holder's side.
    const QRectF page(250, 18, c.w - 262, c.vh - 36);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit::Mix(gold, c.primary, 0.3), 1));
    p.setBrush(Alpha(Qt::white, 200));
    p.drawRoundedRect(page, 8, 8);
    p.restore();
    kit::Watermark(p, Q(c.text.motif), QRectF(270, 130, 210, 120), kit::Font(Face::Kai, 120), Alpha(c.primary, 18));
    kit::PhotoPlaceholder(p, c.box, 3, QColor(255, 255, 255));
    Corners(p, c.box, 8, 9, gold);
    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink = c.Ink(), rule = c.Rule();
    // The three blanks end 8 px before the photo box.
    LabelledBlank(p, "姓名：", *c.at.name, c.box.left() - 8, label, ink, rule);
    LabelledBlank(p, "性别：", *c.at.sex, c.box.left() - 8, label, ink, rule);
    LabelledBlank(p, "年龄：", *c.at.age, c.box.left() - 8, label, ink, rule);
    // The same whole-line count as the martial card: from name2 to 30 px above the year, plus one.
    const int lines = (c.at.year->y() - 30 - c.at.name2->y()) / 18 + 1;
    Sentence(p, "兹证明", *c.at.name2, 56, c.Sentence(), 262, 484, 18, lines, kit::Font(Face::Ming, 12), ink, rule);
    kit::TextOnLine(p, "温馨提示：本命年请记得穿红色。", 262, c.at.year->y() - 46, kit::Font(Face::Kai, 12), ink);
    kit::TextOnLine(p, Q(c.text.validity), 262, c.at.year->y() - 24, kit::Font(Face::Ming, 12, true), c.primary);
    kit::LabelBefore(p, "发证日期：", c.at.year->x() - 2, c.at.year->y(), label, ink);
    kit::Underline(p, c.at.year->x(), c.at.day->x() + 16, c.at.year->y(), rule, true);
    // "证号：第 ____ 号": the number stands before the line's last character.
    const QPoint num = *c.at.number;
    // The label ends 5 px before the number. The closing character stands 48 px after the number's
    // x, 4 px past the 44-px blank.
    kit::LabelBefore(p, "证号：第", num.x() - 5, num.y(), label, ink);
    kit::Underline(p, num.x(), num.x() + 44, num.y(), rule);
    kit::TextOnLine(p, "号", num.x() + 48, num.y(), label, ink);
}

// ---------------------------------------------------------------- companion cards

void DancingFigure(QPainter& p, QPointF at, double s, QColor skin, QColor dress, QColor hair)
{
    // Draws in a local frame scaled by s with the origin at the waist. The figure spans about 144
    // units from raised hand to shoe, about 209 px at s = 1.45. Limbs come first, so the dress
    // covers where they join. The ponytail goes behind the head and a hair chord over the head's
    // top.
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
    p.drawEllipse(QPointF(-8, 68), 7, 4);
    p.drawEllipse(QPointF(36, 56), 7, 4);
    // Dress.
    QPainterPath dressPath;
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
    // A chord from 20° to 160° covers the top of the head as hair, leaving the face below it.
    p.drawChord(QRectF(-14, -68, 28, 26), 20 * 16, 140 * 16);
    p.setBrush(QColor(0x33, 0x22, 0x22));
    p.drawEllipse(QPointF(-5, -51), 1.8, 2.2);
    p.drawEllipse(QPointF(5, -51), 1.8, 2.2);
    p.setPen(QPen(QColor(0xd0, 0x40, 0x50), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-5, -49, 10, 8), 200 * 16, 140 * 16);
    p.restore();
}

void DrawDance(QPainter& p, const Card& c)
{
    // The game card's places come from its companion form; FindCompanionPlaces's result is
    // dereferenced, so the form must exist.
    const CompanionFormPlaces& form = *FindCompanionPlaces("GameCardForm");
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, c.w, c.h);
    g.setColorAt(0, QColor(0xff, 0xb3, 0x47));
    g.setColorAt(1, QColor(0xef, 0x6c, 0x00));
    p.fillRect(QRect(0, 0, c.w, c.h), g);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.h), kit::Pattern::Rays, Alpha(Qt::white, 30), c.seed);
    // Musical notes cover the right part, from x 300, where the dancer stands.
    kit::FillPattern(p, QRectF(300, 0, c.w - 300, c.h), kit::Pattern::Notes, Alpha(Qt::white, 120), c.seed + 1);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 5, c.w - 10, c.h - 10), 14, 14);
    p.restore();

    kit::OutlinedText(p, c.title, QRectF(16, 14, 300, 44), kit::Font(Face::Sans, 32, true), Qt::white,
                      QColor(0xb3, 0x3c, 0x00), 4);
    kit::CentredText(p, "DANCE GAME PLAYER CARD  ·  " + Q(c.text.issuer), QRectF(16, 60, 300, 14),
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
    // Labels the form's first four writes in order, with blanks ending at 296; a form with fewer
    // writes gets fewer labels.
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
    // A soft white halo behind the dancer.
    p.drawEllipse(QPointF(385, 160), 70, 70);
    p.restore();
    DancingFigure(p, QPointF(384, 170), 1.45, QColor(0xff, 0xe0, 0xc8), QColor(0xe9, 0x1e, 0x63),
                  QColor(0x4a, 0x2a, 0x1a));
}

void PlaceholderPair(QPainter& p, const std::span<const CompanionPhotoPlace> photos, QColor ring)
{
    // Each photo gets a 3-px border of ring colour. All borders are painted first and the
    // placeholders after, with no ring of their own, so no border is painted over a neighbouring
    // placeholder.
    for (const CompanionPhotoPlace& ph : photos)
        p.fillRect(QRect(ph.left - 3, ph.top - 3, ph.width + 6, ph.height + 6), ring);
    for (const CompanionPhotoPlace& ph : photos) kit::PhotoPlaceholder(p, QRect(ph.left, ph.top, ph.width, ph.height), 0);
}

// "兹有 [first] 与 [second]" with the two name blanks, then the rest of the
// sentence flowing on from the second blank between lineLeft and lineRight.
void PartnerSentence(QPainter& p, const CompanionFormPlaces& form, const QString& rest, int lineLeft, int lineRight,
                     QColor ink, QColor rule)
{
    // Writes 5 and 6 are the two names' blanks on one line.
    const CompanionTextPlace& first = form.writes[5];
    const CompanionTextPlace& second = form.writes[6];
    const QFont body = kit::Font(Face::Ming, 12);
    kit::LabelBefore(p, "兹有", first.x - 2, first.y, body, ink);
    // The first blank's line stops 16 px before the second name's point, and the joining character
    // at second.x − 14 fills that gap.
    kit::Underline(p, first.x, second.x - 16, first.y, rule);
    kit::TextOnLine(p, "与", second.x - 14, second.y, body, ink);
    kit::Underline(p, second.x, second.x + 56, second.y, rule);
    // The rest starts 60 px past the second name's point, 4 px after its 56-px blank, and flows in
    // up to three 19-px lines.
    kit::FlowText(p, rest, second.x + 60, lineLeft, lineRight, second.y, 19, body, ink, 3);
}

void DrawMarriage(QPainter& p, const Card& c)
{
    const CompanionFormPlaces& form = *FindCompanionPlaces("MarriageForm");
    const QColor paper(0xfd, 0xe8, 0xec), red(0xc6, 0x28, 0x28);
    PaperGround(p, c, paper);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.h), kit::Pattern::Hearts, Alpha(red, 14), c.seed);
    kit::GuillocheBorder(p, QRectF(2, 2, c.w - 4, c.h - 4), 10, Alpha(red, 170), 5, 34);
    p.save();
    p.setPen(QPen(red, 1.2));
    p.drawRect(QRectF(14.5, 14.5, c.w - 29, c.h - 29));
    p.restore();
    kit::Watermark(p, "囍", QRectF(180, 60, 260, 200), kit::Font(Face::Kai, 190, true), Alpha(red, 22));

    EmblemGlyph(p, "囍", QPointF(150, 50), 44, QColor(0xe5, 0x39, 0x35), QColor(0xb7, 0x1c, 0x1c), Alpha(Qt::black, 40));
    EmblemGlyph(p, "囍", QPointF(350, 50), 44, QColor(0xe5, 0x39, 0x35), QColor(0xb7, 0x1c, 0x1c), Alpha(Qt::black, 40));
    kit::OutlinedText(p, c.title, QRectF(180, 22, 140, 56), kit::Font(Face::Kai, 46, true), red, QColor(0xff, 0xd5, 0x4f), 3);
    kit::CentredText(p, "MARRIAGE CERTIFICATE", QRectF(150, 78, 200, 14), kit::Font(Face::Serif, 11, true), red);

    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink(0x8b, 0x1a, 0x1a), rule(0xe0, 0x9a, 0xa6);
    const QString labels[] = {"男方姓名：", "年　　龄：", "女方姓名：", "年　　龄："};
    // The form's first four writes are, in order, the man's name and age and the woman's name and
    // age, each with a blank ending at x 250.
    for (std::size_t i = 0; i < 4; ++i) {
        const CompanionTextPlace& w = form.writes[i];
        LabelledBlank(p, labels[i], QPoint(w.x, w.y), 250, label, ink, rule);
    }
    PlaceholderPair(p, form.photos, QColor(0xff, 0xff, 0xff));
    // Write 4 is the certificate number, which shares its line with the registrar's name at x 46.
    const CompanionTextPlace& number = form.writes[4];
    PartnerSentence(p, form, "自愿结婚，经审查符合结婚条件，准予登记，发给此证。愿执子之手，与子偕老。", 46, 452, ink, rule);
    LabelledBlank(p, "结婚证字号：", QPoint(number.x, number.y), number.x + 46, label, ink, rule);
    kit::TextOnLine(p, "婚姻登记员：月下老人", 46, number.y, kit::Font(Face::Kai, 13, true), ink);
    kit::Seal(p, QPointF(424, 244), 32, QColor(0xd0, 0x1c, 0x1c), "婚姻登记专用章", "★", "月老办", -6);
}

void DrawDivorce(QPainter& p, const Card& c)
{
    const CompanionFormPlaces& form = *FindCompanionPlaces("DivorceForm");
    const QColor paper(0xfb, 0xf3, 0xd0), brown(0x8d, 0x6e, 0x1a);
    PaperGround(p, c, paper);
    kit::FillPattern(p, QRectF(0, 0, c.w, c.h), kit::Pattern::Diamonds, Alpha(brown, 16), c.seed);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(brown, 2.5));
    p.drawRect(QRectF(5, 5, c.w - 10, c.h - 10));
    p.setPen(QPen(brown, 0.8));
    p.drawRect(QRectF(10.5, 10.5, c.w - 21, c.h - 21));
    p.restore();
    kit::GuillocheBand(p, QRectF(14, 62, c.w - 28, 10), Alpha(brown, 120), 4, 24, 0.5);
    kit::OutlinedText(p, c.title, QRectF(150, 14, 200, 46), kit::Font(Face::Kai, 40, true), QColor(0x5d, 0x40, 0x37),
                      paper, 0);
    kit::TextOnLine(p, "DIVORCE CERTIFICATE", 336, 36, kit::Font(Face::Serif, 10, true), brown);
    kit::TextOnLine(p, "好聚好散 · 各自安好", 24, 36, kit::Font(Face::Kai, 13, true), brown);

    PlaceholderPair(p, form.photos, Qt::white);
    const QFont label = kit::Font(Face::Ming, 12, true);
    const QColor ink(0x5d, 0x40, 0x37), rule(0xc8, 0xb0, 0x70);
    const QString labels[] = {"姓名：", "年龄：", "姓名：", "年龄："};
    for (std::size_t i = 0; i < 4; ++i) {
        const CompanionTextPlace& w = form.writes[i];
        // Each of the four blanks is 70 px long from its own field point.
        LabelledBlank(p, labels[i], QPoint(w.x, w.y), w.x + 70, label, ink, rule);
    }
    const CompanionTextPlace& number = form.writes[4];
    PartnerSentence(p, form, "双方自愿离婚，经审查符合规定，准予登记，发给此证。从此各走各的阳关道。", 40, 470, ink, rule);
    LabelledBlank(p, "离婚证字号：", QPoint(number.x, number.y), number.x + 46, label, ink, rule);
    kit::TextOnLine(p, "登记员：和事佬", 40, number.y, kit::Font(Face::Kai, 13, true), ink);
    kit::Seal(p, QPointF(440, 226), 30, QColor(0xd0, 0x1c, 0x1c), "离婚登记专用章", "★", "分手办", 10);
}

Card MakeCard(const CertificateTemplate& t)
{
    const CardText& text = CardTextOf(t.category, t.index);
    // The seed is category * 16 + index + 1: template 3.2 gets 51. Seeds differ for every template
    // as long as index stays below 16.
    Card c{t, text, TitleOf(t), Rgb(text.primary), Rgb(text.accent), t.width, t.height,
           std::min(t.height, kCanvasHeight), PlacesOf(*t.layout), QRect(),
           static_cast<std::uint32_t>(t.category * 16 + t.index + 1)};
    // Only layouts with a DrawPhoto step get a box; companion layouts keep the empty one.
    if (const LayoutStep* s = FindStep(*t.layout, StepKind::DrawPhoto))
        c.box = QRect(s->box.left, s->box.top, s->box.width, s->box.height);
    return c;
}

// Where a layout's frame does not lie on its photo box's edge (7.5's frame
// starts a row above the photo, 8.4's ends a column right of it), the ground
// between them would show as a light line between photo and frame; it takes
// the colour of the frame, which the program draws with the canvas's default
// pen, 1 px of black, over right-1 and bottom-1.
void DarkenBetweenPhotoAndFrame(QPainter& p, const Card& c)
{
    const LayoutStep* frame = FindStep(*c.t.layout, StepKind::FramePhoto);
    if (!frame || c.box.isEmpty()) return;
    // QRect's corner form is inclusive: a frame from (300, 40) to (380, 140) gives an outline over
    // 300 to 379 and 40 to 139, the pixels the program's pen covers.
    const QRect outline(QPoint(frame->frame.left, frame->frame.top), QPoint(frame->frame.right - 1, frame->frame.bottom - 1));
    // Inside the 1-px stroke lies 301 to 378 by 41 to 138. With a photo box from (301, 42) and
    // size 78 × 97, only the row at y 41 remains to be blackened.
    const QRegion between = QRegion(outline.adjusted(1, 1, -1, -1)).subtracted(QRegion(c.box));
    // QRegion iterates as disjoint rectangles, so each piece of the gap is filled once.
    for (const QRect& r : between) p.fillRect(r, Qt::black);
}

int TextWidth(const QString& s)
{
    int w = 0;
    // Estimates a sample's width in the program's 13-px face: 13 px per full-width character and 7
    // for any other, so a four-character CJK name is 52 px and "100" is 21 px.
    for (QChar ch : s) w += kit::IsWide(ch) ? 13 : 7;
    return w;
}

}  // namespace

QImage DrawCard(const CertificateTemplate& t)
{
    const Card c = MakeCard(t);
    // The image takes the template's full height, though the program shows only the first
    // kCanvasHeight rows.
    QImage image(t.width, t.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    const TemplateLayout* l = t.layout;
    // Layouts are matched by address. The general designs draw their border after the left sides
    // so it lies on top. A layout matching none of these leaves the white canvas.
    if (l == &MiscellanyCardLayout || l == &GirlCardLayout || l == &CommonCardLayout) {
        DrawGeneral(p, c);
        DrawBorder(p, c, BorderOf(t.category));
    } else if (l == &DegreeCardLayout) {
        DrawDegree(p, c);
    } else if (l == &GraduationCardLayout) {
        DrawGraduation(p, c);
    } else if (l == &AgentCardLayout) {
        DrawAgent(p, c);
    } else if (l == &RedMemberCardLayout || l == &GreenMemberCardLayout) {
        DrawMember(p, c, l == &GreenMemberCardLayout);
    } else if (l == &MartialSectCardLayout) {
        DrawMartial(p, c);
    } else if (l == &ZodiacCardLayout) {
        DrawZodiac(p, c);
    } else if (l == &DanceCardLayout) {
        DrawDance(p, c);
    } else if (l == &MarriageCardLayout) {
        DrawMarriage(p, c);
    } else if (l == &DivorceCardLayout) {
        DrawDivorce(p, c);
    }
    // Runs after every design, so nothing drawn later covers the darkened gap.
    DarkenBetweenPhotoAndFrame(p, c);
    p.end();
    return image;
}

// Lists every place the program writes, in step order, with a sample as long as typical input. A
// companion form's writes come from its own place table in that table's order; each WriteField
// step gives one entry.
std::vector<FieldText> FieldTexts(const CertificateTemplate& t)
{
    std::vector<FieldText> out;
    auto add = [&](int x, int y, const QString& sample) {
        out.push_back({QRect(x, y, TextWidth(sample), kit::kFieldHeight), sample});
    };
    for (const LayoutStep& s : t.layout->steps) {
        // A companion-form step never passes the WriteField test below, so it adds only its form's
        // writes.
        if (s.kind == StepKind::OpenCompanionForm) {
            const CompanionFormPlaces* form = FindCompanionPlaces(s.companionForm);
            const QString gameSamples[] = {"小小~~", "大大··", "福建一区", "舞动青春"};
            int i = 0;
            // Issue-number writes take the issue number. The game card form takes its four samples
            // by position. Other writes take a two-digit age for the units named "编辑框2" and
            // "编辑框3", and a four-character name otherwise.
            for (const CompanionTextPlace& w : form->writes) {
                QString sample;
                if (w.source == CompanionSource::IssueNumber) sample = Q(kIssueNumber);
                else if (form == &kGameCardFormPlaces) sample = gameSamples[i];
                else sample = (w.unit == "编辑框2" || w.unit == "编辑框3") ? "25" : "欧阳小明";
                add(w.x, w.y, sample);
                ++i;
            }
        }
        if (s.kind != StepKind::WriteField) continue;
        switch (s.source) {
        case FieldSource::Name: add(s.x, s.y, "欧阳小明"); break;
        case FieldSource::Sex: add(s.x, s.y, "保密"); break;
        case FieldSource::Age: add(s.x, s.y, "100"); break;
        case FieldSource::IssueNumber: add(s.x, s.y, Q(kIssueNumber)); break;
        case FieldSource::MemberNumber: add(s.x, s.y, Q(kMemberNumber)); break;
        case FieldSource::Office: add(s.x, s.y, Q(kOfficeText)); break;
        case FieldSource::Year: add(s.x, s.y, "2026"); break;
        case FieldSource::Month: add(s.x, s.y, "12"); break;
        case FieldSource::Day: add(s.x, s.y, "28"); break;
        }
    }
    return out;
}

std::vector<QRect> PhotoBoxes(const CertificateTemplate& t)
{
    std::vector<QRect> out;
    // The layout's own photo box comes first, then each companion form's photos in the form's
    // order.
    if (const LayoutStep* s = FindStep(*t.layout, StepKind::DrawPhoto))
        out.emplace_back(s->box.left, s->box.top, s->box.width, s->box.height);
    if (const LayoutStep* s = FindStep(*t.layout, StepKind::OpenCompanionForm))
        for (const CompanionPhotoPlace& ph : FindCompanionPlaces(s->companionForm)->photos)
            out.emplace_back(ph.left, ph.top, ph.width, ph.height);
    return out;
}

QImage FillSample(const QImage& background, const CertificateTemplate& t, const QImage& photo)
{
    // A fixed 500 × kCanvasHeight canvas: a shorter background leaves white below it, and a taller
    // one is cut.
    QImage canvas(500, kCanvasHeight, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.drawImage(0, 0, background);
    // Replays the photo and frame steps in layout order, so a frame drawn after a photo lies over
    // its edge.
    for (const LayoutStep& s : t.layout->steps) {
        if (s.kind == StepKind::DrawPhoto)
            p.drawImage(QRect(s.box.left, s.box.top, s.box.width, s.box.height), photo);
        if (s.kind == StepKind::FramePhoto) {
            // Frames use a plain black pen, 1 px by default.
            p.setPen(Qt::black);
            p.drawRect(QRect(s.frame.left, s.frame.top, s.frame.right - s.frame.left, s.frame.bottom - s.frame.top));
        }
        if (s.kind == StepKind::OpenCompanionForm)
            for (const CompanionPhotoPlace& ph : FindCompanionPlaces(s.companionForm)->photos) {
                p.drawImage(QRect(ph.left, ph.top, ph.width, ph.height), photo);
                p.setPen(Qt::black);
                p.drawRect(QRect(ph.frameLeft, ph.frameTop, ph.frameRight - ph.frameLeft, ph.frameBottom - ph.frameTop));
            }
    }
    // The samples are bold 13-px text in the program's own face, in grey. Each is drawn at its
    // rectangle's top plus the ascent, so the text's top-left corner lands on the field point as
    // in the program.
    QFont f("AR PL UMing CN");
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x60, 0x60, 0x60));
    const QFontMetrics fm(f);
    for (const FieldText& ft : FieldTexts(t)) p.drawText(ft.rect.left(), ft.rect.top() + fm.ascent(), ft.sample);
    p.end();
    return canvas;
}

QStringList CheckBlanks(const QImage& background, const CertificateTemplate& t)
{
    QStringList problems;
    for (const FieldText& ft : FieldTexts(t)) {
        // Only the part of the field inside the picture and its shown rows is scanned.
        const QRect r = ft.rect.intersected(QRect(0, 0, background.width(), std::min(background.height(), kCanvasHeight)));
        int darkest = 255;
        // Finds the darkest grey under the field: a blank crossing a band of grey 90 is reported,
        // one over paper no darker than 150 passes.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) darkest = std::min(darkest, qGray(background.pixel(x, y)));
        if (darkest < 150)
            problems << QString("%1.%2: blank at %3,%4 too dark (%5)")
                            .arg(t.category).arg(t.index).arg(ft.rect.left()).arg(ft.rect.top()).arg(darkest);
        // QRect's right() is left + width − 1, so a sample at x 450 that is 52 px wide ends at 501
        // and runs past a 500-px picture.
        if (ft.rect.right() >= background.width())
            problems << QString("%1.%2: field at %3,%4 runs past the picture").arg(t.category).arg(t.index)
                            .arg(ft.rect.left()).arg(ft.rect.top());
    }
    return problems;
}
