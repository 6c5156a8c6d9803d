/*
 * Turns the checked script lines into Commands and runs them in order through Runner, which
 * carries at most one pending replacement from the Delete and Rename pair that begins it to the
 * Start that confirms it. RunScript parses every line before running any. Runner::Run walks the
 * commands with at_ as its cursor, and any failing step goes to Failed. Failed rolls a pending
 * replacement back and still carries out the script's later deletions of itself.
 */
#include "run_script.h"

#include "actions.h"
#include "script.h"

#include <optional>
#include <utility>

namespace vcmd {

namespace {

// "Del N" then "ren X N": N is replaced by X.
struct Replacement {
    // The file being replaced, N, and the file taking its place, X.
    rt::Text name;
    rt::Text download;
    bool swapped = false;  // N holds the new program, X the old one
};

class Runner {
public:
    Runner(int folder, std::vector<Command> commands, std::string_view scriptName, std::FILE* errors)
        : folder_(folder), commands_(std::move(commands)), scriptName_(scriptName), errors_(errors)
    {
    }

    int Run()
    {
        // at_ is a member because Step advances it past the consumed ren, and Failed and
        // StartsLater read it to know where the script stopped.
        for (at_ = 0; at_ < commands_.size(); ++at_) {
            const Command& c = commands_[at_];
            // Exit ends the run as if every line ran: the status is 0 and later lines are skipped,
            // though a swapped replacement still has its old file deleted below.
            if (c.kind == CommandKind::Exit) break;
            if (Failure failure = Step(c)) return Failed(*failure);
        }
        // Replaced and never started: the old program goes, as Del said.
        if (replacement_ && replacement_->swapped) {
            // After the exchange the old program sits under the download's name, so that is the
            // name deleted.
            if (Failure failure = DeleteFileNamed(folder_, replacement_->download)) return Failed(*failure);
        }
        return 0;
    }

private:
    Failure Step(const Command& c)
    {
        switch (c.kind) {
        case CommandKind::Taskkill:
            return EndProcessesOf(folder_, c.names[0]);
        case CommandKind::Delete:
            // The ++at_ consumes the ren line so the loop does not run it again; IsReplacement has
            // already checked that it exists.
            if (IsReplacement()) return Replace(c.names[0], commands_[++at_].names[0]);
            return DeleteFileNamed(folder_, c.names[0]);
        case CommandKind::Rename:
            return RenameFile(folder_, c.names[0], c.names[1]);
        case CommandKind::Start:
            // Only the first start of N after a swap must show proof; StartReplaced clears
            // replacement_, so any later start of N is an ordinary one.
            if (replacement_ && replacement_->swapped && replacement_->name == c.names[0]) return StartReplaced();
            return StartDetached(folder_, c.names[0]);
        default:
            return std::nullopt;
        }
    }

    bool IsReplacement() const
    {
        // A Delete on the last line has no ren after it and stays an ordinary delete.
        if (at_ + 1 >= commands_.size()) return false;
        const Command& del = commands_[at_];
        const Command& ren = commands_[at_ + 1];
        // "Del a.exe" then "ren b.exe a.exe" qualifies; "ren a.exe a.exe" does not, since the two
        // names must differ.
        return ren.kind == CommandKind::Rename && ren.names[1] == del.names[0] && ren.names[0] != del.names[0];
    }

    Failure Replace(const rt::Text& name, const rt::Text& download)
    {
        // replacement_ is set before the exchange so that, if the exchange fails, RollBack still
        // finds it with swapped false and removes X.
        replacement_ = Replacement{name, download};
        if (Failure failure = ExchangeFiles(folder_, download, name)) return failure;
        replacement_->swapped = true;
        return std::nullopt;
    }

    Failure StartReplaced()
    {
        // A failed start, or a program that ends before reporting its window, returns with
        // replacement_ still set, so Failed rolls the swap back.
        if (Failure failure = StartDetached(folder_, replacement_->name, {.awaitProof = kProofPatience}))
            return failure;
        // Copied because reset destroys the Replacement that holds the name.
        const rt::Text old = replacement_->download;
        replacement_.reset();
        return DeleteFileNamed(folder_, old);
    }

    // Reports the failure, puts back what a replacement changed and starts
    // the old program where the script meant to start one, then lets the
    // script delete itself.
    int Failed(const std::string& why)
    {
        std::fprintf(errors_, "vellumo-cmd: %s\n", why.c_str());
        if (replacement_) RollBack();
        // Of the remaining lines, only deletions of the script itself still run; every other line
        // is skipped.
        for (std::size_t i = at_ + 1; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (c.kind == CommandKind::Delete && c.names[0] == scriptName_) {
                if (Failure failure = DeleteFileNamed(folder_, c.names[0]))
                    std::fprintf(errors_, "vellumo-cmd: %s\n", failure->c_str());
            }
        }
        return 1;
    }

    void RollBack()
    {
        // replacement_ is emptied first, so nothing later sees a pending replacement.
        const Replacement r = *std::exchange(replacement_, std::nullopt);
        // The new program goes either way: replaced by the old one, or
        // removed where it never took the old one's place.
        const Failure back = r.swapped ? ReplaceFile(folder_, r.download, r.name)
                                       : DeleteFileNamed(folder_, r.download);
        if (back) {
            std::fprintf(errors_, "vellumo-cmd: %s\n", back->c_str());
            if (r.swapped) return;  // the new program stays where it is
        }
        std::fprintf(errors_, "vellumo-cmd: %s was put back\n", r.name.c_str());
        // The old program is started only when the script would have started it at or after the
        // line that failed.
        if (!StartsLater(r.name)) return;
        if (Failure failure = StartDetached(folder_, r.name, {.tellUpdateFailed = true}))
            std::fprintf(errors_, "vellumo-cmd: %s\n", failure->c_str());
    }

    bool StartsLater(const rt::Text& name) const
    {
        // The search starts at at_, so a failed "start N" itself counts.
        for (std::size_t i = at_; i < commands_.size(); ++i)
            if (commands_[i].kind == CommandKind::Start && commands_[i].names[0] == name) return true;
        return false;
    }

    int folder_;
    std::vector<Command> commands_;
    std::string_view scriptName_;
    std::FILE* errors_;
    // Index of the command being run; after a failure, the line that failed, or the ren line when
    // a replacement's exchange failed.
    std::size_t at_ = 0;
    std::optional<Replacement> replacement_;
};

}  // namespace

int RunScript(int folder, const std::vector<rt::Text>& lines, std::string_view scriptName, std::FILE* errors)
{
    std::vector<Command> commands;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Command command = ParseLine(lines[i], scriptName);
        // Both kinds are caught before any line runs, so a bad line anywhere leaves the folder
        // untouched; the reported line number counts from 1.
        if (command.kind == CommandKind::Unknown || command.kind == CommandKind::Refused) {
            std::fprintf(errors, "vellumo-cmd: line %zu %s: %s\n", i + 1,
                         command.kind == CommandKind::Unknown ? "is no command of ours"
                                                              : "names a file outside the folder",
                         lines[i].c_str());
            return 1;
        }
        commands.push_back(std::move(command));
    }
    return Runner(folder, std::move(commands), scriptName, errors).Run();
}

}  // namespace vcmd
