#pragma once
// One transfer's state, shared by the thread that starts and releases it and
// the worker that runs it.

#include "folder_handle.h"
#include "new_file.h"
#include "transfer.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace rt::detail {

struct TransferJob {
    Text address;
    // The target and its partial file, by name in the target's folder.
    FolderHandle folder;
    Text targetName;
    Text partialName;
    NewFile file;
    long connectTimeoutMs = 0;
    long bufferSize = 0;
    TransferPolicy policy;
    TransferAcceptor accept;
    TransferNotifyRoutine notify = nullptr;

    std::atomic<std::int64_t> bytes{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> running{true};
    std::thread thread;

    // Worker-thread state.
    CURL* curl = nullptr;
    bool bodyBegun = false;
    long refusedStatus = 0;  // the answer was not 200, seen at its first body byte
    bool tooLarge = false;
    bool writeFailed = false;
    bool sizeAnnounced = false;

    // The worker holds the job too, so it may be the last owner (after a
    // release from inside a notification, or an object dropped unreleased).
    ~TransferJob()
    {
        if (!thread.joinable()) return;
        if (thread.get_id() == std::this_thread::get_id()) thread.detach();
        else thread.join();
    }
};

// Downloads the job's address into its target, on the worker thread, and
// reports the end through the job's notification routine.
void RunTransfer(TransferJob& job);

}  // namespace rt::detail
