#include "update_hint_check.h"

#include "http_fetch.h"
#include "main_window.h"
#include "maker_addresses.h"
#include "program.h"
#include "unit_properties.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// One read at a time; joined before the next starts and when the program's
// statics end, so no read outlives the process's orderly end.
struct UpdateCheckWorker {
    std::mutex mutex;
    std::thread thread;

    void Join()
    {
        std::lock_guard lock(mutex);
        if (thread.joinable()) thread.join();
    }
    ~UpdateCheckWorker() { Join(); }
};

UpdateCheckWorker& Worker()
{
    static UpdateCheckWorker worker;
    return worker;
}

void ShowUpdateHint() { rt::SetCaption(MainWindowUnit(main_units::kUpdateHintLabel), kUpdateHintText); }

}  // namespace

rt::Text UpdateInfoText(rt::ByteView bytes, bool cut)
{
    // GBK has no U+FFFD: where it appears, the bytes were no GBK text.
    constexpr std::string_view kNoGbk = "\xEF\xBF\xBD";
    if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) return {};
    std::optional<rt::Text> text = rt::FromGbk(bytes);
    if (!text) return {};
    if (cut && text->ends_with(kNoGbk)) text->resize(text->size() - kNoGbk.size());
    if (text->find(kNoGbk) != rt::Text::npos) return {};
    return std::move(*text);
}

bool UpdateHintApplies(std::string_view updateInfo)
{
    const rt::TextArray parts = rt::SplitText(updateInfo, "|");
    return parts.size() >= 2 && parts.front() != kProgramVersion;
}

void CheckUpdateHint()
{
    UpdateCheckWorker& worker = Worker();
    worker.Join();
    const rt::Text address = maker::UpdateInfoAddress();
    std::lock_guard lock(worker.mutex);
    worker.thread = std::thread([address] {
        const auto bytes = rt::FetchUrl(address, static_cast<int>(kUpdateInfoTimeout.count()), kUpdateInfoMaxBytes);
        if (!bytes) return;
        const bool cut = bytes->size() == kUpdateInfoMaxBytes;  // a text of just that size may have been cut
        if (UpdateHintApplies(UpdateInfoText(*bytes, cut))) rt::PostToUserInterface(&ShowUpdateHint);
    });
}

void WaitForUpdateHintCheck() { Worker().Join(); }
