#pragma once
// The update's globals: the transfer settings, the transfer object and the
// download's total size.

#include "transfer.h"

extern rt::TransferSettings* transferSettings;
extern rt::FileTransfer* transferObject;
// Total size of the download in bytes; 0 until the transfer reports it.
// Set on the user-interface thread from the transfer's notification.
extern double downloadTotal;

// Builds the settings record with its defaults and an empty transfer object.
void InitGlobals();
// Releases the record, then the transfer and its object; runs once at the end.
void FreeGlobals();
