// DivorceForm: the divorce certificate's names, ages and partner photos.

#include "companion_forms.h"
#include "partner_form.h"

const rt::WindowDef& DivorceFormDefinition()
{
    static const rt::WindowDef def = PartnerFormDefinition(kDivorceFormPlaces, "离婚证");
    return def;
}
