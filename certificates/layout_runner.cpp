/*
 * Runs a template layout as an ordered list of steps against the hidden canvas. RunStep sends each
 * step kind to the framed-photo helpers, to field writing, to presentation on the visible canvas,
 * or to opening a companion form. Fields read the main window's name, age and sex units at the
 * moment they are written, or fixed texts and the current date. RunLayout runs every step, and
 * RunLayoutBefore stops at the first step of a given kind without running it. PresentCanvas copies
 * only what earlier steps have drawn, so its place in the list decides what the window shows.
 */
#include "layout_runner.h"

#include "canvas.h"
#include "canvas_globals.h"
#include "clock.h"
#include "combo_box_items.h"
#include "framed_photo.h"
#include "main_window_units.h"
#include "unit_properties.h"
#include "window_loading.h"

namespace {

// Every field is written at the step's own x and y, using whatever canvas text settings are in
// force at that step.
void WriteField(const LayoutStep& step)
{
    using namespace main_units;
    switch (step.source) {
    case FieldSource::Name:
        rt::WriteTextAt(offscreenCanvas, step.x, step.y, rt::GetContent(MainWindowUnit(kNameBox)));
        break;
    case FieldSource::Age:
        rt::WriteTextAt(offscreenCanvas, step.x, step.y, rt::GetContent(MainWindowUnit(kAgeBox)));
        break;
    case FieldSource::Sex: {
        const rt::UnitRef sexList = MainWindowUnit(kSexList);
        const int index = rt::GetCurrentIndex(sexList);
        // With no sex chosen the index is negative, and the field is left blank rather than read
        // out of range.
        if (index >= 0) rt::WriteTextAt(offscreenCanvas, step.x, step.y, rt::GetItemText(sexList, index));
        break;
    }
    case FieldSource::IssueNumber:
        rt::WriteTextAt(offscreenCanvas, step.x, step.y, kIssueNumber);
        break;
    case FieldSource::MemberNumber:
        rt::WriteTextAt(offscreenCanvas, step.x, step.y, kMemberNumber);
        break;
    case FieldSource::Office:
        rt::WriteTextAt(offscreenCanvas, step.x, step.y, kOfficeText);
        break;
    case FieldSource::Year:
        rt::WriteTextAt(offscreenCanvas, step.x, step.y, rt::GetYear(rt::GetNow()));
        break;
    case FieldSource::Month:
        rt::WriteTextAt(offscreenCanvas, step.x, step.y, rt::GetMonth(rt::GetNow()));
        break;
    case FieldSource::Day:
        rt::WriteTextAt(offscreenCanvas, step.x, step.y, rt::GetDay(rt::GetNow()));
        break;
    }
}

// After the form loads, the three input boxes are disabled; OnTemplateSelected enables them again
// when a template is next chosen.
void OpenCompanionForm(std::string_view form)
{
    rt::LoadWindow(form, {}, false);
    SetInputBoxesDisabled(true);
}

}  // namespace

void PresentCanvas() { rt::CopyCanvasTo(offscreenCanvas, MainWindowUnit(main_units::kCanvas)); }

namespace {

void RunStep(const LayoutStep& step)
{
    switch (step.kind) {
    case StepKind::DrawBackground:
        DrawBackground();
        break;
    case StepKind::DrawPhoto:
        DrawPhoto(rt::GetContent(MainWindowUnit(main_units::kPhotoPathBox)), step.box);
        break;
    case StepKind::FramePhoto:
        FramePhoto(step.frame);
        break;
    case StepKind::SetTextStyle:
        SetTextStyle();
        break;
    case StepKind::WriteField:
        WriteField(step);
        break;
    case StepKind::PresentCanvas:
        PresentCanvas();
        break;
    case StepKind::OpenCompanionForm:
        OpenCompanionForm(step.companionForm);
        break;
    }
}

}  // namespace

void RunLayout(const TemplateLayout& layout)
{
    for (const LayoutStep& step : layout.steps) RunStep(step);
}

// When no step has the stop kind, every step runs, just as in RunLayout.
void RunLayoutBefore(const TemplateLayout& layout, StepKind stop)
{
    for (const LayoutStep& step : layout.steps) {
        if (step.kind == stop) return;
        RunStep(step);
    }
}
