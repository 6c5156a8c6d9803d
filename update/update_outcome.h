#pragma once
// What a program put back after a failed update tells the user.

// When this run is the old program that the update script put back because
// the new one did not start, tells the user so.
void TellIfTheUpdateFailed();

// The message for that.
inline constexpr const char* kUpdateFailedMessage =
    "更新失败：新版本没能启动，已经换回原来的程序。\r\n程序没有被更改，可以稍后再试。";
