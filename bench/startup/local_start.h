#pragma once
// The program's services as it starts with them, but with the start page and
// the update information kept on this machine: no command line runs, and the
// servers are a loopback port nobody listens on.

#include "services.h"
#include "update_places.h"

#include <string_view>

class NoCommands final : public rt::CommandRunner {
public:
    int Run(std::string_view, bool, const rt::FolderHandle*) override { return 0; }
};

inline void KeepStartOnThisMachine()
{
    static NoCommands noCommands;
    rt::Services services = rt::SystemServices();
    services.commandRunner = &noCommands;
    rt::InstallServices(services);
    UpdatePlaces places = BuiltInUpdatePlaces();
    places.servers = {"http://127.0.0.1:9", "http://127.0.0.1:9", "http://127.0.0.1:9"};
    SetUpdatePlaces(places);
}
