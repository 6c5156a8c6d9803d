// MarriageForm: the marriage certificate's names, ages and partner photos.

#include "companion_forms.h"
#include "partner_form.h"

const rt::WindowDef& MarriageFormDefinition()
{
    static const rt::WindowDef def = PartnerFormDefinition(kMarriageFormPlaces, "结婚证");
    return def;
}
