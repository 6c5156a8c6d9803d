/*
 * Builds each certificate layout as a fixed table of steps and looks up a layout's first step of a
 * kind. Framed layouts draw background, photo, frame and text style, write their fields, then
 * present. Companion layouts draw only background and text style before opening their form, which
 * writes and presents.
 */
#include "layouts.h"

#include "companion_form_names.h"

#include <algorithm>

namespace {

using S = FieldSource;

LayoutStep Background() { return {StepKind::DrawBackground}; }
// Designated initialisers must follow LayoutStep's member order (kind, x, y, source, box, frame,
// companionForm), so reordering those members breaks these constructors.
LayoutStep Photo(PhotoBox box) { return {.kind = StepKind::DrawPhoto, .box = box}; }
LayoutStep Frame(FrameRect frame) { return {.kind = StepKind::FramePhoto, .frame = frame}; }
LayoutStep TextStyle() { return {StepKind::SetTextStyle}; }
// Positional initialisation fills kind, x, y, source in order: Field(310, 49, S::Name) writes the
// name with its top-left corner at (310, 49).
LayoutStep Field(int x, int y, FieldSource source) { return {StepKind::WriteField, x, y, source}; }
LayoutStep Present() { return {StepKind::PresentCanvas}; }
LayoutStep OpenForm(std::string_view form) { return {.kind = StepKind::OpenCompanionForm, .companionForm = form}; }

// Background, photo, frame and text style with the given box.
std::vector<LayoutStep> Framed(PhotoBox box, FrameRect frame, std::initializer_list<LayoutStep> rest)
{
    // The fixed prefix keeps the frame after the photo it outlines and the text style before any
    // field write.
    std::vector<LayoutStep> steps{Background(), Photo(box), Frame(frame), TextStyle()};
    steps.insert(steps.end(), rest);
    return steps;
}

// No Present step: the companion form's created handler writes its contents and presents the
// canvas.
std::vector<LayoutStep> Companion(std::string_view form) { return {Background(), TextStyle(), OpenForm(form)}; }

}  // namespace

// Every layout's day stands 35 px right of its month (the martial sects' 100 px),
// where the backgrounds leave room for it, so that a two-digit month never runs
// into the day.

// clang-format off
const TemplateLayout MiscellanyCardLayout{"MiscellanyCardLayout", Framed(kGeneralPhotoBox, kGeneralPhotoFrame, {
    Field(310, 49, S::Name),
    Field(338, 137, S::Name),
    Field(310, 68, S::Sex),
    Field(310, 86, S::Age),
    Field(395, 260, S::IssueNumber),
    Field(360, 247, S::Year),
    Field(395, 247, S::Month),
    Field(430, 247, S::Day),
    Present(),
})};

// Same name, sex and age places as the miscellany card; the date row is 13 px lower (260) and 10
// px further right.
const TemplateLayout GirlCardLayout{"GirlCardLayout", Framed(kGeneralPhotoBox, kGeneralPhotoFrame, {
    Field(310, 49, S::Name),
    Field(338, 137, S::Name),
    Field(310, 68, S::Sex),
    Field(310, 86, S::Age),
    Field(405, 275, S::IssueNumber),
    Field(370, 260, S::Year),
    Field(405, 260, S::Month),
    Field(440, 260, S::Day),
    Present(),
})};

const TemplateLayout DegreeCardLayout{"DegreeCardLayout", Framed(kGeneralPhotoBox, kGeneralPhotoFrame, {
    Field(310, 40, S::Name),
    Field(345, 135, S::Name),
    Field(310, 57, S::Sex),
    Field(310, 75, S::Age),
    Field(405, 278, S::IssueNumber),
    Field(370, 263, S::Year),
    Field(405, 263, S::Month),
    Field(440, 263, S::Day),
    Present(),
})};

const TemplateLayout CommonCardLayout{"CommonCardLayout", Framed(kGeneralPhotoBox, kGeneralPhotoFrame, {
    Field(310, 49, S::Name),
    Field(338, 137, S::Name),
    Field(310, 68, S::Sex),
    Field(310, 86, S::Age),
    Field(405, 278, S::IssueNumber),
    Field(370, 263, S::Year),
    Field(405, 263, S::Month),
    Field(440, 263, S::Day),
    Present(),
})};

// Own photo box: the frame's right and bottom (145, 211) equal 73+72 and 127+84, while its left
// and top lie 1 and 2 px outside the box.
const TemplateLayout GraduationCardLayout{"GraduationCardLayout", Framed({73, 127, 72, 84}, {72, 125, 145, 211}, {
    Field(282, 49, S::Name),
    Field(100, 263, S::IssueNumber),
    Field(40, 238, S::Office),
    Field(300, 263, S::Year),
    Field(338, 263, S::Month),
    Field(373, 263, S::Day),
    Present(),
})};

// No issue number and no date; the frame matches the box exactly (39+72=111, 142+84=226).
const TemplateLayout AgentCardLayout{"AgentCardLayout", Framed({39, 142, 72, 84}, {39, 142, 111, 226}, {
    Field(170, 149, S::Name),
    Field(170, 168, S::Sex),
    Field(170, 186, S::Age),
    Present(),
})};

// Member cards write the member number in place of the issue number, as a fourth row.
const TemplateLayout RedMemberCardLayout{"RedMemberCardLayout", Framed({388, 38, 72, 84}, {388, 38, 460, 122}, {
    Field(312, 45, S::Name),
    Field(312, 66, S::Sex),
    Field(312, 86, S::Age),
    Field(312, 106, S::MemberNumber),
    Field(370, 272, S::Year),
    Field(405, 272, S::Month),
    Field(440, 272, S::Day),
    Present(),
})};

// The frame's right edge at 480 lies 2 px past the box's 406+72=478.
const TemplateLayout GreenMemberCardLayout{"GreenMemberCardLayout", Framed({406, 38, 72, 84}, {406, 38, 480, 122}, {
    Field(312, 32, S::Name),
    Field(312, 66, S::Sex),
    Field(312, 99, S::Age),
    Field(312, 125, S::MemberNumber),
    Field(395, 288, S::Year),
    Field(430, 288, S::Month),
    Field(465, 288, S::Day),
    Present(),
})};

// The photo sits left of the texts here, so name, sex and age start at x 410.
const TemplateLayout MartialSectCardLayout{"MartialSectCardLayout", Framed({284, 36, 72, 84}, {284, 36, 356, 120}, {
    Field(410, 38, S::Name),
    Field(310, 144, S::Name),
    Field(410, 68, S::Sex),
    Field(410, 96, S::Age),
    Field(350, 295, S::IssueNumber),
    Field(350, 270, S::Year),
    Field(385, 270, S::Month),
    Field(485, 270, S::Day),
    Present(),
})};

// The only 73 by 85 box; its frame ends at 470, 1 px past the box's 469.
const TemplateLayout ZodiacCardLayout{"ZodiacCardLayout", Framed({396, 29, 73, 85}, {396, 29, 470, 114}, {
    Field(330, 37, S::Name),
    Field(335, 126, S::Name),
    Field(330, 68, S::Sex),
    Field(330, 95, S::Age),
    Field(360, 288, S::IssueNumber),
    Field(350, 265, S::Year),
    Field(385, 265, S::Month),
    Field(420, 265, S::Day),
    Present(),
})};
// clang-format on

const TemplateLayout DanceCardLayout{"DanceCardLayout", Companion(form_names::kGameCardForm)};
const TemplateLayout MarriageCardLayout{"MarriageCardLayout", Companion(form_names::kMarriageForm)};
const TemplateLayout DivorceCardLayout{"DivorceCardLayout", Companion(form_names::kDivorceForm)};

// A linear scan in step order, so the earliest matching step wins; a framed layout has no
// OpenCompanionForm step and yields nullptr, telling the companion form code the shown certificate
// isn't its own.
const LayoutStep* FindStep(const TemplateLayout& layout, StepKind kind)
{
    auto it = std::find_if(layout.steps.begin(), layout.steps.end(),
                           [kind](const LayoutStep& s) { return s.kind == kind; });
    return it == layout.steps.end() ? nullptr : &*it;
}
