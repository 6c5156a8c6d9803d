// MarriageForm: the marriage certificate's names, ages and partner photos.

#include "companion_form.h"
#include "companion_forms.h"
#include "companion_placement.h"
#include "partner_form.h"

#include "visual_style.h"

namespace {

void PlaceMarriageForm() { PlaceBesideMainWindow(kMarriageFormPlaces.form); }

}  // namespace

const rt::WindowDef& MarriageFormDefinition()
{
    static const rt::WindowDef def = PartnerFormDefinition(
        "MarriageForm", "结婚证",
        {&OnMarriageFormCreated, &PlaceMarriageForm, &OnMarriageConfirmClicked, &OnMarriageClearClicked, &OnMarriageManPhotoClicked,
         &OnMarriageWomanPhotoClicked});
    return def;
}

void OnMarriageFormCreated()
{
    rt::ApplyVisualStyle(2);
    DrawCompanionContents(kMarriageFormPlaces);
}

void OnMarriageConfirmClicked() { ConfirmCompanionForm(kMarriageFormPlaces); }

void OnMarriageClearClicked() { ClearCompanionForm(MarriageFormDefinition(), kMarriageFormPlaces); }

void OnMarriageManPhotoClicked() { BrowseCompanionPhoto(kMarriageFormPlaces.form, kMarriageFormPlaces.photos[0].pathUnit); }

void OnMarriageWomanPhotoClicked() { BrowseCompanionPhoto(kMarriageFormPlaces.form, kMarriageFormPlaces.photos[1].pathUnit); }
