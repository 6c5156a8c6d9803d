#pragma once
// File transfers over HTTPS in the background: a settings record with the
// defaults the update relies on, a transfer object, and the notifications.

#include "folder_handle.h"
#include "text.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace rt {

// The routine a transfer calls with five 32-bit integers, the event first, on
// the transfer's own thread. Its result is ignored.
using TransferNotifyRoutine = std::int32_t (*)(std::int32_t event, std::int32_t a, std::int32_t b, std::int32_t c,
                                               std::int32_t d);

// Events, with what the integers after the event hold (a is always 0):
//   TransferSizeKnown  b = total size in bytes (capped at INT32_MAX), as soon
//                        as the body of an announced size begins; for a body
//                        of unannounced size, once its end has been seen.
//   TransferFinished   b = bytes written; the file is complete and in place.
//   TransferFailed     b = a TransferError, c = the HTTP status for
//                        HttpStatus, else libcurl's result code (or 0).
// A transfer ends in exactly one of TransferFinished and TransferFailed,
// unless it is released first: a released transfer reports nothing more.
enum TransferEvent : std::int32_t {
    TransferSizeKnown = 3,
    TransferFinished = 4,
    TransferFailed = 5,
};

enum TransferError : std::int32_t {
    TransferConnectFailed = 1,  // no connection (refused, no such host)
    TransferHttpStatus = 2,     // the answer was not 200, the whole file
    TransferIncomplete = 3,     // not the announced bytes, two lengths, or the end could not be verified
    TransferTimedOut = 4,       // no connection in time, too slow for too long, or past the deadline
    TransferLocalFile = 5,      // the file could not be written or moved into place
    TransferInsecure = 6,       // TLS failed, or the certificate was not accepted
    TransferOtherError = 7,
    TransferTooLarge = 8,      // the body outgrew the ceiling
    TransferNotAccepted = 9,   // complete, but the acceptance check refused it
    TransferStreamError = 10,  // the HTTP/2 stream failed (libcurl's 92) or the connection broke its framing
};

// Members in the order of the original record. The transfer reads the
// address, the local path, timeoutA (ms), sizeA (receive buffer) and the
// notification routine; the rest are kept as settings. The user name and
// password are never sent.
struct TransferSettings {
    std::int32_t optionA = 1;
    Text sourceAddress;
    Text localPath;
    Text userName = "anonymous";
    Text password = "guest@example.org";
    std::int32_t optionB = 1;
    std::int32_t optionC = 0;
    std::int32_t timeoutA = 20000;  // connecting
    std::int32_t timeoutB = 20000;
    std::int32_t timeoutC = 20000;
    std::int32_t optionD = 1000;
    std::int32_t sizeA = 20480;
    std::int32_t sizeB = 1024;
    std::int32_t optionE = 0;
    TransferNotifyRoutine notifyRoutine = nullptr;
    Text textOptionA;
    std::int32_t optionF = 1;
    Text extensionList = ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm";
    std::optional<Text> textOptionB;
    std::optional<Text> textOptionC;
};

// What bounds every transfer, far beyond what a real download meets: it
// fails when it stays below the speed floor for the whole window, runs past
// the deadline, or its body grows past the ceiling.
struct TransferLimits {
    std::int32_t speedFloorBytesPerSecond = 1024;
    std::chrono::seconds slowWindow{60};
    std::chrono::milliseconds deadline{std::chrono::hours(1)};
    std::int64_t maxBytes = std::int64_t{256} << 20;
};

// What every transfer and fetch goes by, one of the installed services; read
// when one starts.
struct TransferPolicy {
    TransferLimits limits;
    // A certificate authority (a PEM file) trusted besides the system's.
    std::optional<Text> trustedCaFile;
};

// Asked, on the transfer's thread, whether a complete download may take the
// place of the local path; it gets the downloaded file under its own name in
// the target's open folder.
using TransferAcceptor = std::function<bool(const FileInFolder& downloadedFile)>;

namespace detail {
struct TransferJob;
}

// One transfer at a time; the handle is null until StartTransfer.
struct FileTransfer {
    std::shared_ptr<detail::TransferJob> handle;
};

// True for addresses a transfer may fetch: https anywhere (certificates
// verified), plain http only from this machine's loopback addresses.
bool IsPermittedTransferAddress(std::string_view address);

// Starts downloading settings.sourceAddress into settings.localPath on a
// thread of its own. Only a 200 answer counts, and only a body whose end is
// known. The bytes go to a new file beside localPath, named localPath
// ".part-" and eight hex digits, which replaces localPath only when the
// transfer is complete and the acceptor (if any) agrees; on failure it is
// removed. Such files that ended runs left behind are removed first. False,
// with no notification, when the address is not permitted, the local path is
// empty, or this object still has a transfer running.
// The target's folder is opened once, as the transfer starts; every later
// step goes through it.
bool StartTransfer(FileTransfer& transfer, const TransferSettings& settings, TransferAcceptor accept = {});
// The same into the open folder, which stands for settings.localPath's: the
// download takes the local path's file name there, wherever the path leads.
bool StartTransferInto(FileTransfer& transfer, const TransferSettings& settings, const FolderHandle& folder,
                       TransferAcceptor accept = {});

// Body bytes received so far by the object's current or last transfer.
std::int64_t BytesTransferred(const FileTransfer& transfer);

// Stops a running transfer (its partial file is removed) and waits for its
// thread, about a second at most, then nulls the handle. Safe on a null
// handle and when called twice; called from the notification routine itself,
// it does not wait.
void ReleaseTransfer(FileTransfer& transfer);

}  // namespace rt
