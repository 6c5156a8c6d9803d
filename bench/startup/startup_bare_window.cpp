// A bare Qt window of the main window's size, shown: the start-up baseline.

#include "report_first_paint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(526, 566);
    FirstPaintReporter reporter([&window](QObject* o) { return o == &window; });
    window.installEventFilter(&reporter);
    window.show();
    return QApplication::exec();
}
