/*
 * Runs the window layer on Qt widgets: a registry of live windows under ids that are never reused,
 * the building of each window and its units from a WindowDef, event dispatch to bound handlers,
 * and the property getters and setters scripts call. CreateWindow fills a WindowInstance whose
 * units vector follows the definition, index i being unit number i + 1, and every other call
 * resolves a UnitRef through that vector. Widgets report user input through RaiseEvent, which runs
 * the unit's handlers and then those of the unit it was redirected to. A window leaves the
 * registry when its widget's destroyed signal fires.
 */
#include "combo_box_items.h"
#include "common_dialog_unit.h"
#include "unit_events.h"
#include "unit_properties.h"
#include "window_loading.h"

#include "canvas_widget.h"
#include "song_face.h"
#include "unit_presses.h"
#include "unit_registry.h"
#include "unit_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <future>
#include <map>
#include <memory>
#include <string>

namespace rt {

namespace detail {

namespace {

// By id; a window leaves once its widget is gone. Ids are never used twice:
// a reference to a closed window names no other window.
struct WindowRegistry {
    // Ordered by id, so a reverse walk visits the newest windows first.
    std::map<int, std::unique_ptr<WindowInstance>> windows;
    // Pre-incremented for each new window, so the first id is 1 and 0 names no window.
    int lastId = 0;
};

WindowRegistry& Registry()
{
    static WindowRegistry registry;
    return registry;
}

// std::less<> lets a std::string_view find an entry without building a std::string.
std::map<std::string, const WindowDef*, std::less<>>& Definitions()
{
    static std::map<std::string, const WindowDef*, std::less<>> defs;
    return defs;
}

}  // namespace

WindowInstance* FindWindowInstance(int id)
{
    const auto& windows = Registry().windows;
    const auto found = windows.find(id);
    return found == windows.end() ? nullptr : found->second.get();
}

UnitInstance* Resolve(UnitRef unit)
{
    WindowInstance* w = FindWindowInstance(unit.window);
    if (!w || unit.unit < 1 || unit.unit > static_cast<int>(w->units.size())) return nullptr;
    return &w->units[static_cast<std::size_t>(unit.unit - 1)];
}

QWidget* WidgetOf(UnitRef unit)
{
    UnitInstance* u = Resolve(unit);
    return u ? u->widget.data() : nullptr;
}

}  // namespace detail

using namespace detail;

namespace {

// Packed as 0xRRGGBB: for 0x336699 red is 0x33, green 0x66 and blue 0x99; the top byte is ignored.
QColor ToColor(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }
// Uses the view's length, so the text need not be null-terminated.
QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

void ApplyColors(QWidget* w, const UnitLooks& looks, bool fillBackground)
{
    QPalette pal = w->palette();
    // Input text and fields keep the style's look while disabled, so a
    // disabled box shows as one.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        if (looks.textColor) pal.setColor(group, QPalette::Text, ToColor(*looks.textColor));
        if (looks.backColor) pal.setColor(group, QPalette::Base, ToColor(*looks.backColor));
    }
    // Set without a group, these apply to every colour group, so window and label colours also
    // hold while disabled.
    if (looks.textColor) pal.setColor(QPalette::WindowText, ToColor(*looks.textColor));
    if (looks.backColor) pal.setColor(QPalette::Window, ToColor(*looks.backColor));
    w->setPalette(pal);
    // The background is filled only when the caller asks and a back colour is set; a window with a
    // picture passes false.
    w->setAutoFillBackground(fillBackground && looks.backColor.has_value());
}

// Builds the widget for one unit and connects its Qt signal to RaiseEvent under ref. Kinds with no
// widget (the window, timers, common dialogs) return nullptr and keep their state in inst instead;
// only kinds that reach the end of the switch get WatchPresses.
QWidget* CreateUnitWidget(const UnitDef& d, QWidget* parent, UnitRef ref, UnitInstance& inst)
{
    QWidget* w = nullptr;
    switch (d.kind) {
    case UnitKind::Window:
        return nullptr;
    case UnitKind::Label:
    case UnitKind::TransparentLabel: {
        // Wrapped lines stand at the layout face's line pitch, whichever face draws them.
        QLabel* label = d.looks.wordWrap ? new WrappingLabelWidget(ToQ(d.text), parent) : new QLabel(ToQ(d.text), parent);
        label->setWordWrap(d.looks.wordWrap);
        // A one-line label stands level with the text of the box beside it,
        // which sits in the middle of its height; lines that wrap start at the top.
        const bool centred = d.kind == UnitKind::Label && !d.looks.wordWrap;
        label->setAlignment(Qt::AlignLeft | (centred ? Qt::AlignVCenter : Qt::AlignTop));
        // Only a plain Label fills its background; a transparent one lets the window's picture
        // show through.
        ApplyColors(label, d.looks, d.kind == UnitKind::Label);
        if (d.kind == UnitKind::TransparentLabel) label->setAttribute(Qt::WA_TranslucentBackground);
        w = label;
        break;
    }
    case UnitKind::EditBox: {
        auto* edit = new QLineEdit(ToQ(d.text), parent);
        ApplyColors(edit, d.looks, false);
        // textEdited fires for user edits only, not for setText; SetContent raises ContentChanged
        // itself.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [ref] { RaiseEvent(ref, Event::ContentChanged); });
        w = edit;
        break;
    }
    case UnitKind::ComboBox: {
        auto* combo = new DropDownListWidget(parent);
        // Each item's value is its 1-based position, so the first item carries 1.
        for (std::size_t i = 0; i < d.items.size(); ++i) combo->addItem(ToQ(d.items[i]), static_cast<int>(i + 1));
        // The first item starts selected, or none (-1) for an empty list.
        combo->setCurrentIndex(d.items.empty() ? -1 : 0);
        ApplyColors(combo, d.looks, false);
        // activated fires on a user's choice, even of the item already current, and not on changes
        // made by code.
        QObject::connect(combo, &QComboBox::activated, combo, [ref](int) { RaiseEvent(ref, Event::ItemSelected); });
        w = combo;
        break;
    }
    case UnitKind::Button: {
        auto* button = new PushButtonWidget(ToQ(d.text), parent);
        QObject::connect(button, &QPushButton::clicked, button, [ref] { RaiseEvent(ref, Event::Clicked); });
        w = button;
        break;
    }
    case UnitKind::GraphicButton: {
        auto* button = new GraphicButtonWidget(parent, BuiltInPixmap(d.looks.picture), BuiltInPixmap(d.looks.hoverPicture));
        QObject::connect(button, &QAbstractButton::clicked, button, [ref] { RaiseEvent(ref, Event::Clicked); });
        w = button;
        break;
    }
    case UnitKind::PictureBox:
        w = new PictureBoxWidget(parent, BuiltInPixmap(d.looks.picture));
        break;
    case UnitKind::ShapeBox:
        w = new ShapeWidget(parent, ToColor(d.looks.backColor.value_or(0xffffff)),
                            ToColor(d.looks.outlineColor.value_or(0x000000)));
        break;
    case UnitKind::Canvas:
        w = new CanvasWidget(parent, QSize(d.width, d.height), d.looks.backColor.value_or(0xffffff));
        break;
    case UnitKind::GroupBox:
        w = new QGroupBox(ToQ(d.text), parent);
        break;
    case UnitKind::HyperlinkBox: {
        std::vector<QColor> colors;
        for (auto c : d.looks.linkColors) colors.push_back(ToColor(c));
        auto* link = new HyperlinkWidget(parent, ToQ(d.text), std::move(colors));
        if (d.looks.backColor) {
            link->setAutoFillBackground(true);
            QPalette pal = link->palette();
            pal.setColor(QPalette::Window, ToColor(*d.looks.backColor));
            link->setPalette(pal);
        }
        w = link;
        break;
    }
    case UnitKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        // The bar runs from 0 to the maximum; SetPosition clamps into this range.
        bar->setRange(0, d.maximum);
        bar->setValue(0);
        bar->setTextVisible(false);
        w = bar;
        break;
    }
    case UnitKind::Timer: {
        auto* timer = new QTimer(parent);
        QObject::connect(timer, &QTimer::timeout, timer, [ref] { RaiseEvent(ref, Event::TimerElapsed); });
        // A zero or negative interval leaves the timer stopped until SetInterval starts it.
        if (d.interval > 0) timer->start(d.interval);
        // The QTimer is a child of the window, so it is deleted along with it.
        inst.timer = timer;
        return nullptr;
    }
    case UnitKind::CommonDialog:
        // A common dialog has no widget; only its settings are kept, in inst.dialog.
        inst.dialog.dialogType = d.dialogType;
        inst.dialog.filter = Text(d.filter);
        return nullptr;
    }
    WatchPresses(w, ref, d.looks.dragsWindow);
    return w;
}

// The units' default font: a Song-style face at 12 pixels, in which the
// designed label heights hold their lines.
QFont DefaultUnitFont() { return SongFont(12); }

// The program's windows are designed in fixed light colours: they keep the
// style's standard light palette whatever the desktop sets (a dark one would
// draw the lists' labels and the boxes' disabled look in light text on the
// units' white). The dialogs, not units, follow the desktop.
const QPalette& LightPalette()
{
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        // If the Fusion style cannot be created, a palette built from one light grey is used
        // instead.
        return fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
    }();
    return palette;
}

// The kinds whose focus policy CreateWindow sets; other widgets keep Qt's default.
bool AcceptsFocus(UnitKind kind)
{
    return kind == UnitKind::EditBox || kind == UnitKind::ComboBox || kind == UnitKind::Button ||
           kind == UnitKind::GraphicButton;
}

// def.units must not be empty: its first entry describes the window, which becomes unit 1. The
// instance is registered before any widget exists, so lookups made during construction can resolve
// its id.
UnitRef CreateWindow(const WindowDef& def)
{
    WindowRegistry& registry = Registry();
    auto instance = std::make_unique<WindowInstance>();
    instance->id = ++registry.lastId;
    instance->def = &def;
    WindowInstance* win = instance.get();
    registry.windows.emplace(win->id, std::move(instance));

    const UnitDef& wd = def.units.front();
    // The background, the window's largest picture, is decoded on a thread of
    // its own while the units are made: it is a good part of the start-up.
    std::future<QImage> background;
    if (!wd.looks.picture.empty())
        background = std::async(std::launch::async, [name = wd.looks.picture] { return BuiltInImage(name); });
    auto* window = new WindowWidget;
    // Closing deletes the widget, and the destroyed connection below then drops the registry
    // entry.
    window->setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::Window;
    if (wd.looks.noBorder) flags |= Qt::FramelessWindowHint;
    window->setWindowFlags(flags);
    window->setWindowTitle(ToQ(wd.text));
    window->setPalette(LightPalette());
    window->setFont(DefaultUnitFont());
    if (!wd.looks.icon.empty()) window->setWindowIcon(QIcon(BuiltInPixmap(wd.looks.icon)));
    window->move(wd.left, wd.top);
    window->resize(wd.width, wd.height);
    // A window with a background picture does not fill with its back colour.
    ApplyColors(window, wd.looks, !wd.looks.picture.empty() ? false : true);
    win->widget = window;
    const int id = win->id;
    // Closing clears open at once, so FindWindow stops reporting the window before it is deleted.
    window->onClosed = [id] {
        if (WindowInstance* w = FindWindowInstance(id)) w->open = false;
    };
    // Erasing destroys the WindowInstance; references to it then resolve to nothing.
    QObject::connect(window, &QObject::destroyed, [id] { Registry().windows.erase(id); });

    win->units.resize(def.units.size());
    std::map<std::string_view, QWidget*> byName;
    // The window is known by its own name, so units that name it as parent stay directly on it.
    byName[wd.name] = window;
    win->units[0] = {&wd, UnitKind::Window, window, nullptr, {}, {}};
    WatchPresses(window, UnitRef{id, 1, UnitKind::Window}, false);

    // Every unit first on the window, then into its container: containers may
    // be listed after the units they hold.
    for (std::size_t i = 1; i < def.units.size(); ++i) {
        const UnitDef& d = def.units[i];
        UnitInstance& inst = win->units[i];
        inst.def = &d;
        inst.kind = d.kind;
        const UnitRef ref{id, static_cast<int>(i) + 1, d.kind};
        inst.widget = CreateUnitWidget(d, window, ref, inst);
        // Only units with widgets can act as containers.
        if (inst.widget) byName[d.name] = inst.widget;
    }
    for (std::size_t i = 1; i < def.units.size(); ++i) {
        const UnitDef& d = def.units[i];
        QWidget* w = win->units[i].widget;
        if (!w) continue;
        auto parent = byName.find(d.parent);
        // An unknown parent name, or the window itself, keeps the unit on the window; geometry is
        // set after reparenting, so the coordinates are relative to the container.
        if (parent != byName.end() && parent->second != window) w->setParent(parent->second);
        w->setGeometry(d.left, d.top, d.width, d.height);
        // Tab stops get StrongFocus; otherwise boxes can still take focus by click and buttons not
        // at all.
        if (AcceptsFocus(d.kind))
            w->setFocusPolicy(d.tabStop ? Qt::StrongFocus
                                        : (d.kind == UnitKind::EditBox || d.kind == UnitKind::ComboBox ? Qt::ClickFocus
                                                                                                        : Qt::NoFocus));
        w->setVisible(d.visible);
    }
    // get() waits here for the decoding thread, after all units have been made.
    if (background.valid()) window->SetBackground(QPixmap::fromImage(background.get()));
    // Earlier units lie above later ones.
    for (std::size_t i = def.units.size() - 1; i >= 1; --i)
        if (QWidget* w = win->units[i].widget) w->raise();
    // Tab order follows definition order among tab-stop units with widgets: units 2, 5 and 7 chain
    // 2 then 5 then 7.
    QWidget* previous = nullptr;
    for (std::size_t i = 1; i < def.units.size(); ++i) {
        if (!def.units[i].tabStop || !win->units[i].widget) continue;
        if (previous) QWidget::setTabOrder(previous, win->units[i].widget);
        previous = win->units[i].widget;
    }
    return UnitRef{id, 1, UnitKind::Window};
}

UnitRef ShowNewWindow(const WindowDef& def, bool modal)
{
    const UnitRef ref = CreateWindow(def);
    WindowInstance* win = FindWindowInstance(ref.window);
    QPointer<QWidget> window = win->widget;
    // ApplicationModal blocks input to every other window while this one is open.
    if (modal) window->setWindowModality(Qt::ApplicationModal);
    window->show();
    win->open = true;
    RaiseEvent(ref, Event::WindowCreated);
    if (modal && window && win->open) {
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return ref;
}

}  // namespace

void RegisterWindowDefinition(const WindowDef& def)
{
    Definitions()[std::string(def.name)] = &def;
}

UnitRef LoadStartWindow(const WindowDef& def)
{
    const UnitRef ref = ShowNewWindow(def, false);
    // The program's run ends with its start window, whatever else is open.
    if (QWidget* w = WidgetOf(ref))
        QObject::connect(w, &QObject::destroyed, QCoreApplication::instance(), &QCoreApplication::quit);
    return ref;
}

UnitRef LoadWindow(const WindowDef& def, UnitRef, bool modal)
{
    if (!modal) {
        if (const UnitRef open = FindWindow(def.name)) {
            QWidget* w = WidgetOf(open);
            // showNormal restores a minimised window before it is raised and activated.
            w->showNormal();
            w->raise();
            w->activateWindow();
            RaiseEvent(open, Event::WindowCreated);
            return open;
        }
    }
    return ShowNewWindow(def, modal);
}

UnitRef LoadWindow(std::string_view registeredName, UnitRef parent, bool modal)
{
    const auto it = Definitions().find(registeredName);
    if (it == Definitions().end()) return {};
    return LoadWindow(*it->second, parent, modal);
}

void CloseWindow(UnitRef window)
{
    WindowInstance* w = FindWindowInstance(window.window);
    if (!w || !w->widget) return;
    w->widget->close();
}

UnitRef FindWindow(std::string_view windowName)
{
    const auto& windows = Registry().windows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (it->second->open && it->second->widget && it->second->def->name == windowName)
            return UnitRef{it->first, 1, UnitKind::Window};
    return {};
}

UnitRef FindUnit(UnitRef window, std::string_view unitName)
{
    WindowInstance* w = FindWindowInstance(window.window);
    if (!w) return {};
    for (std::size_t i = 0; i < w->units.size(); ++i)
        if (w->units[i].def && w->units[i].def->name == unitName)
            return UnitRef{w->id, static_cast<int>(i) + 1, w->units[i].kind};
    return {};
}

UnitRef FindUnit(std::string_view windowName, std::string_view unitName)
{
    return FindUnit(FindWindow(windowName), unitName);
}

void RedirectEvents(UnitRef source, UnitRef target)
{
    // One target is kept per unit; a second redirect replaces the first. An unknown source is
    // ignored.
    if (UnitInstance* u = Resolve(source)) u->routedTo = target;
}

UnitRef CloneUnit(UnitRef unit)
{
    UnitInstance* source = Resolve(unit);
    WindowInstance* win = FindWindowInstance(unit.window);
    if (!source || !win || !source->widget) return {};
    UnitInstance copy;
    copy.def = nullptr;  // a clone has no name of its own
    copy.kind = source->kind;
    const UnitRef ref{win->id, static_cast<int>(win->units.size()) + 1, source->kind};
    QWidget* from = source->widget;
    if (auto* canvas = qobject_cast<CanvasWidget*>(from)) {
        auto* clone = new CanvasWidget(canvas->parentWidget(), canvas->image.size(), canvas->state.backColor);
        clone->state = canvas->state;
        clone->image = canvas->image.copy();
        clone->setGeometry(canvas->geometry());
        clone->setVisible(!canvas->isHidden());
        copy.widget = clone;
    } else if (source->def) {
        copy.def = source->def;
        copy.widget = CreateUnitWidget(*source->def, from->parentWidget(), ref, copy);
        if (copy.widget) {
            copy.widget->setGeometry(from->geometry());
            copy.widget->setVisible(!from->isHidden());
        }
    }
    win->units.push_back(copy);
    return ref;
}

// The widget's inner size, without the frame, unlike GetWidth on a window, which includes it.
int GetClientWidth(UnitRef window)
{
    QWidget* w = WidgetOf(window);
    return w ? w->width() : 0;
}

int GetClientHeight(UnitRef window)
{
    QWidget* w = WidgetOf(window);
    return w ? w->height() : 0;
}

namespace {

bool RunOwnHandlers(UnitRef unit, Event event, int x, int y, int keys)
{
    UnitInstance* u = Resolve(unit);
    if (!u || !u->def) return false;
    const std::vector<EventBinding> bindings = u->def->events;  // a handler may load windows
    bool ran = false;
    for (const EventBinding& b : bindings) {
        // Every binding for the event runs, in definition order; a binding with an empty handler
        // still counts as handled.
        if (b.event != event) continue;
        // A plain handler ignores the mouse position and keys; a mouse handler receives them.
        if (auto h = std::get_if<Handler>(&b.handler); h && *h) (*h)();
        if (auto h = std::get_if<MouseHandler>(&b.handler); h && *h) (*h)(x, y, keys);
        ran = true;
    }
    return ran;
}

}  // namespace

bool RaiseEvent(UnitRef unit, Event event, int x, int y, int keys)
{
    UnitInstance* u = Resolve(unit);
    if (!u) return false;
    // The target is copied before any handler runs, since a handler may redirect this unit again
    // or add units.
    const std::optional<UnitRef> target = u->routedTo;
    const bool own = RunOwnHandlers(unit, event, x, y, keys);
    // Routing goes one step only: the target's own handlers run, not those of a unit the target
    // redirects to. A target that no longer resolves runs nothing, and the result is true when
    // either side ran a binding.
    const bool routed = target && RunOwnHandlers(*target, event, x, y, keys);
    return own || routed;
}

// --- Properties ---

namespace {

// Unit number 1 is always a window's own entry.
bool IsWindow(UnitRef u) { return u.unit == 1; }

}  // namespace

int GetLeft(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    // For a window, position and size include the frame; for other units they are the widget's
    // geometry inside its parent.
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
    // move() on a top-level widget places its frame, so keeping frameGeometry's y leaves the top
    // where GetTop reports it.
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
    // The frame's width is taken off so that the outer size becomes v: a window 816 wide outside
    // and 800 inside, set to 900, gets 884 inside. A result below 0 becomes 0.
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
    // isHidden reads the unit's own flag, so a visible unit on a hidden window still reads as
    // visible.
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
    // setText does not fire textEdited, so the event is raised here to match typing.
    RaiseEvent(editBox, Event::ContentChanged);
}

Text GetCaption(UnitRef u)
{
    QWidget* w = WidgetOf(u);
    if (!w) return {};
    // A window's caption is its title; other units are matched by widget class, and any other kind
    // has no caption.
    if (IsWindow(u)) return w->windowTitle().toStdString();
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
    // Minimised (2) is checked first, so a maximised window that is then minimised reads 2; a
    // normal window reads 0.
    if (w->windowState() & Qt::WindowMinimized) return 2;
    if (w->windowState() & Qt::WindowMaximized) return 1;
    return 0;
}

void SetWindowState(UnitRef window, int state)
{
    QWidget* w = WidgetOf(window);
    if (!w) return;
    // Minimising keeps the maximised flag, so a later restore returns to maximised; 1 clears
    // minimised; any other value clears both.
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
    // Out-of-range positions are clamped: with maximum 100, 150 sets 100 and -5 sets 0.
    if (auto* b = WidgetAs<QProgressBar>(progressBar)) b->setValue(std::clamp(position, b->minimum(), b->maximum()));
}

int GetMaximum(UnitRef progressBar)
{
    auto* b = WidgetAs<QProgressBar>(progressBar);
    return b ? b->maximum() : 0;
}

void SetInterval(UnitRef timer, int milliseconds)
{
    UnitInstance* u = Resolve(timer);
    if (!u || !u->timer) return;
    // start() restarts the count from now even when the timer is already running.
    if (milliseconds > 0) u->timer->start(milliseconds);
    else u->timer->stop();
}

int GetCurrentIndex(UnitRef comboBox)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    // -1 means no item is selected, or the unit is not a combo box.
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
    // Items from the definition carry their 1-based position; items from AddItem carry the value
    // given.
    return c->itemData(index).toInt();
}

void ClearItems(UnitRef comboBox)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    if (!c) return;
    c->clear();
    c->setCurrentIndex(-1);
}

void AddItem(UnitRef comboBox, std::string_view text, int value)
{
    auto* c = WidgetAs<QComboBox>(comboBox);
    if (!c) return;
    // addItem on an empty box makes the first item current; putting the saved index (-1) back
    // keeps adding from changing the selection.
    const int current = c->currentIndex();
    c->addItem(ToQ(text), value);
    if (c->currentIndex() != current) c->setCurrentIndex(current);
}

int GetDialogType(UnitRef dialog)
{
    UnitInstance* u = Resolve(dialog);
    // A unit that is not a dialog reads the default 0.
    return u ? u->dialog.dialogType : 0;
}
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
        // A name set by code drops the record of which dialog chose the file.
        u->dialog.fileNameChosenIn.reset();
    }
}
Text GetFilter(UnitRef dialog)
{
    UnitInstance* u = Resolve(dialog);
    return u ? u->dialog.filter : Text{};
}
void SetFilter(UnitRef dialog, std::string_view filter)
{
    if (UnitInstance* u = Resolve(dialog)) u->dialog.filter = Text(filter);
}
Text GetDefaultExtension(UnitRef dialog)
{
    UnitInstance* u = Resolve(dialog);
    return u ? u->dialog.defaultExtension : Text{};
}
void SetDefaultExtension(UnitRef dialog, std::string_view extension)
{
    if (UnitInstance* u = Resolve(dialog)) u->dialog.defaultExtension = Text(extension);
}

}  // namespace rt
