#pragma once
// The update's globals: the transfer settings, the transfer object, the
// download's total size and whether a download is under way.

#include "transfer.h"

extern rt::TransferSettings* transferSettings;
extern rt::FileTransfer* transferObject;
// Total size of the download in bytes; 0 until the transfer reports it.
// Set on the user-interface thread from the transfer's notification.
extern double downloadTotal;
// A download of this run has started and not yet reported its end. Only the
// user-interface thread touches it.
extern bool downloadRunning;

// Builds the settings record with its defaults and an empty transfer object.
void InitGlobals();
// Releases the record, then the transfer and its object; runs once at the end.
void FreeGlobals();
