#pragma once
// Files that we make new: never an existing file, never through a link, and
// held while open, so that leftovers of ended runs can be told apart from
// files that another run of ours is still writing. Each is made either by
// path or as a name within an open folder (a descriptor that must stay open
// as long as the file is used).

#include "byte_set.h"
#include "text.h"

#include <cstddef>

namespace rt {

class NewFile {
public:
    // Creates the file; not open when anything (a file, a folder, a link) is
    // already there or it cannot be made.
    explicit NewFile(const Text& path);
    NewFile(int folder, const Text& name);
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
    // Renames the still held file to the name (a path, for a file made by
    // path), replacing a file there; it stays in its folder.
    bool MoveOver(const Text& name);
    void Close();

private:
    int folder_ = -1;
    Text name_;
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
NewFileWrite WriteNewFile(int folder, const Text& name, ByteView bytes);

// Removes a leftover: a regular file of this user that no open NewFile of any
// run holds. False, and the file stays, otherwise.
bool RemoveLeftover(const Text& path);
bool RemoveLeftover(int folder, const Text& name);

}  // namespace rt
