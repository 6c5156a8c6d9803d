/*
 * Keeps one process-wide UpdatePlaces, built on first use from BuiltInUpdatePlaces.
 * SetUpdatePlaces replaces it and CurrentUpdatePlaces returns a copy of it, both under one mutex.
 */
#include "update_places.h"

#include "files.h"

#include <mutex>

namespace {

std::mutex placesMutex;

UpdatePlaces& Places()
{
    // Every call to Places happens under placesMutex, so the first built-in value is never built
    // alongside a replacement.
    static UpdatePlaces places = BuiltInUpdatePlaces();
    return places;
}

}  // namespace

UpdatePlaces BuiltInUpdatePlaces()
{
    // Stores the function itself, not its result, so every call to programName asks for the name
    // anew.
    return {{rt::Text(maker::kWebServer), rt::Text(maker::kDownloadServer), rt::Text(maker::kForum)},
            rt::FolderOf(rt::GetExecutablePath()),
            &rt::GetExecutableName};
}

void SetUpdatePlaces(UpdatePlaces places)
{
    std::lock_guard lock(placesMutex);
    Places() = std::move(places);
}

UpdatePlaces CurrentUpdatePlaces()
{
    std::lock_guard lock(placesMutex);
    return Places();
}
