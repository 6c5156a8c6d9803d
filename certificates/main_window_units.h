#pragma once
// The main-window units that the certificate code reads and writes.

#include "unit_def.h"

#include <string_view>

namespace main_units {
inline constexpr std::string_view kWindow = "MainWindow";
inline constexpr std::string_view kCategoryList = "组合框3";
inline constexpr std::string_view kTemplateList = "组合框2";
inline constexpr std::string_view kSexList = "组合框1";
inline constexpr std::string_view kPhotoPathBox = "编辑框1";
inline constexpr std::string_view kNameBox = "编辑框2";
inline constexpr std::string_view kAgeBox = "编辑框3";
inline constexpr std::string_view kFileDialog = "通用对话框1";
inline constexpr std::string_view kCanvas = "画板1";
}  // namespace main_units

// The named unit of the open main window.
rt::UnitRef MainWindowUnit(std::string_view unitName);

// Disabled state of the photo-path, name and age boxes, written in that order.
void SetInputBoxesDisabled(bool disabled);
