/*
 * Reads and writes unit properties directly on the widget the registry holds for the unit. With no
 * widget, a getter returns zero, false or empty and a setter does nothing. Unit 1 of a window is
 * the window itself, whose place and size are measured on its frame; other units use their
 * geometry within their parent.
 */
#include "unit_properties.h"

#include "qt_conversions.h"
#include "unit_events.h"
#include "unit_registry.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>

namespace rt {

using namespace detail;

int GetClientWidth(UnitRef window)
{
    QWidget* w = WidgetOf(window);
    // The widget's own size, inside any frame, even for a window.
    return w ? w->width() : 0;
}

int GetClientHeight(UnitRef window)
{
    QWidget* w = WidgetOf(window);
    return w ? w->height() : 0;
}

namespace {

// Decided by the unit number alone, whatever window the reference names.
bool IsWindow(UnitRef u) { return u.unit == 1; }

}  // namespace

int GetLeft(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    return !w ? 0 : IsWindow(u) ? w->frameGeometry().x() : w->x();
}
int GetTop(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    return !w ? 0 : IsWindow(u) ? w->frameGeometry().y() : w->y();
}
int GetWidth(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    return !w ? 0 : IsWindow(u) ? w->frameGeometry().width() : w->width();
}
int GetHeight(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    return !w ? 0 : IsWindow(u) ? w->frameGeometry().height() : w->height();
}
void SetLeft(UnitRef u, int v)
{
    // Moving a top-level widget places its frame, so for a window the kept coordinate comes from
    // the frame too.
    if (QWidget* w = WidgetOf(u)) w->move(v, IsWindow(u) ? w->frameGeometry().y() : w->y());
}
void SetTop(UnitRef u, int v)
{
    if (QWidget* w = WidgetOf(u)) w->move(IsWindow(u) ? w->frameGeometry().x() : w->x(), v);
}
void SetWidth(UnitRef u, int v)
{
    QWidget* w = WidgetOf(u);
    if (!w) return;
    // The frame's share is taken off so the outer width becomes v: a 1010 frame round a 1000
    // client gives 10, and SetWidth(u, 800) makes the client 790; below zero becomes 0.
    const int frame = IsWindow(u) ? w->frameGeometry().width() - w->width() : 0;
    w->resize(std::max(0, v - frame), w->height());
}
void SetHeight(UnitRef u, int v)
{
    QWidget* w = WidgetOf(u);
    if (!w) return;
    const int frame = IsWindow(u) ? w->frameGeometry().height() - w->height() : 0;
    w->resize(w->width(), std::max(0, v - frame));
}
bool GetVisible(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    // isHidden, not isVisible: a unit not explicitly hidden reads as visible even while its window
    // is not shown yet.
    return w && !w->isHidden();
}
void SetVisible(UnitRef u, bool v)
{
    if (QWidget* w = WidgetOf(u)) w->setVisible(v);
}
bool GetDisabled(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    return w && !w->isEnabled();
}
void SetDisabled(UnitRef u, bool v)
{
    if (QWidget* w = WidgetOf(u)) w->setEnabled(!v);
}

Text GetContent(UnitRef editBox)
{
    auto* e = WidgetAs<QLineEdit>(editBox);
    return e ? e->text().toStdString() : Text{};
}

void SetContent(UnitRef editBox, std::string_view text)
{
    auto* e = WidgetAs<QLineEdit>(editBox);
    if (!e) return;
    e->setText(ToQ(text));
    // Raised even when the text has not changed.
    RaiseEvent(editBox, Event::ContentChanged);
}

Text GetCaption(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    if (!w) return {};
    if (IsWindow(u)) return w->windowTitle().toStdString();
    // A hyperlink is a QLabel, so its caption is its address text.
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
    return {};
}

void SetCaption(UnitRef u, std::string_view text)
{
    QWidget* w = WidgetOf(u);
    if (!w) return;
    if (IsWindow(u)) w->setWindowTitle(ToQ(text));
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(ToQ(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(ToQ(text));
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(ToQ(text));
}

int GetWindowState(UnitRef window)
{
    QWidget* w = WidgetOf(window);
    if (!w) return 0;
    // A minimised window that was maximised keeps both flags; minimised wins.
    if (w->windowState() & Qt::WindowMinimized) return 2;
    if (w->windowState() & Qt::WindowMaximized) return 1;
    return 0;
}

void SetWindowState(UnitRef window, int state)
{
    QWidget* w = WidgetOf(window);
    if (!w) return;
    // Minimising keeps the maximised flag, so restoring returns to maximised; any state other than
    // 1 or 2 means normal.
    if (state == 2) w->setWindowState(w->windowState() | Qt::WindowMinimized);
    else if (state == 1) w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

int GetPosition(UnitRef progressBar)
{
    auto* b = WidgetAs<QProgressBar>(progressBar);
    return b ? b->value() : 0;
}

void SetPosition(UnitRef progressBar, int position)
{
    // Out-of-range values are clamped: with maximum 100, 150 becomes 100 and -5 becomes 0.
    if (auto* b = WidgetAs<QProgressBar>(progressBar)) b->setValue(std::clamp(position, b->minimum(), b->maximum()));
}

int GetMaximum(UnitRef progressBar)
{
    auto* b = WidgetAs<QProgressBar>(progressBar);
    return b ? b->maximum() : 0;
}

}  // namespace rt
