/*
 * Works out where each text the program writes lands on a background, and uses those places twice.
 * FillSample paints a preview of a filled-in certificate on a 500 by 330 canvas. CheckBlanks
 * reports blanks too dark to read or running off the picture. Both call FieldTexts, so a field's
 * rectangle comes from the same sample and width estimate in either use. Fields come from the
 * layout's WriteField steps and from the write places of any companion form a step opens.
 */
#include "cards/checks.h"

#include "cards/card.h"
#include "companion_places.h"
#include "kit/text.h"
#include "layouts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Estimates a text's pixel width without a font: each character kit::IsWide accepts counts 13 px
// and any other 7 px, so a four-character wide name gives 52 and "2026" gives 28.
int TextWidth(const QString& s)
{
    int w = 0;
    for (QChar ch : s) w += kit::IsWide(ch) ? 13 : 7;
    return w;
}

}  // namespace

std::vector<FieldText> FieldTexts(const CertificateTemplate& t)
{
    std::vector<FieldText> out;
    // Each rectangle starts at the write point, with the estimated width and the fixed
    // kit::kFieldHeight.
    auto add = [&](int x, int y, const QString& sample) {
        out.push_back({QRect(x, y, TextWidth(sample), kit::kFieldHeight), sample});
    };
    for (const LayoutStep& s : t.layout->steps) {
        // A companion form adds all its write places; its step then reaches the WriteField test
        // below and is skipped there.
        if (s.kind == StepKind::OpenCompanionForm) {
            const CompanionFormPlaces* form = FindCompanionPlaces(s.companionForm);
            const QString gameSamples[] = {"小小~~", "大大··", "福建一区", "舞动青春"};
            // i counts every write, issue numbers included, so on the game card form the samples
            // follow the form's writes by position.
            int i = 0;
            for (const CompanionTextPlace& w : form->writes) {
                QString sample;
                // Issue-number places always get the issue-number sample. Other places get a game
                // sample on the game card form, a two-digit sample in the units named 编辑框2 and
                // 编辑框3, and a name elsewhere.
                if (w.source == CompanionSource::IssueNumber) sample = Q(kIssueNumber);
                else if (form == &kGameCardFormPlaces) sample = gameSamples[i];
                else sample = (w.unit == "编辑框2" || w.unit == "编辑框3") ? "25" : "欧阳小明";
                add(w.x, w.y, sample);
                ++i;
            }
        }
        if (s.kind != StepKind::WriteField) continue;
        switch (s.source) {
        case FieldSource::Name:
            add(s.x, s.y, "欧阳小明");
            break;
        case FieldSource::Sex:
            add(s.x, s.y, "保密");
            break;
        case FieldSource::Age:
            add(s.x, s.y, "100");
            break;
        case FieldSource::IssueNumber:
            add(s.x, s.y, Q(kIssueNumber));
            break;
        case FieldSource::MemberNumber:
            add(s.x, s.y, Q(kMemberNumber));
            break;
        case FieldSource::Office:
            add(s.x, s.y, Q(kOfficeText));
            break;
        case FieldSource::Year:
            add(s.x, s.y, "2026");
            break;
        case FieldSource::Month:
            add(s.x, s.y, "12");
            break;
        case FieldSource::Day:
            add(s.x, s.y, "28");
            break;
        }
    }
    return out;
}

QImage FillSample(const QImage& background, const CertificateTemplate& t, const QImage& photo)
{
    // The canvas has a fixed size, so any part of a background wider than 500 or taller than 330
    // is cut.
    QImage canvas(500, kCanvasHeight, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.drawImage(0, 0, background);
    for (const LayoutStep& s : t.layout->steps) {
        if (s.kind == StepKind::DrawPhoto) p.drawImage(QRect(s.box.left, s.box.top, s.box.width, s.box.height), photo);
        if (s.kind == StepKind::FramePhoto) {
            p.setPen(Qt::black);
            p.drawRect(QRect(s.frame.left, s.frame.top, s.frame.right - s.frame.left, s.frame.bottom - s.frame.top));
        }
        if (s.kind == StepKind::OpenCompanionForm)
            for (const CompanionPhotoPlace& ph : FindCompanionPlaces(s.companionForm)->photos) {
                p.drawImage(QRect(ph.left, ph.top, ph.width, ph.height), photo);
                p.setPen(Qt::black);
                p.drawRect(
                    QRect(ph.frameLeft, ph.frameTop, ph.frameRight - ph.frameLeft, ph.frameBottom - ph.frameTop));
            }
    }
    QFont f("AR PL UMing CN");
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x60, 0x60, 0x60));
    const QFontMetrics fm(f);
    // Text is drawn at the rectangle's top plus the font's ascent, so the baseline falls one
    // ascent below the rectangle's top.
    for (const FieldText& ft : FieldTexts(t)) p.drawText(ft.rect.left(), ft.rect.top() + fm.ascent(), ft.sample);
    p.end();
    return canvas;
}

QStringList CheckBlanks(const QImage& background, const CertificateTemplate& t)
{
    QStringList problems;
    for (const FieldText& ft : FieldTexts(t)) {
        const QRect r = ft.rect.intersected(
            QRect(0, 0, background.width(), std::min(background.height(), kCanvasHeight)));
        // Only the part of the field inside the picture's shown rows is scanned. A field wholly
        // outside leaves darkest at 255 and raises no darkness problem.
        int darkest = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) darkest = std::min(darkest, qGray(background.pixel(x, y)));
        if (darkest < 150)
            problems << QString("%1.%2: blank at %3,%4 too dark (%5)")
                            .arg(t.category)
                            .arg(t.index)
                            .arg(ft.rect.left())
                            .arg(ft.rect.top())
                            .arg(darkest);
        if (ft.rect.right() >= background.width())
            problems << QString("%1.%2: field at %3,%4 runs past the picture")
                            .arg(t.category)
                            .arg(t.index)
                            .arg(ft.rect.left())
                            .arg(ft.rect.top());
    }
    return problems;
}
