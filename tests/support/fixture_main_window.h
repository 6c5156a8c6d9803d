#pragma once
// A small stand-in for the main window with the units the certificate code
// uses, for tests that don't need the whole window.

#include "unit_def.h"

#include <functional>

namespace fixture {

// Loads the stand-in main window, makes the hidden canvas as the program
// does, and closes both again on destruction.
class MainWindowFixture {
public:
    MainWindowFixture();
    ~MainWindowFixture();

    rt::UnitRef Unit(std::string_view name) const;
    rt::UnitRef window;
};

}  // namespace fixture
