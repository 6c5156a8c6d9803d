// A stand-in for a build of the program: the update script starts it in the
// program's folder, and it notes each start in the file "restarted" there,
// as "started" or, when told that an update failed, as "told: update failed".
// Like the program once its window is up, it reports on the descriptor that
// VELLUMO_START_REPORT_FD names.

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main()
{
    std::FILE* note = std::fopen("restarted", "a");
    if (!note) return 1;
    const bool told = std::getenv("VELLUMO_UPDATE_FAILED") != nullptr;
    const bool noted = std::fputs(told ? "told: update failed\n" : "started\n", note) >= 0;
    if (std::fclose(note) != 0 || !noted) return 1;
    if (const char* report = std::getenv("VELLUMO_START_REPORT_FD")) {
        const int fd = std::atoi(report);
        if (::write(fd, "1", 1) != 1) return 1;
        ::close(fd);
    }
    return 0;
}
