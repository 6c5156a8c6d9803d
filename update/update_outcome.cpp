#include "update_outcome.h"

#include "dialogs.h"
#include "start_report.h"

void TellIfTheUpdateFailed()
{
    // Shows the message only when the start report says the update failed.
    if (rt::StartedAfterFailedUpdate()) rt::ShowMessageBox(kUpdateFailedMessage, 0x10, "提示");
}
