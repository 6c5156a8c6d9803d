#pragma once
// Where the update goes to and writes to: the maker's servers, the folder the
// download and the script go to, and the program's own name. Built at
// start-up from the built-in constants and the running program.

#include "maker_addresses.h"
#include "text.h"

#include <functional>

struct UpdatePlaces {
    maker::Servers servers;
    // The running program's own folder, so that the script's bare file names
    // name the program's own file whichever folder it was started from.
    rt::Text folder;
    // The running program's file name without its folder, asked anew each time.
    std::function<rt::Text()> programName;
};

// The constants of maker_addresses.h, the running program's folder and name.
UpdatePlaces BuiltInUpdatePlaces();

void SetUpdatePlaces(UpdatePlaces places);

// A copy, so that a thread may hold it while the places change.
UpdatePlaces CurrentUpdatePlaces();
