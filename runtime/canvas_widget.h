#pragma once
// The widget behind a canvas unit: its picture and drawing state.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>

namespace rt::detail {

struct CanvasState {
    std::uint32_t backColor = 0xffffff;
    std::uint32_t penColor = 0x000000;
    int penWidth = 1;
    int brushType = 1;  // 0: no fill, else solid fill in fillColor
    std::uint32_t fillColor = 0xffffff;
    std::uint32_t textColor = 0x000000;
    std::string fontName;
    int fontSize = 9;  // points
    bool fontBold = false;
};

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    CanvasWidget(QWidget* parent, QSize size, std::uint32_t backColor);

    QImage image;
    CanvasState state;

    void Clear();

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace rt::detail
