// Writes a file through WriteBytesToFile as a user without privileges, so that
// folder permissions hold even when the tests run as root (root writes into
// any folder). Usage: vellumo_unprivileged_write PATH SIZE [FILE_SIZE_LIMIT]
// Writes SIZE bytes of 'n'; with a limit, writes past it fail as on a full
// disk. Prints the user id it wrote as; exit code 0 written, 1 refused, 3 when
// it could not give up root.

#include "files.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return 3;
    if (argc > 3) {
        const rlim_t limit = std::strtoull(argv[3], nullptr, 10);
        const rlimit limited{limit, limit};
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) return 2;
    }
    const rt::ByteSet bytes(std::strtoull(argv[2], nullptr, 10), 'n');
    std::printf("%u\n", static_cast<unsigned>(::geteuid()));
    return rt::WriteBytesToFile(argv[1], bytes) ? 0 : 1;
}
