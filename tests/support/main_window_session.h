#pragma once
// The real main window, loaded as the program does, for the tests that drive
// it headless.

#include "unit_def.h"

#include <QRect>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace testsupport {

struct CommandRun {
    std::string commandLine;
    bool wait;
};

// The real main window, loaded as the program does, with the start page
// recorded instead of opened, the clock counting its reads and the maker's web
// server at the given address; closed again on destruction.
class MainWindowSession {
public:
    explicit MainWindowSession(std::string webServer);
    ~MainWindowSession();

    rt::UnitRef window;
    std::vector<CommandRun> commands;
    int clockReads = 0;
};

// The update information on a loopback port where nothing listens.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    rt::UnitRef U(std::string_view name) const;
    QWidget* W(std::string_view name) const;
    QWidget* Window() const;
    int& clockReads() { return session->clockReads; }

    // Clock reads of one render of the current template, taken by rendering once.
    int ReadsPerRender();

    std::optional<MainWindowSession> session;
    rt::UnitRef window;
};

// The part of a unit that shows through its containers, in window coordinates.
QRect VisibleInWindow(QWidget* w, QWidget* window);

}  // namespace testsupport
