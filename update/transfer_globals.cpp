#include "transfer_globals.h"

std::unique_ptr<rt::TransferSettings> transferSettings;
std::unique_ptr<rt::FileTransfer> transferObject;
std::atomic<double> downloadTotal{0.0};

void InitGlobals()
{
    transferSettings = std::make_unique<rt::TransferSettings>();
    transferObject = std::make_unique<rt::FileTransfer>();
}

void FreeGlobals()
{
    transferSettings.reset();
    if (transferObject) {
        rt::ReleaseTransfer(*transferObject);
        transferObject.reset();
    }
}
