#include "maker_addresses.h"

#include <mutex>

namespace maker {

namespace {

std::mutex serversMutex;
std::optional<Servers> replaced;

}  // namespace

Servers CurrentServers()
{
    std::lock_guard lock(serversMutex);
    if (replaced) return *replaced;
    return {rt::Text(kWebServer), rt::Text(kDownloadServer), rt::Text(kForum)};
}

void SetServersForTesting(std::optional<Servers> servers)
{
    std::lock_guard lock(serversMutex);
    replaced = std::move(servers);
}

rt::Text UpdateInfoAddress() { return CurrentServers().webServer + "/quorrin/zhengjian.txt"; }

rt::Text UpdateDownloadAddress() { return CurrentServers().downloadServer + "/quorrin/Vellumo.exe"; }

rt::Text ForumPageAddress() { return CurrentServers().forum + "/tc3.htm"; }

}  // namespace maker
