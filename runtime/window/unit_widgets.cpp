/*
 * Implements the custom widgets that unit creation uses: painting for windows, picture boxes,
 * shapes, picture buttons, drop-down lists and wrapping labels, and key and mouse behaviour for
 * push buttons and links. Each widget keeps its own drawing state, such as pictures, colours and
 * hover or visited flags, and repaints or restyles when that state changes. The wrapping label
 * lays out each paragraph with Qt's text layout but places its lines by the layout face's pitch
 * and ascent, not the drawing font's.
 */
#include "unit_widgets.h"

#include "command_line.h"
#include "song_face.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace rt::detail {

void WindowWidget::paintEvent(QPaintEvent*)
{
    if (background_.isNull()) return;
    QPainter p(this);
    // Drawn unscaled from the top left; a smaller window crops it.
    p.drawPixmap(0, 0, background_);
}

void WindowWidget::closeEvent(QCloseEvent* e)
{
    // onClosed runs before the close is accepted; the close is never refused.
    if (onClosed) onClosed();
    e->accept();
}

PictureBoxWidget::PictureBoxWidget(QWidget* parent, QPixmap picture) : QWidget(parent), picture_(std::move(picture)) {}

void PictureBoxWidget::paintEvent(QPaintEvent*)
{
    if (picture_.isNull()) return;
    QPainter p(this);
    // Scaled to the whole widget, without keeping the picture's aspect ratio.
    p.drawPixmap(rect(), picture_);
}

void DropDownListWidget::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.editable = true;  // the field, in the base colour, and the arrow button
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.editable = false;  // the styles draw the current item's text only for a list without typing
    painter.setPen(palette().color(QPalette::Text));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

WrappingLabelWidget::WrappingLabelWidget(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void WrappingLabelWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int pixelSize = QFontInfo(font()).pixelSize();
    // Pitch and ascent come from the font's pixel size; with a pitch of 15, line i of a paragraph
    // stands 15 * i pixels below its top.
    const int pitch = SongLineSpacing(pixelSize);
    int top = area.top();
    // CR LF counts as one break, and each paragraph is laid out on its own.
    static const QRegularExpression lineBreak("\\r\\n|\\n|\\r");
    for (const QString& paragraph : text().split(lineBreak)) {
        QTextLayout layout(paragraph, font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(area.width());
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            // Baseline at the paragraph top plus i pitches plus the face's ascent; only that
            // line's slice of the paragraph is drawn.
            p.drawText(QPoint(area.left(), top + pitch * i + SongAscent(pixelSize)),
                       paragraph.mid(line.textStart(), line.textLength()));
        }
        top += pitch * std::max(1, layout.lineCount());  // an empty paragraph is an empty line
    }
}

namespace {

bool IsReturn(const QKeyEvent* e)
{
    // Keypad Enter counts; any other modifier, such as Shift, makes it an ordinary key.
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

void PushButtonWidget::keyPressEvent(QKeyEvent* e)
{
    if (!IsReturn(e)) return QPushButton::keyPressEvent(e);
    // Auto-repeats while the key is held change nothing; only the first press marks the button
    // down.
    if (!e->isAutoRepeat()) {
        returnDown_ = true;
        setDown(true);
    }
    e->accept();
}

void PushButtonWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (!IsReturn(e)) return QPushButton::keyReleaseEvent(e);
    e->accept();
    // A release whose press did not come to this button, or a repeat, does not click.
    if (e->isAutoRepeat() || !returnDown_) return;
    // Clicked on the way up, like Space: a dialog the click opens gets no
    // stray Return of this press.
    returnDown_ = false;
    setDown(false);
    click();
}

void PushButtonWidget::focusOutEvent(QFocusEvent* e)
{
    // Losing focus while Return is down lifts the button with no click.
    if (returnDown_) {
        returnDown_ = false;
        setDown(false);
    }
    QPushButton::focusOutEvent(e);
}

DropDownListWidget::DropDownListWidget(QWidget* parent) : QComboBox(parent)
{
    // Items drawn as a list's, in the view's text and base colours; the
    // styles' menu look takes the desktop's menu colours.
    setItemDelegate(new QStyledItemDelegate(this));
}

void DropDownListWidget::showPopup()
{
    // The open list is a window of its own, which the style gives a menu's
    // colours: the desktop's, a dark theme's light text on the list's white.
    view()->window()->setPalette(palette());
    QComboBox::showPopup();
}

ShapeWidget::ShapeWidget(QWidget* parent, QColor fill, QColor outline) : QWidget(parent), fill_(fill), outline_(outline)
{
}

void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), fill_);
    p.setPen(outline_);
    // Outline on the last pixel row and column, so the whole rectangle stays inside the widget.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

GraphicButtonWidget::GraphicButtonWidget(QWidget* parent, QPixmap normal, QPixmap hover)
    : QAbstractButton(parent), normal_(std::move(normal)), hover_(std::move(hover))
{
    setAttribute(Qt::WA_Hover);
}

void GraphicButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The hover picture is used only when there is one; with no picture at all nothing is drawn.
    const QPixmap& pm = hovered_ && !hover_.isNull() ? hover_ : normal_;
    if (!pm.isNull()) p.drawPixmap(0, 0, pm);
}

void GraphicButtonWidget::enterEvent(QEnterEvent* e)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void GraphicButtonWidget::leaveEvent(QEvent* e)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

HyperlinkWidget::HyperlinkWidget(QWidget* parent, QString address, std::vector<QColor> colors)
    : QLabel(parent), address_(std::move(address)), colors_(std::move(colors))
{
    while (colors_.size() < 3) colors_.push_back(QColor(0, 0, 255));
    setCursor(Qt::PointingHandCursor);
    setText(address_);
    Restyle();
}

void HyperlinkWidget::Restyle()
{
    // Hover outranks visited, and visited outranks normal.
    const QColor& c = hovered_ ? colors_[2] : visited_ ? colors_[1] : colors_[0];
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

void HyperlinkWidget::mouseReleaseEvent(QMouseEvent* e)
{
    // Opens only when released inside the link, so dragging off it cancels.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        visited_ = true;
        Restyle();
        OpenAddress(address_.toStdString());
    }
    QLabel::mouseReleaseEvent(e);
}

void HyperlinkWidget::enterEvent(QEnterEvent* e)
{
    hovered_ = true;
    Restyle();
    QLabel::enterEvent(e);
}

void HyperlinkWidget::leaveEvent(QEvent* e)
{
    hovered_ = false;
    Restyle();
    QLabel::leaveEvent(e);
}

}  // namespace rt::detail
