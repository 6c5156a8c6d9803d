/*
 * Registers the game card, marriage and divorce window tables with the runtime.
 */
#include "companion_forms.h"

#include "window_loading.h"

void RegisterCompanionForms()
{
    rt::RegisterWindowDefinition(GameCardFormDefinition());
    rt::RegisterWindowDefinition(MarriageFormDefinition());
    rt::RegisterWindowDefinition(DivorceFormDefinition());
}
