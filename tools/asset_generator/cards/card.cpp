#include "cards/card.h"

#include "layouts.h"
#include "template_catalogue.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdint>

namespace {

QColor Rgb(unsigned v) { return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff); }

Places PlacesOf(const TemplateLayout& layout)
{
    Places p;
    for (const LayoutStep& s : layout.steps) {
        if (s.kind != StepKind::WriteField) continue;
        const QPoint at(s.x, s.y);
        switch (s.source) {
        case FieldSource::Name:
            (p.name ? p.name2 : p.name) = at;
            break;
        case FieldSource::Sex:
            p.sex = at;
            break;
        case FieldSource::Age:
            p.age = at;
            break;
        case FieldSource::IssueNumber:
        case FieldSource::MemberNumber:
            p.number = at;
            break;
        case FieldSource::Office:
            p.office = at;
            break;
        case FieldSource::Year:
            p.year = at;
            break;
        case FieldSource::Month:
            p.month = at;
            break;
        case FieldSource::Day:
            p.day = at;
            break;
        }
    }
    return p;
}

QString TitleOf(const CertificateTemplate& t)
{
    QString name = Q(
        TemplateCatalogue[static_cast<std::size_t>(t.category)].templates[static_cast<std::size_t>(t.index)]);
    return name.trimmed();
}

Card MakeCard(const CertificateTemplate& t)
{
    const CardRow& row = CardRowOf(t.category, t.index);
    Card c{t,
           row,
           TitleOf(t),
           Rgb(row.primary),
           Rgb(row.accent),
           t.width,
           t.height,
           std::min(t.height, kCanvasHeight),
           PlacesOf(*t.layout),
           QRect(),
           static_cast<std::uint32_t>(t.category * 16 + t.index + 1)};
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
    const QRect outline(QPoint(frame->frame.left, frame->frame.top),
                        QPoint(frame->frame.right - 1, frame->frame.bottom - 1));
    const QRegion between = QRegion(outline.adjusted(1, 1, -1, -1)).subtracted(QRegion(c.box));
    for (const QRect& r : between) p.fillRect(r, Qt::black);
}

}  // namespace

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QImage DrawCard(const CertificateTemplate& t)
{
    const Card c = MakeCard(t);
    QImage image(t.width, t.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    c.row.design(p, c);
    DarkenBetweenPhotoAndFrame(p, c);
    p.end();
    return image;
}
