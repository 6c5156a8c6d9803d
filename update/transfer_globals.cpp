/*
 * Defines the update's shared globals. InitGlobals must run before they are used; FreeGlobals
 * releases the transfer through rt::ReleaseTransfer before deleting its object.
 */
#include "transfer_globals.h"

rt::TransferSettings* transferSettings = nullptr;
rt::FileTransfer* transferObject = nullptr;
double downloadTotal = 0.0;
rt::FolderHandle downloadFolder;

void InitGlobals()
{
    transferSettings = new rt::TransferSettings();
    transferObject = new rt::FileTransfer();
}

void FreeGlobals()
{
    delete transferSettings;
    transferSettings = nullptr;
    // The guard makes FreeGlobals harmless before InitGlobals or when called twice.
    if (transferObject) {
        rt::ReleaseTransfer(*transferObject);
        delete transferObject;
        transferObject = nullptr;
    }
}
