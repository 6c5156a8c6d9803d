#pragma once
// Reads the maker's update information off the user-interface thread and
// shows the update hint when it names another version.

#include "text.h"

#include <chrono>
#include <cstddef>
#include <string_view>

inline constexpr std::string_view kProgramVersion = "1.0.1";
inline constexpr std::string_view kUpdateHintText = "本软件已经有最新版本，欲更新请点击本提示！";

inline constexpr std::chrono::milliseconds kUpdateInfoTimeout{4000};
// Only the first part counts; of a longer text this much is read.
inline constexpr std::size_t kUpdateInfoMaxBytes = 4096;

// Starts reading the update information; returns at once. The hint caption is
// set later, on the user-interface thread.
void CheckUpdateHint();

// True when the update information has at least two "|"-separated parts and
// the first is not byte for byte the program's version.
bool UpdateHintApplies(std::string_view updateInfo);

// The update information as text; the empty text for bytes that aren't GBK
// text, or when no GBK converter is at hand. Bytes cut off a longer text may
// end inside a character, which is left out.
rt::Text UpdateInfoText(rt::ByteView bytes, bool cut);

// Waits until a started read has finished and handed its result on.
void WaitForUpdateHintCheck();
