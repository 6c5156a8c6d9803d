#pragma once
// The maker's servers: the web server with the update information, the
// download server with new versions, and the forum.

#include "text.h"

#include <string_view>

namespace maker {

inline constexpr std::string_view kWebServer = "https://www.vellumo.test";
inline constexpr std::string_view kDownloadServer = "https://dl.vellumo.test";
inline constexpr std::string_view kForum = "https://vellumo.test";
// What the main window's forum link shows and opens.
inline constexpr std::string_view kForumHomeAddress = "https://vellumo.test/";

struct Servers {
    rt::Text webServer;
    rt::Text downloadServer;
    rt::Text forum;
};

// The servers in use: those of the update's places.
Servers CurrentServers();

// "zhengjian.txt" under "/quorrin/" on the web server.
rt::Text UpdateInfoAddress();
// The new executable "Vellumo.exe" under "/quorrin/" on the download server.
rt::Text UpdateDownloadAddress();
// The forum page that opens at every start.
rt::Text ForumPageAddress();

}  // namespace maker
