#include "companion_forms.h"

#include "windows.h"

void RegisterCompanionForms()
{
    rt::RegisterWindowDefinition(GameCardFormDefinition());
    rt::RegisterWindowDefinition(MarriageFormDefinition());
    rt::RegisterWindowDefinition(DivorceFormDefinition());
}
