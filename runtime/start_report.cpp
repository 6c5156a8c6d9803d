#include "start_report.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {

constexpr const char* kStartReportVariable = "VELLUMO_START_REPORT_FD";
constexpr const char* kUpdateFailedVariable = "VELLUMO_UPDATE_FAILED";

}  // namespace

void ReportWindowShown()
{
    const char* value = std::getenv(kStartReportVariable);
    if (!value) return;
    const std::string_view text = value;
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    ::unsetenv(kStartReportVariable);  // no program started from here inherits it
    // Only a pipe: a number that names some other file of ours is no report.
    struct stat info {};
    if (error != std::errc{} || end != text.data() + text.size() || fd < 3 || ::fstat(fd, &info) != 0 ||
        !S_ISFIFO(info.st_mode))
        return;
    ssize_t written;
    do {
        written = ::write(fd, "1", 1);
    } while (written < 0 && errno == EINTR);
    ::close(fd);
}

bool StartedAfterFailedUpdate()
{
    if (!std::getenv(kUpdateFailedVariable)) return false;
    ::unsetenv(kUpdateFailedVariable);
    return true;
}

}  // namespace rt
