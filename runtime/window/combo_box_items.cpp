/*
 * Reads and changes a combo box's items through the Qt widget behind a unit reference. Each
 * function gives -1, 0, the empty text or no change when the reference names no combo box.
 */
#include "combo_box_items.h"

#include "qt_conversions.h"
#include "unit_registry.h"

#include <QComboBox>

namespace rt {

using namespace detail;

int GetCurrentIndex(UnitRef comboBox)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    return c ? c->currentIndex() : -1;
}

int GetItemCount(UnitRef comboBox)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    return c ? c->count() : 0;
}

Text GetItemText(UnitRef comboBox, int index)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    if (!c || index < 0 || index >= c->count()) return {};
    return c->itemText(index).toStdString();
}

int GetItemValue(UnitRef comboBox, int index)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    if (!c || index < 0 || index >= c->count()) return 0;
    return c->itemData(index).toInt();
}

void ClearItems(UnitRef comboBox)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    if (!c) return;
    c->clear();
    // Sets -1 explicitly, so no item stays current after clearing.
    c->setCurrentIndex(-1);
}

void AddItem(UnitRef comboBox, std::string_view text, int value)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    if (!c) return;
    const int current = c->currentIndex();
    c->addItem(ToQ(text), value);
    // Adding to an empty box makes Qt select the first item; restoring the old index keeps -1
    // there.
    if (c->currentIndex() != current) c->setCurrentIndex(current);
}

}  // namespace rt
