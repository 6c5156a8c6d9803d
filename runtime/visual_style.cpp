#include "visual_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace rt {

int ApplyVisualStyle(int)
{
    static bool applied = false;
    if (!applied && QApplication::instance()) {
        // A change of style restyles every widget: none when Fusion is the style already.
        if (QApplication::style()->name() != "fusion")
            if (QStyle* style = QStyleFactory::create("Fusion")) QApplication::setStyle(style);
        applied = true;
    }
    return 0;
}

}  // namespace rt
