/*
 * Decodes the script bytes into lines and turns each line into a Command. In ParseLine, %0 is
 * expanded first, a leading @ is dropped, and the verb is taken with TakeArgument and matched
 * without regard to case. Each file name then goes through IsPlainFileName in WithNames. A name
 * that fails the check makes the command Refused, and any verb or form not matched makes it
 * Unknown.
 */
#include "script.h"

#include "plain_text.h"

#include <algorithm>
#include <cctype>

namespace vcmd {

namespace {

using rt::EqualNoCase;
using rt::Trimmed;

// Takes one argument off the text: a quoted one up to its closing quote, else
// up to the next blank.
rt::Text TakeArgument(std::string_view& text)
{
    text = Trimmed(text);
    rt::Text argument;
    // An unclosed quote takes the rest of the text: "a b with no closing quote gives a b and
    // leaves nothing, while "a b" c gives a b and leaves c.
    if (!text.empty() && text.front() == '"') {
        const auto close = text.find('"', 1);
        const auto end = close == std::string_view::npos ? text.size() : close;
        argument = rt::Text(text.substr(1, end - 1));
        text = Trimmed(text.substr(std::min(end + 1, text.size())));
        return argument;
    }
    // With no blank, find_first_of gives npos and min clamps it to the size, so the whole text is
    // the argument; empty text gives an empty argument.
    const auto end = std::min(text.find_first_of(" \t"), text.size());
    argument = rt::Text(text.substr(0, end));
    text = Trimmed(text.substr(end));
    return argument;
}

// The rest of the line as one name, without enclosing quotes.
rt::Text RestAsName(std::string_view text)
{
    text = Trimmed(text);
    // Only a pair of quotes at both ends is removed; a lone quote stays in the name, where
    // IsPlainFileName judges it.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return rt::Text(text);
}

rt::Text ExpandScriptName(std::string_view line, std::string_view scriptName)
{
    rt::Text out;
    // Each %0 becomes scriptName before parsing, so "del %0" for script up.bat reads as "del
    // up.bat" and that name is checked like any other; a % before anything else is kept.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '0') {
            out += scriptName;
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

Command WithNames(CommandKind kind, std::vector<rt::Text> names)
{
    // One bad name refuses the whole command, and the names are kept with it.
    for (const auto& name : names)
        if (!IsPlainFileName(name)) return {CommandKind::Refused, std::move(names)};
    return {kind, std::move(names)};
}

}  // namespace

std::optional<std::vector<rt::Text>> ScriptLines(rt::ByteView gbkBytes)
{
    const std::optional<rt::Text> decoded = rt::FromGbk(gbkBytes);
    // The converter writes U+FFFD for what GBK lacks; GBK itself has no U+FFFD.
    if (!decoded || decoded->find("\xEF\xBF\xBD") != rt::Text::npos) return std::nullopt;
    const rt::Text& text = *decoded;
    std::vector<rt::Text> lines;
    std::size_t start = 0;
    // Looping while start is at most the size gives a last line after a final LF: "a\r\nb\n"
    // yields a, b and an empty line, and empty text yields one empty line.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == rt::Text::npos) end = text.size();
        auto line = text.substr(start, end - start);
        // Only a single CR before the line's end is removed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

Command ParseLine(std::string_view rawLine, std::string_view scriptName)
{
    const rt::Text expanded = ExpandScriptName(rawLine, scriptName);
    std::string_view line = Trimmed(expanded);
    // Only one leading @ is dropped.
    if (!line.empty() && line.front() == '@') line = Trimmed(line.substr(1));
    // An empty line is the default Command, whose kind is Nothing.
    if (line.empty()) return {};

    std::string_view rest = line;
    const rt::Text verb = TakeArgument(rest);
    // Only "echo off" is allowed; any other echo line stops the script.
    if (EqualNoCase(verb, "echo")) return {EqualNoCase(rest, "off") ? CommandKind::Nothing : CommandKind::Unknown, {}};
    if (EqualNoCase(verb, "exit")) return {CommandKind::Exit, {}};
    // A del or start with nothing after it yields an empty name, which WithNames refuses.
    if (EqualNoCase(verb, "del")) return WithNames(CommandKind::Delete, {RestAsName(rest)});
    if (EqualNoCase(verb, "start")) return WithNames(CommandKind::Start, {RestAsName(rest)});
    if (EqualNoCase(verb, "ren")) {
        auto from = TakeArgument(rest);
        return WithNames(CommandKind::Rename, {std::move(from), RestAsName(rest)});
    }
    if (EqualNoCase(verb, "taskkill")) {
        // Only the forced form by image name: "Taskkill /f /im NAME".
        bool forced = false;
        // Any number of /f may come first; /im before any /f, an empty option or any other switch
        // makes the line Unknown.
        for (;;) {
            const auto option = TakeArgument(rest);
            if (EqualNoCase(option, "/f")) {
                forced = true;
            } else if (EqualNoCase(option, "/im") && forced) {
                return WithNames(CommandKind::Taskkill, {RestAsName(rest)});
            } else {
                return {CommandKind::Unknown, {}};
            }
        }
    }
    return {CommandKind::Unknown, {}};
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty()) return false;
    // The explicit length of 4 keeps the NUL in the set, since a plain literal would end before
    // it.
    if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) return false;
    // Any "..", even inside a name such as a..b, is refused.
    if (name.find("..") != std::string_view::npos) return false;
    if (name == ".") return false;
    // A name with leading or trailing blanks, as Trimmed counts them, is refused.
    if (Trimmed(name) != name) return false;
    return true;
}

}  // namespace vcmd
