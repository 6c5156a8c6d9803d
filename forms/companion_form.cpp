#include "companion_form.h"

#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "common_dialog_unit.h"
#include "dialogs.h"
#include "framed_photo.h"
#include "input_handlers.h"
#include "layout_runner.h"
#include "layouts.h"
#include "main_window_units.h"
#include "renderer.h"
#include "unit_properties.h"
#include "visual_style.h"
#include "window_loading.h"

#include <map>
#include <string>

namespace {

// Form name → the window whose 确定 put its partner photos on the
// certificate. A closed and reopened form is a new window and starts
// without photos, as at its first opening.
std::map<std::string, int, std::less<>>& PhotosShownIn()
{
    static std::map<std::string, int, std::less<>> shownIn;
    return shownIn;
}

bool PhotosShown(const CompanionFormPlaces& form)
{
    const auto it = PhotosShownIn().find(form.form);
    return it != PhotosShownIn().end() && it->second == rt::FindWindow(form.form).window;
}

void SetPhotosShown(const CompanionFormPlaces& form, bool shown)
{
    if (shown && !form.photos.empty()) PhotosShownIn()[std::string(form.form)] = rt::FindWindow(form.form).window;
    else PhotosShownIn().erase(std::string(form.form));
}

rt::Text FieldText(const CompanionFormPlaces& form, const CompanionTextPlace& place)
{
    switch (place.source) {
    case CompanionSource::EditBox:
        return rt::GetContent(rt::FindUnit(form.form, place.unit));
    case CompanionSource::IssueNumber:
        return rt::Text(kIssueNumber);
    }
    return {};
}

// The template whose certificate the canvas shows, when its layout opens this
// form. The canvas is asked, not the lists: a category pick empties the
// template list and leaves the certificate shown.
const CertificateTemplate* ShownFormTemplate(const CompanionFormPlaces& form)
{
    const CertificateTemplate* shown = RenderedTemplate();
    if (!shown) return nullptr;
    const LayoutStep* open = FindStep(*shown->layout, StepKind::OpenCompanionForm);
    return open && open->companionForm == form.form ? shown : nullptr;
}

// While the canvas shows another template's certificate, that one stays as it
// is: the form's state shows when its template is picked again. The main
// window's boxes keep their state.
void RedrawFormTemplate(const CompanionFormPlaces& form)
{
    if (const CertificateTemplate* shown = ShownFormTemplate(form)) {
        RenderBeforeCompanionForm(*shown);
        DrawCompanionContents(form);
    }
}

}  // namespace

void ShowCompanionContents(const CompanionFormPlaces& form)
{
    rt::ApplyVisualStyle(2);
    DrawCompanionContents(form);
}

void DrawCompanionContents(const CompanionFormPlaces& form)
{
    if (PhotosShown(form)) {
        for (const CompanionPhotoPlace& photo : form.photos) {
            DrawPhoto(rt::GetContent(rt::FindUnit(form.form, photo.pathUnit)),
                      PhotoBox{photo.left, photo.top, photo.width, photo.height});
            FramePhoto(FrameRect{photo.frameLeft, photo.frameTop, photo.frameRight, photo.frameBottom});
        }
    }
    for (const CompanionTextPlace& place : form.writes)
        rt::WriteTextAt(offscreenCanvas, place.x, place.y, FieldText(form, place));
    PresentCanvas();
}

void ConfirmCompanionForm(const CompanionFormPlaces& form)
{
    SetPhotosShown(form, true);
    RedrawFormTemplate(form);
}

void ClearCompanionForm(const CompanionFormPlaces& form)
{
    if (const rt::WindowDef* def = rt::DefinitionOf(rt::FindWindow(form.form)))
        for (const rt::UnitDef& unit : def->units)
            if (unit.kind == rt::UnitKind::EditBox) rt::SetContent(rt::FindUnit(form.form, unit.name), "");
    SetPhotosShown(form, false);
    RedrawFormTemplate(form);
}

void BrowseCompanionPhoto(std::string_view form, std::string_view pathBox)
{
    const rt::UnitRef dialog = rt::FindUnit(form, kCompanionDialog);
    rt::SetFilter(dialog, kPhotoFilter);
    rt::SetDialogType(dialog, 0);
    if (!rt::ShowFileDialog(dialog)) return;
    rt::SetContent(rt::FindUnit(form, pathBox), rt::GetFileName(dialog));
}
