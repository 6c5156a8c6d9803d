#pragma once
// The update's globals: the transfer settings, the transfer object and the
// download's total size.

#include "transfer.h"

#include <atomic>
#include <memory>

// Null until InitGlobals, released by FreeGlobals.
extern std::unique_ptr<rt::TransferSettings> transferSettings;
extern std::unique_ptr<rt::FileTransfer> transferObject;
// Bytes of the whole download; 0 until the transfer reports the size. Written
// on the transfer's thread, read on the user-interface thread.
extern std::atomic<double> downloadTotal;

// A settings record with its defaults and a transfer object with no transfer.
void InitGlobals();
// The finaliser: releases the settings, then stops any transfer and releases
// the transfer object.
void FreeGlobals();
