#pragma once
// Widgets for the unit kinds that Qt has no close match for.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

namespace rt::detail {

// A top-level window with an optional background picture drawn at its own size.
class WindowWidget : public QWidget {
    Q_OBJECT
public:
    void SetBackground(QPixmap background) { background_ = std::move(background); }
    std::function<void()> onClosed;

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QPixmap background_;
};

// A picture stretched over the whole box.
class PictureBoxWidget : public QWidget {
    Q_OBJECT
public:
    PictureBoxWidget(QWidget* parent, QPixmap picture);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
};

// A drop-down list that takes no typing, drawn as a text field in the list's
// text and base colours beside its arrow button, the way the window's
// platform draws one (Qt's styles draw it as a push button). Its open list
// is a plain list in the list's own colours too.
class DropDownListWidget : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownListWidget(QWidget* parent);
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// A label whose text wraps. Its lines stand at the line pitch of the face the
// window was laid out with, baselines where that face puts them, whichever
// face draws them: every line stays level with the units beside it and within
// the label's height.
class WrappingLabelWidget : public QLabel {
    Q_OBJECT
public:
    WrappingLabelWidget(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A push button that Return and Enter press while it has the focus, as Space
// does: down while the key is down, clicked when it comes up.
class PushButtonWidget : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool returnDown_ = false;
};

// A filled rectangle with a one-pixel outline.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    ShapeWidget(QWidget* parent, QColor fill, QColor outline);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_, outline_;
};

// A button drawn from two pictures: normal, and while the pointer is over it.
class GraphicButtonWidget : public QAbstractButton {
    Q_OBJECT
public:
    GraphicButtonWidget(QWidget* parent, QPixmap normal, QPixmap hover);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QPixmap normal_, hover_;
    bool hovered_ = false;
};

// A link that opens its address when clicked, in its normal, visited and
// hover colours.
class HyperlinkWidget : public QLabel {
    Q_OBJECT
public:
    HyperlinkWidget(QWidget* parent, QString address, std::vector<QColor> colors);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void Restyle();
    QString address_;
    std::vector<QColor> colors_;
    bool visited_ = false;
    bool hovered_ = false;
};

}  // namespace rt::detail
