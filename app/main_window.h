#pragma once
// The main window as data: the window and its 29 units in stacking order.

#include "main_window_units.h"
#include "unit_def.h"

#include <string_view>

namespace main_units {
inline constexpr std::string_view kFrameBox = "外形框2";
inline constexpr std::string_view kInputPanel = "外形框1";
inline constexpr std::string_view kTitleBar = "图片框2";
inline constexpr std::string_view kTitleLabel = "透明标签4";
inline constexpr std::string_view kUpdateHintLabel = "透明标签5";
inline constexpr std::string_view kMinimiseButton = "图形按钮1";
inline constexpr std::string_view kMaximiseButton = "图形按钮2";
inline constexpr std::string_view kCloseButton = "图形按钮3";
inline constexpr std::string_view kBrowseButton = "按钮1";
inline constexpr std::string_view kMakeButton = "按钮2";
}  // namespace main_units

const rt::WindowDef& MainWindow();
