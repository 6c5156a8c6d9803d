#include "update_hint.h"

#include "windows.h"

void OnUpdateHintPressed(std::int32_t, std::int32_t, std::int32_t)
{
    rt::LoadWindow("UpdateWindow", {}, true);
}
