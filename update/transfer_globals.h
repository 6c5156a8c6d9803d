#pragma once
// The update's globals: the transfer settings, the transfer object, the
// download's total size and the folder of the download under way.

#include "folder_handle.h"
#include "transfer.h"

extern rt::TransferSettings* transferSettings;
extern rt::FileTransfer* transferObject;
// Total size of the download in bytes; 0 until the transfer reports it.
// Set on the user-interface thread from the transfer's notification.
extern double downloadTotal;
// The program's folder as the download under way opened and checked it; the
// download, the script and the interpreter all go through it. Not open while
// no download of this run is under way. Only the user-interface thread
// touches it.
extern rt::FolderHandle downloadFolder;

// Builds the settings record with its defaults and an empty transfer object.
void InitGlobals();
// Releases the record, then the transfer and its object; runs once at the end.
void FreeGlobals();
