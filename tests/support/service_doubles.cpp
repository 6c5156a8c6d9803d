#include "service_doubles.h"

#include <mutex>
#include <utility>

namespace testsupport {

namespace {

// The answer a test gave, read on whichever thread asks.
template <typename Function>
class Answer {
public:
    void Set(Function function)
    {
        std::lock_guard lock(mutex_);
        function_ = std::move(function);
    }
    // Returns a copy taken under the lock, so the caller runs it without holding the mutex and a
    // concurrent Set cannot swap it mid-call.
    Function Get() const
    {
        std::lock_guard lock(mutex_);
        return function_;
    }

private:
    // Mutable so that the const Get can lock it.
    mutable std::mutex mutex_;
    Function function_;
};

class ClockDouble final : public rt::Clock {
public:
    Answer<std::function<rt::DateTime()>> answer;
    rt::DateTime Now() override
    {
        const auto clock = answer.Get();
        // An empty answer falls back to the system clock on every read.
        return clock ? clock() : rt::SystemClock().Now();
    }
};

class FileDialogsDouble final : public rt::FileDialogs {
public:
    Answer<std::function<std::optional<rt::Text>(const rt::FileDialogRequest&)>> answer;
    std::optional<rt::Text> Ask(const rt::FileDialogRequest& request) override
    {
        const auto chosen = answer.Get();
        return chosen ? chosen(request) : rt::SystemFileDialogs().Ask(request);
    }
};

class MessageBoxesDouble final : public rt::MessageBoxes {
public:
    Answer<std::function<int(const rt::MessageBoxRequest&)>> answer;
    int Show(const rt::MessageBoxRequest& request) override
    {
        const auto pressed = answer.Get();
        return pressed ? pressed(request) : rt::SystemMessageBoxes().Show(request);
    }
};

class CommandRunnerDouble final : public rt::CommandRunner {
public:
    Answer<std::function<int(std::string_view, bool)>> answer;
    Answer<std::function<void(std::string_view)>> before;
    int Run(std::string_view commandLine, bool wait, const rt::FolderHandle* scriptFolder) override
    {
        // The hook runs before either runner and receives only the command line.
        if (const auto hook = before.Get()) hook(commandLine);
        const auto runner = answer.Get();
        // Only the system runner receives the script folder; the test's runner gets the command
        // line and the wait flag.
        return runner ? runner(commandLine, wait) : rt::SystemCommandRunner().Run(commandLine, wait, scriptFolder);
    }
};

class ProcessEndDouble final : public rt::ProcessEnd {
public:
    Answer<std::function<void(int)>> answer;
    void End(int code) override
    {
        if (const auto end = answer.Get()) end(code);
        // The system end runs after the test's callback returns, whether or not a callback is set.
        rt::SystemProcessEnd().End(code);
    }
};

// Doubles hands out the addresses of these single process-wide instances, so they must outlive
// every installed Services.
ClockDouble clockDouble;
FileDialogsDouble fileDialogsDouble;
MessageBoxesDouble messageBoxesDouble;
CommandRunnerDouble commandRunnerDouble;
ProcessEndDouble processEndDouble;

rt::Services Doubles()
{
    // Starting from the system services leaves transfers and the script interpreter at their
    // system values.
    rt::Services services = rt::SystemServices();
    services.clock = &clockDouble;
    services.fileDialogs = &fileDialogsDouble;
    services.messageBoxes = &messageBoxesDouble;
    services.commandRunner = &commandRunnerDouble;
    services.processEnd = &processEndDouble;
    return services;
}

template <typename Change>
void ChangeServices(Change change)
{
    // Reads the current services, changes them and installs them again, so earlier changes to
    // other fields survive.
    rt::Services services = rt::CurrentServices();
    change(services);
    rt::InstallServices(services);
}

template <typename Change>
void ChangePlaces(Change change)
{
    // The same read, change and set applies to the update places.
    UpdatePlaces places = CurrentUpdatePlaces();
    change(places);
    SetUpdatePlaces(std::move(places));
}

}  // namespace

void InstallServiceDoubles()
{
    rt::InstallServices(Doubles());
    SetUpdatePlaces(BuiltInUpdatePlaces());
}

void ResetServiceDoubles()
{
    clockDouble.answer.Set({});
    fileDialogsDouble.answer.Set({});
    messageBoxesDouble.answer.Set({});
    commandRunnerDouble.answer.Set({});
    commandRunnerDouble.before.Set({});
    processEndDouble.answer.Set({});
    // Reinstalling also undoes changes to transfer limits, the CA file and the interpreter,
    // because Doubles starts from the system services again.
    InstallServiceDoubles();
}

void FixClock(std::function<rt::DateTime()> clock) { clockDouble.answer.Set(std::move(clock)); }

void AnswerFileDialogs(std::function<std::optional<rt::Text>(const rt::FileDialogRequest&)> answer)
{
    fileDialogsDouble.answer.Set(std::move(answer));
}

void AnswerMessageBoxes(std::function<int(const rt::MessageBoxRequest&)> answer)
{
    messageBoxesDouble.answer.Set(std::move(answer));
}

void RunCommandsWith(std::function<int(std::string_view, bool)> runner)
{
    commandRunnerDouble.answer.Set(std::move(runner));
}

void BeforeCommandsRun(std::function<void(std::string_view)> hook) { commandRunnerDouble.before.Set(std::move(hook)); }

void EndProcessWith(std::function<void(int)> end) { processEndDouble.answer.Set(std::move(end)); }

void UseTransferLimits(std::optional<rt::TransferLimits> limits)
{
    // With no limits given, a default-constructed TransferLimits is installed.
    ChangeServices([&](rt::Services& s) { s.transfers.limits = limits.value_or(rt::TransferLimits{}); });
}

void TrustCa(std::optional<rt::Text> caFile)
{
    // The optional is stored as given, so an empty one clears the trusted CA file.
    ChangeServices([&](rt::Services& s) { s.transfers.trustedCaFile = std::move(caFile); });
}

void UseScriptInterpreter(std::optional<rt::Text> interpreter)
{
    ChangeServices([&](rt::Services& s) {
        // An empty optional puts back the system interpreter.
        s.scriptInterpreter = interpreter ? *interpreter : rt::SystemServices().scriptInterpreter;
    });
}

void UseServers(std::optional<maker::Servers> servers)
{
    // An empty optional puts back the built-in servers, and the folder below works the same way.
    ChangePlaces([&](UpdatePlaces& p) { p.servers = servers ? *servers : BuiltInUpdatePlaces().servers; });
}

void UseUpdateFolder(std::optional<rt::Text> folder)
{
    ChangePlaces([&](UpdatePlaces& p) { p.folder = folder ? *folder : BuiltInUpdatePlaces().folder; });
}

void UseProgramName(std::optional<rt::Text> name)
{
    ChangePlaces([&](UpdatePlaces& p) {
        // The name is captured by value in a function that returns it on every call, and an empty
        // optional restores the built-in name function.
        p.programName = name ? std::function<rt::Text()>([n = *name] { return n; }) : BuiltInUpdatePlaces().programName;
    });
}

}  // namespace testsupport
