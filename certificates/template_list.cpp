/*
 * Refills the template list from the catalogue whenever a category is picked.
 */
#include "template_list.h"

#include "combo_box_items.h"
#include "main_window_units.h"
#include "template_catalogue.h"

void OnCategorySelected()
{
    const rt::UnitRef templateList = MainWindowUnit(main_units::kTemplateList);
    rt::ClearItems(templateList);
    // Enabled before the bounds check, so even a pick outside the categories re-enables the boxes.
    SetInputBoxesDisabled(false);

    const int category = rt::GetCurrentIndex(MainWindowUnit(main_units::kCategoryList));
    if (category < 0 || category >= kCategoryCount) return;
    // Item t gets value t+1.
    int value = 1;
    for (std::string_view name : TemplateCatalogue[static_cast<std::size_t>(category)].templates)
        rt::AddItem(templateList, name, value++);
}
