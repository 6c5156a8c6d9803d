/*
 * Builds the Qt widget for each unit kind from its definition and connects its user-input signals
 * to RaiseEvent with the unit's reference, so input reaches the unit's handlers. ApplyColors turns
 * the definition's optional text and back colours into palette entries. A timer or a common dialog
 * gets no widget and keeps its state in the unit instance instead. Every widget that leaves the
 * switch also gets a press watcher before it is returned.
 */
#include "unit_making.h"

#include "canvas_widget.h"
#include "qt_conversions.h"
#include "unit_events.h"
#include "unit_presses.h"
#include "unit_widgets.h"
#include "window_pictures.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace rt::detail {

void ApplyColors(QWidget* w, const UnitLooks& looks, bool fillBackground)
{
    QPalette pal = w->palette();
    // Input text and fields keep the style's look while disabled, so a
    // disabled box shows as one.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        if (looks.textColor) pal.setColor(group, QPalette::Text, ToColor(*looks.textColor));
        if (looks.backColor) pal.setColor(group, QPalette::Base, ToColor(*looks.backColor));
    }
    // Set for every colour group, so labels keep these colours while disabled too.
    if (looks.textColor) pal.setColor(QPalette::WindowText, ToColor(*looks.textColor));
    if (looks.backColor) pal.setColor(QPalette::Window, ToColor(*looks.backColor));
    w->setPalette(pal);
    // Without a back colour nothing is filled, so the parent shows through.
    w->setAutoFillBackground(fillBackground && looks.backColor.has_value());
}

QWidget* CreateUnitWidget(const UnitDef& d, QWidget* parent, UnitRef ref, UnitInstance& inst)
{
    QWidget* w = nullptr;
    switch (d.kind) {
    case UnitKind::Window:
        return nullptr;
    case UnitKind::Label:
    case UnitKind::TransparentLabel: {
        // Wrapped lines stand at the layout face's line pitch, whichever face draws them.
        QLabel* label = d.looks.wordWrap ? new WrappingLabelWidget(ToQ(d.text), parent)
                                         : new QLabel(ToQ(d.text), parent);
        label->setWordWrap(d.looks.wordWrap);
        // A one-line label stands level with the text of the box beside it,
        // which sits in the middle of its height; lines that wrap start at the top.
        const bool centred = d.kind == UnitKind::Label && !d.looks.wordWrap;
        label->setAlignment(Qt::AlignLeft | (centred ? Qt::AlignVCenter : Qt::AlignTop));
        // Only an ordinary label fills its background; a transparent label takes the colours but
        // no fill.
        ApplyColors(label, d.looks, d.kind == UnitKind::Label);
        if (d.kind == UnitKind::TransparentLabel) label->setAttribute(Qt::WA_TranslucentBackground);
        w = label;
        break;
    }
    case UnitKind::EditBox: {
        auto* edit = new QLineEdit(ToQ(d.text), parent);
        ApplyColors(edit, d.looks, false);
        // textEdited fires for a user's edits but not for setText, so SetContent and TypeText
        // raise ContentChanged by their own paths.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [ref] { RaiseEvent(ref, Event::ContentChanged); });
        w = edit;
        break;
    }
    case UnitKind::ComboBox: {
        auto* combo = new DropDownListWidget(parent);
        // Each item's data is its 1-based position: items "a", "b" get data 1 and 2.
        for (std::size_t i = 0; i < d.items.size(); ++i) combo->addItem(ToQ(d.items[i]), static_cast<int>(i + 1));
        // An empty list starts with no current item.
        combo->setCurrentIndex(d.items.empty() ? -1 : 0);
        ApplyColors(combo, d.looks, false);
        // activated fires only on a user's choice, not on setCurrentIndex; PickItem emits it by
        // hand.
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
        auto* button = new GraphicButtonWidget(parent, WindowPixmap(d.looks.picture),
                                               WindowPixmap(d.looks.hoverPicture));
        QObject::connect(button, &QAbstractButton::clicked, button, [ref] { RaiseEvent(ref, Event::Clicked); });
        w = button;
        break;
    }
    case UnitKind::PictureBox:
        w = new PictureBoxWidget(parent, WindowPixmap(d.looks.picture));
        break;
    case UnitKind::ShapeBox:
        // Colours missing from the looks fall back to fixed defaults.
        w = new ShapeWidget(parent, ToColor(d.looks.backColor.value_or(0xffffff)),
                            ToColor(d.looks.outlineColor.value_or(0x000000)));
        break;
    case UnitKind::Canvas:
        // Sized from the definition's own width and height.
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
        // Starts empty with no percentage text; SetPosition later clamps into this range.
        bar->setRange(0, d.maximum);
        bar->setValue(0);
        bar->setTextVisible(false);
        w = bar;
        break;
    }
    case UnitKind::Timer: {
        auto* timer = new QTimer(parent);
        QObject::connect(timer, &QTimer::timeout, timer, [ref] { RaiseEvent(ref, Event::TimerElapsed); });
        // An interval of zero or less makes the timer but leaves it stopped.
        if (d.interval > 0) timer->start(d.interval);
        // The window's widget owns the timer as its parent; the instance holds only a guarded
        // pointer to it.
        inst.timer = timer;
        return nullptr;
    }
    case UnitKind::CommonDialog:
        // Only the type and filter come from the definition; the rest of the dialog state keeps
        // its defaults.
        inst.dialog.dialogType = d.dialogType;
        inst.dialog.filter = Text(d.filter);
        return nullptr;
    }
    // Kinds that returned above get no watcher; dragsWindow decides whether a press here moves the
    // window.
    WatchPresses(w, ref, d.looks.dragsWindow);
    return w;
}

}  // namespace rt::detail
