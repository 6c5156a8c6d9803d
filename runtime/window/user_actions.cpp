/*
 * Drives units as a user would, emitting the same Qt signals or sending the same mouse events that
 * real input produces, so the units' handlers run through their usual wiring.
 */
#include "user_actions.h"

#include "qt_conversions.h"
#include "unit_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

namespace rt {

void PickItem(UnitRef comboBox, int index)
{
    auto* c = detail::WidgetAs<QComboBox>(comboBox);
    // A disabled list or an index outside the items does nothing.
    if (!c || !c->isEnabled() || index < 0 || index >= c->count()) return;
    c->setCurrentIndex(index);
    // Emitted by hand because setCurrentIndex does not emit activated, the signal wired to
    // ItemSelected.
    emit c->activated(index);
}

void TypeText(UnitRef editBox, std::string_view text)
{
    auto* e = detail::WidgetAs<QLineEdit>(editBox);
    if (!e || !e->isEnabled()) return;
    e->setText(detail::ToQ(text));
    // setText emits no textEdited, so it is emitted here to raise ContentChanged.
    emit e->textEdited(e->text());
}

void ClickUnit(UnitRef unit)
{
    // Units that are not buttons are ignored.
    if (auto* b = detail::WidgetAs<QAbstractButton>(unit)) b->click();
}

void PressLeftButton(UnitRef unit, int x, int y)
{
    QWidget* w = detail::WidgetOf(unit);
    if (!w) return;
    const QPointF local(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Goes through the widget's event filters, so the press watcher raises LeftButtonPressed; the
    // release then ends any pointer-following drag.
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

}  // namespace rt
