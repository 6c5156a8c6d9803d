// DivorceForm: the divorce certificate's names, ages and partner photos.

#include "companion_form.h"
#include "companion_forms.h"
#include "companion_placement.h"
#include "partner_form.h"

#include "visual_style.h"

namespace {

void PlaceDivorceForm() { PlaceBesideMainWindow(kDivorceFormPlaces.form); }

}  // namespace

const rt::WindowDef& DivorceFormDefinition()
{
    static const rt::WindowDef def = PartnerFormDefinition(
        "DivorceForm", "离婚证",
        {&OnDivorceFormCreated, &PlaceDivorceForm, &OnDivorceConfirmClicked, &OnDivorceClearClicked, &OnDivorceManPhotoClicked,
         &OnDivorceWomanPhotoClicked});
    return def;
}

void OnDivorceFormCreated()
{
    rt::ApplyVisualStyle(2);
    DrawCompanionContents(kDivorceFormPlaces);
}

void OnDivorceConfirmClicked() { ConfirmCompanionForm(kDivorceFormPlaces); }

void OnDivorceClearClicked() { ClearCompanionForm(DivorceFormDefinition(), kDivorceFormPlaces); }

void OnDivorceManPhotoClicked() { BrowseCompanionPhoto(kDivorceFormPlaces.form, kDivorceFormPlaces.photos[0].pathUnit); }

void OnDivorceWomanPhotoClicked() { BrowseCompanionPhoto(kDivorceFormPlaces.form, kDivorceFormPlaces.photos[1].pathUnit); }
