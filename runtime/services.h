#pragma once
// What the program asks of the world around it, each behind an interface so
// that another may stand in for it: the clock, the message box, the file
// dialog, command lines and the end of the process; with them what bounds a
// transfer and the interpreter that runs scripts. The program installs the
// system's at start-up; until then they are in place too.

#include "clock.h"
#include "dialog_requests.h"
#include "folder_handle.h"
#include "text.h"
#include "transfer.h"

#include <optional>
#include <string_view>

namespace rt {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() = 0;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally; what was pressed.
    virtual int Show(const MessageBoxRequest& request) = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The name the person chose, or nothing for a cancel.
    virtual std::optional<Text> Ask(const FileDialogRequest& request) = 0;
};

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // See RunCommandLine; scriptFolder may be null.
    virtual int Run(std::string_view commandLine, bool wait, const FolderHandle* scriptFolder) = 0;
};

class ProcessEnd {
public:
    virtual ~ProcessEnd() = default;
    // Ends the process with the code; one that returns is followed by the
    // system's end all the same.
    virtual void End(int code) = 0;
};

struct Services {
    Clock* clock = nullptr;
    MessageBoxes* messageBoxes = nullptr;
    FileDialogs* fileDialogs = nullptr;
    CommandRunner* commandRunner = nullptr;
    ProcessEnd* processEnd = nullptr;
    TransferPolicy transfers;
    Text scriptInterpreter;  // the program that runs ".bat" scripts
};

// The system's: the local time, Qt's dialogs, commands run for real, the
// process ended for real, the default transfer bounds with the system's
// certificate authorities, and vellumo-cmd beside the program.
Services SystemServices();

void InstallServices(const Services& services);

// A copy, so that a thread may hold it while the services change.
Services CurrentServices();

// The system's services one by one.
Clock& SystemClock();
MessageBoxes& SystemMessageBoxes();
FileDialogs& SystemFileDialogs();
CommandRunner& SystemCommandRunner();
ProcessEnd& SystemProcessEnd();

}  // namespace rt
