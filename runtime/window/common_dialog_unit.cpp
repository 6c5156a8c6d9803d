/*
 * Sets and reads the common dialog unit's stored properties. Each call does nothing, or gives the
 * empty text, when the reference resolves to no unit.
 */
#include "common_dialog_unit.h"

#include "unit_registry.h"

namespace rt {

using detail::Resolve;
using detail::UnitInstance;

void SetDialogType(UnitRef dialog, int type)
{
    if (UnitInstance* u = Resolve(dialog)) u->dialog.dialogType = type;
}
Text GetFileName(UnitRef dialog)
{
    UnitInstance* u = Resolve(dialog);
    return u ? u->dialog.fileName : Text{};
}
void SetFileName(UnitRef dialog, std::string_view name)
{
    if (UnitInstance* u = Resolve(dialog)) {
        u->dialog.fileName = Text(name);
        // A name set by the program counts as chosen in no dialog, so either kind may offer it
        // again.
        u->dialog.fileNameChosenIn.reset();
    }
}
void SetFilter(UnitRef dialog, std::string_view filter)
{
    if (UnitInstance* u = Resolve(dialog)) u->dialog.filter = Text(filter);
}
void SetDefaultExtension(UnitRef dialog, std::string_view extension)
{
    if (UnitInstance* u = Resolve(dialog)) u->dialog.defaultExtension = Text(extension);
}

}  // namespace rt
