#pragma once
// The unit table that the marriage and divorce forms share: names and ages of
// the man and the woman, their photo paths with browse buttons, confirm and clear.

#include "unit_def.h"

#include <string_view>

struct PartnerFormHandlers {
    rt::Handler created;
    rt::Handler place;
    rt::Handler confirm;
    rt::Handler clear;
    rt::Handler manPhoto;    // 按钮3
    rt::Handler womanPhoto;  // 按钮4
};

rt::WindowDef PartnerFormDefinition(std::string_view name, std::string_view title, const PartnerFormHandlers& on);
