#pragma once
// Files that we make new: never an existing file, never through a link, and
// held while open, so that leftovers of ended runs can be told apart from
// files that another run of ours is still writing.

#include "byte_set.h"
#include "text.h"

#include <cstddef>

namespace rt {

class NewFile {
public:
    // Creates the file; not open when anything (a file, a folder, a link) is
    // already there or it cannot be made.
    explicit NewFile(const Text& path);
    NewFile() = default;
    NewFile(NewFile&& other) noexcept;
    NewFile& operator=(NewFile&& other) noexcept;
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    // Closes without removing.
    ~NewFile();

    explicit operator bool() const;

    bool Write(const void* data, std::size_t size);
    // Puts what was written on the disk; false when a write or this failed.
    bool Flush();
    // Renames the still held file to the path, replacing a file there.
    bool MoveOver(const Text& path);
    void Close();

private:
    Text path_;
    int fd_ = -1;
    bool failed_ = false;
};

enum class NewFileWrite {
    Written,
    NameTaken,    // a file, folder or link is there, or the folder takes no new file
    WriteFailed,  // made, but the bytes could not all be written (a full disk): removed again
};

// Writes the bytes as a new file; nothing is left behind unless Written.
NewFileWrite WriteNewFile(const Text& path, ByteView bytes);

// Removes a leftover: a regular file of this user that no open NewFile of any
// run holds. False, and the file stays, otherwise.
bool RemoveLeftover(const Text& path);

}  // namespace rt
