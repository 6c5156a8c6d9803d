#include "process_state.h"

#include "built_in_pictures.h"
#include "canvas_globals.h"
#include "picture_lookup.h"
#include "pictures.h"
#include "program.h"
#include "service_doubles.h"
#include "transfer_globals.h"
#include "update_hint_check.h"

#include <QApplication>
#include <QWidget>

namespace testsupport {

void ResetProcessState()
{
    // A check still reading would hand its hint to the next test's window.
    WaitForUpdateHintCheck();
    // Stops a running download, so that nothing more is queued.
    FreeGlobals();
    downloadTotal = 0.0;
    downloadFolder = rt::FolderHandle();
    // Work queued for the user-interface thread (a finished download, a hint)
    // belongs to the test that ended; run later, it would meet another's answers.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);

    // The runtime's windows delete themselves on close; their dialogs and
    // pop-ups go with them.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget() && window->testAttribute(Qt::WA_DeleteOnClose)) window->close();
    // Else they wait for the next event loop, which may be the next test's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    offscreenCanvas = {};
    rt::UnloadPicture(currentPicture);
    currentPicture = 0;

    rt::SetPictureLookup(&BuiltInPicture);
    testsupport::ResetServiceDoubles();
    rt::RegisterFinaliser(nullptr);
}

}  // namespace testsupport
