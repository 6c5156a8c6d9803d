#pragma once
// The window names of the companion forms that layouts open.

#include <string_view>

namespace form_names {
inline constexpr std::string_view kGameCardForm = "GameCardForm";
inline constexpr std::string_view kMarriageForm = "MarriageForm";
inline constexpr std::string_view kDivorceForm = "DivorceForm";
}  // namespace form_names
