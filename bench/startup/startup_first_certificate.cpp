// The program's own entry, up to the first paint of the visible certificate
// canvas. The start page and the update information stay on this machine.

#include "local_start.h"
#include "report_first_paint.h"

#include "canvas_widget.h"
#include "program.h"
#include "program_entry.h"

#include <QApplication>
#include <QWidget>

namespace {

void WatchedEntry()
{
    static FirstPaintReporter reporter([](QObject* o) {
        auto* canvas = qobject_cast<rt::detail::CanvasWidget*>(o);
        return canvas && canvas->isVisible();
    });
    qApp->installEventFilter(&reporter);
    ProgramEntry();
}

}  // namespace

int main(int argc, char** argv)
{
    KeepStartOnThisMachine();
    return rt::StartProgram(argc, argv, &WatchedEntry);
}
