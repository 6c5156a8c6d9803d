/*
 * Builds each address from the current servers plus a fixed path, fetched anew on every call, so a
 * SetUpdatePlaces shows at once.
 */
#include "maker_addresses.h"

#include "update_places.h"

namespace maker {

Servers CurrentServers() { return CurrentUpdatePlaces().servers; }

rt::Text UpdateInfoAddress() { return CurrentServers().webServer + "/quorrin/zhengjian.txt"; }

rt::Text UpdateDownloadAddress() { return CurrentServers().downloadServer + "/quorrin/Vellumo.exe"; }

rt::Text ForumPageAddress() { return CurrentServers().forum + "/tc3.htm"; }

}  // namespace maker
