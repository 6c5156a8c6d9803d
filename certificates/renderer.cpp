#include "renderer.h"

#include "built_in_pictures.h"
#include "canvas.h"
#include "canvas_globals.h"
#include "certificate_templates.h"
#include "combo_box_items.h"
#include "layout_runner.h"
#include "main_window_units.h"
#include "template_catalogue.h"

namespace {

const CertificateTemplate* rendered = nullptr;

}  // namespace

const CertificateTemplate* RenderedTemplate() { return rendered; }

void RenderCertificate()
{
    rt::ClearCanvas(offscreenCanvas);

    const int category = rt::GetCurrentIndex(MainWindowUnit(main_units::kCategoryList));
    if (category < 0 || category >= kCategoryCount) return;  // no category: the visible canvas keeps its picture

    const int index = rt::GetCurrentIndex(MainWindowUnit(main_units::kTemplateList));
    const CertificateTemplate* chosen = FindTemplate(category, index);
    if (!chosen) {
        // A category without a template (after every category pick): show the
        // cleared canvas, so that the screen and a save agree.
        rendered = nullptr;
        PresentCanvas();
        return;
    }

    rendered = chosen;
    currentPicture = rt::LoadPicture(BuiltInPicture(chosen->background));
    RunLayout(*chosen->layout);
}

void RenderBeforeCompanionForm(const CertificateTemplate& shown)
{
    rt::ClearCanvas(offscreenCanvas);
    rendered = &shown;
    currentPicture = rt::LoadPicture(BuiltInPicture(shown.background));
    RunLayoutBefore(*shown.layout, StepKind::OpenCompanionForm);
}
