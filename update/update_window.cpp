/*
 * The update window's handlers. On creation the program's folder and name are checked, then a
 * download starts into that opened folder; the transfer's thread reports through OnTransferNotify,
 * which posts every event to the user-interface thread. Each second the timer sets the bar from
 * the bytes transferred against downloadTotal. On completion the folder held since the start in
 * downloadFolder is taken and handed to WriteUpdateScript; on failure it is dropped. downloadTotal
 * and downloadFolder are shared by these calls and are set only on the user-interface thread.
 */
#include "update_window.h"

#include "dialogs.h"
#include "download_failure_message.h"
#include "float_env.h"
#include "maker_addresses.h"
#include "program.h"
#include "program_file.h"
#include "transfer_globals.h"
#include "unit_properties.h"
#include "update_script.h"
#include "window_loading.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using rt::Event;
using rt::UnitKind;
using namespace update_units;

constexpr int kBarMaximum = 100;
constexpr std::string_view kDownloading = "正在下载新版本……";
constexpr std::string_view kFailed = "下载失败";
constexpr std::string_view kRefused = "无法更新";

void SetCaptionIfOpen(std::string_view text)
{
    // The window can be closed while the download goes on, so the caption is looked up each time
    // and skipped when it is gone.
    if (const rt::UnitRef caption = rt::FindUnit(kWindow, kCaption)) rt::SetCaption(caption, text);
}

void TellRefusal(UpdateRefusal refusal)
{
    SetCaptionIfOpen(kRefused);
    rt::ShowMessageBox(RefusalMessage(refusal), 0x10, "提示");
}

// The folder the finished download went to: the one held since its start
// while it still stands for the update folder, else the folder opened now.
rt::FolderHandle TakeDownloadFolder()
{
    // std::exchange leaves downloadFolder empty, so a later OnUpdateWindowCreated no longer sees a
    // running download and may start a new one.
    rt::FolderHandle held = std::exchange(downloadFolder, rt::FolderHandle());
    // The held handle is reused only while its path still equals UpdateFolder(); otherwise the
    // folder is opened again.
    if (held && held.path() == UpdateFolder()) return held;
    return OpenUpdateFolder();
}

}  // namespace

const rt::WindowDef& UpdateWindow()
{
    // clang-format off
    static const rt::WindowDef def{kWindow, {
        {.name = kWindow, .kind = UnitKind::Window, .left = 150, .top = 200, .width = 341, .height = 57,
         .text = "更新", .looks = {.backColor = 0xf0f0f0, .noBorder = true},
         .events = {{Event::WindowCreated, &OnUpdateWindowCreated}}},
        {.name = kCloseButton, .kind = UnitKind::GraphicButton, .parent = kTitleBar, .left = 296, .top = 0, .width = 42, .height = 17,
         .looks = {.picture = "window/close.bmp", .hoverPicture = "window/close_over.bmp"},
         .events = {{Event::Clicked, &OnUpdateCloseClicked}}},
        {.name = kEmblem, .kind = UnitKind::PictureBox, .parent = kTitleBar, .left = 4, .top = 3, .width = 20, .height = 20,
         .looks = {.noBorder = true, .picture = "window/update_emblem.bmp"}},
        {.name = kCaption, .kind = UnitKind::TransparentLabel, .parent = kTitleBar, .left = 30, .top = 6, .width = 250, .height = 16,
         .text = kDownloading, .looks = {.textColor = 0xffffff}},
        {.name = kTitleBar, .kind = UnitKind::PictureBox, .parent = kWindow, .left = 0, .top = 0, .width = 341, .height = 27,
         .looks = {.noBorder = true, .dragsWindow = true, .picture = "window/title_bar.bmp"}},
        {.name = kProgressBar, .kind = UnitKind::ProgressBar, .parent = kWindow, .left = 8, .top = 34, .width = 325, .height = 16,
         .maximum = kBarMaximum},
        {.name = kTimer, .kind = UnitKind::Timer, .parent = kWindow,
         .events = {{Event::TimerElapsed, &OnUpdateTimer}}, .interval = 1000},
    }};
    // clang-format on
    return def;
}

void RegisterUpdateWindow() { rt::RegisterWindowDefinition(UpdateWindow()); }

void OnUpdateWindowCreated()
{
    // Without the transfer globals there is nothing to start or show.
    if (!transferSettings || !transferObject) return;
    // A download of this run is still going: the window only shows it, and the timer reads that
    // same transfer.
    if (downloadFolder && transferObject->handle) return;
    rt::FolderHandle folder = OpenUpdateFolder();
    if (!folder || !rt::FolderTakesNewFiles(folder)) {
        SetCaptionIfOpen(kFailed);
        rt::ShowMessageBox("无法更新：程序所在的文件夹不能写入，新版本无法保存到那里。\r\n"
                           "请把程序放到可以写入的文件夹后再试。",
                           0x10, "提示");
        return;
    }
    // Checked before anything is downloaded, so a refused update leaves no download behind.
    if (const auto refusal = RefusalBeforeDownload(folder); refusal != UpdateRefusal::None) return TellRefusal(refusal);
    transferSettings->sourceAddress = maker::UpdateDownloadAddress();
    transferSettings->localPath = InUpdateFolder(kDownloadFileName);
    transferSettings->notifyRoutine = &OnTransferNotify;
    // Until the size is reported the total stays 0, and ProgressPosition handles that ratio.
    downloadTotal = 0.0;
    // An earlier download has reported its end; its thread may still be
    // finishing, and a new start would be refused until it has.
    rt::ReleaseTransfer(*transferObject);
    // Only a program that can run in this one's stead is let into place.
    const auto isProgram = [](const rt::FileInFolder& file) {
        return rt::IsProgramLike(file.folder, file.name, rt::kRunningProgram);
    };
    if (rt::StartTransferInto(*transferObject, *transferSettings, folder, isProgram)) {
        // Kept so that the completion writes and runs the script in the folder the download went
        // to, not a folder opened later.
        downloadFolder = std::move(folder);
        return;
    }
    SetCaptionIfOpen(kFailed);
    rt::ShowMessageBox("下载失败：无法开始下载新版本。", 0x10, "提示");
}

void OnUpdateCloseClicked() { rt::CloseWindow(rt::FindWindow(kWindow)); }

int ProgressPosition(double bytes, double total, int maximum)
{
    // For example, 512 bytes of 2048 with maximum 100 give 0.25 × 100 = 25; 3000 of 2048 give 146,
    // held to 100.
    return std::clamp(rt::TruncateToInt(bytes / total * maximum), 0, maximum);
}

void OnUpdateTimer()
{
    const rt::UnitRef bar = rt::FindUnit(kWindow, kProgressBar);
    if (!bar || !transferObject) return;
    const auto bytes = static_cast<double>(rt::BytesTransferred(*transferObject));
    rt::SetPosition(bar, ProgressPosition(bytes, downloadTotal, rt::GetMaximum(bar)));
}

std::int32_t OnTransferNotify(std::int32_t event, std::int32_t, std::int32_t b, std::int32_t c, std::int32_t)
{
    switch (event) {
    case rt::TransferSizeKnown:
        // b carries the size; it is captured by value here and assigned on the user-interface
        // thread.
        rt::PostToUserInterface([total = static_cast<double>(b)] { downloadTotal = total; });
        break;
    case rt::TransferFinished:
        rt::PostToUserInterface(&OnDownloadFinished);
        break;
    case rt::TransferFailed:
        // b and c reach FailureMessage as error and detail.
        rt::PostToUserInterface([b, c] { OnDownloadFailed(b, c); });
        break;
    // Other events are ignored; 0 is returned for every event.
    default:
        break;
    }
    return 0;
}

void OnDownloadFinished()
{
    const rt::FolderHandle folder = TakeDownloadFolder();
    rt::ShowMessageBox("下载完成", 0x40, "提示");
    // Whatever WriteUpdateScript returns sets the caption to kRefused and shows RefusalMessage for
    // it.
    TellRefusal(WriteUpdateScript(folder));
}

void OnDownloadFailed(std::int32_t error, std::int32_t detail)
{
    // Dropping the held folder lets the next window start a fresh download.
    downloadFolder = rt::FolderHandle();
    SetCaptionIfOpen(kFailed);
    rt::ShowMessageBox(FailureMessage(error, detail), 0x10, "提示");
}
