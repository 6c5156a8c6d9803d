#include "visual_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace rt {

int ApplyVisualStyle(int)
{
    static bool applied = false;
    if (!applied && QApplication::instance()) {
        if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
        applied = true;
    }
    return 0;
}

}  // namespace rt
