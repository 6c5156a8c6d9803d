/*
 * Holds one Services value behind a mutex, filled with the system's on first use. Installing
 * replaces it, and readers get copies.
 */
#include "services.h"

#include "files.h"

#include <mutex>

namespace rt {

namespace {

std::mutex servicesMutex;

Services& Installed()
{
    // Built on its first call, so a read before any install finds the system's services.
    static Services services = SystemServices();
    return services;
}

}  // namespace

Services SystemServices()
{
    return {&SystemClock(),
            &SystemMessageBoxes(),
            &SystemFileDialogs(),
            &SystemCommandRunner(),
            &SystemProcessEnd(),
            TransferPolicy{},
            PathInFolder(FolderOf(GetExecutablePath()), "vellumo-cmd")};
}

void InstallServices(const Services& services)
{
    std::lock_guard lock(servicesMutex);
    Installed() = services;
}

Services CurrentServices()
{
    std::lock_guard lock(servicesMutex);
    return Installed();
}

}  // namespace rt
