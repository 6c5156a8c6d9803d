#pragma once
// The update window: downloads the new version with a progress bar; a
// finished download ends in the update script.

#include "download_failure_message.h"
#include "unit_def.h"

#include <cstdint>
#include <string_view>

const rt::WindowDef& UpdateWindow();
// Makes UpdateWindow known by name, for the update hint's LoadWindow.
void RegisterUpdateWindow();

// Units of the update window.
namespace update_units {
inline constexpr std::string_view kWindow = "UpdateWindow";
inline constexpr std::string_view kTitleBar = "图片框1";
inline constexpr std::string_view kEmblem = "图片框3";
inline constexpr std::string_view kCaption = "透明标签1";
inline constexpr std::string_view kCloseButton = "图形按钮4";
inline constexpr std::string_view kProgressBar = "进度条1";
inline constexpr std::string_view kTimer = "时钟1";
}  // namespace update_units

// WindowCreated: fills transferSettings and starts the download into the
// program's folder, unless the folder or the program's name rules an update
// out (the user is told why). While a download of this run is still going,
// it only shows that one.
void OnUpdateWindowCreated();
// Clicked of the close button: closes the window; the download goes on.
void OnUpdateCloseClicked();
// TimerElapsed, every 1000 ms: moves the progress bar.
void OnUpdateTimer();

// The bar's position for bytes of total: the ratio scaled to the maximum,
// truncated, and held within 0..maximum. An infinite ratio (unknown or zero
// total) gives a full bar, a NaN ratio an empty one.
int ProgressPosition(double bytes, double total, int maximum);

// The transfer's notification routine, called on the transfer's thread. It
// hands everything to the user-interface thread and returns 0.
std::int32_t OnTransferNotify(std::int32_t event, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

// User-interface side of the notifications.
// Completion: "下载完成", then WriteUpdateScript, which returns only when it
// refused to replace the program; the user is then told why.
void OnDownloadFinished();
// Failure: tells the user why; nothing is written or run.
void OnDownloadFailed(std::int32_t error, std::int32_t detail);
