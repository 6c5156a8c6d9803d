/*
 * Attaches an event filter to a unit's widget that turns left-button presses into the unit's
 * LeftButtonPressed event and, for a unit that drags its window, moves that window. After each
 * left press the widget's WA_NoMousePropagation is reset from whether a handler ran, which decides
 * whether an unaccepted press reaches the widget beneath. A drag uses the window system's move
 * where it is offered, and otherwise follows the pointer with a stored offset until the button
 * comes up.
 */
#include "unit_presses.h"

#include "unit_events.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <optional>

namespace rt::detail {

namespace {

class PressWatcher : public QObject {
public:
    PressWatcher(QWidget* widget, UnitRef unit, bool dragsWindow)
        : QObject(widget), widget_(widget), unit_(unit), dragsWindow_(dragsWindow)
    {
        // Before any press, only a dragging unit keeps presses from reaching its parent.
        widget->setAttribute(Qt::WA_NoMousePropagation, dragsWindow);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(e);
            if (press->button() != Qt::LeftButton) break;
            if (dragsWindow_) StartDrag(*press);
            const QPoint p = press->position().toPoint();
            const QPointer<PressWatcher> self(this);
            const bool handled = RaiseEvent(unit_, Event::LeftButtonPressed, p.x(), p.y(),
                                            static_cast<int>(press->modifiers()));
            // A handler may have destroyed the unit, and this watcher with it.
            if (!self || !widget_) return true;
            // Set before the filter returns false and the widget gets the press, so an unaccepted
            // press stops here exactly when a handler ran or the unit drags.
            widget_->setAttribute(Qt::WA_NoMousePropagation, handled || dragsWindow_);
            break;
        }
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(e);
            // Window corner = pointer minus offset: a press 10 px right of the frame's corner
            // keeps the corner 10 px left of the pointer.
            if (dragOffset_ && (move->buttons() & Qt::LeftButton))
                widget_->window()->move(move->globalPosition().toPoint() - *dragOffset_);
            break;
        }
        case QEvent::MouseButtonRelease:
            // Any button's release ends a pointer-following drag.
            dragOffset_.reset();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window system moves the window where it can; elsewhere the window
    // follows the pointer's moves.
    void StartDrag(const QMouseEvent& press)
    {
        QWidget* window = widget_->window();
        QWindow* handle = window->windowHandle();
        // When the window system takes the move, no offset is kept, so MouseMove leaves the window
        // alone.
        if (handle && handle->startSystemMove()) dragOffset_.reset();
        else dragOffset_ = press.globalPosition().toPoint() - window->frameGeometry().topLeft();
    }

    QPointer<QWidget> widget_;
    UnitRef unit_;
    bool dragsWindow_;
    std::optional<QPoint> dragOffset_;
};

}  // namespace

void WatchPresses(QWidget* widget, UnitRef unit, bool dragsWindow)
{
    // The watcher is the widget's child, so it goes when the widget does.
    widget->installEventFilter(new PressWatcher(widget, unit, dragsWindow));
}

}  // namespace rt::detail
