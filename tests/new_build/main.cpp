// A stand-in for a new build of the program: the update script starts it in
// the program's folder, and it notes each start in the file "restarted" there.

#include <cstdio>

int main()
{
    std::FILE* note = std::fopen("restarted", "a");
    if (!note) return 1;
    const bool noted = std::fputs("started\n", note) >= 0;
    return std::fclose(note) == 0 && noted ? 0 : 1;
}
