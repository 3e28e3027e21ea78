// Small files, read without ever blocking and written safely.
#pragma once
#include <cstddef>

enum {
    KIT_FILE_READ = 0,         // a regular file, read from its start
    KIT_FILE_MISSING = 1,      // nothing of that name (or a link to nothing)
    KIT_FILE_UNREADABLE = 2,   // there, but it could not be opened or read
    KIT_FILE_NOT_REGULAR = 3,  // a directory, FIFO, device or socket: left unopened
};

// Reads up to capacity bytes from the start of the regular file at path (links
// followed) into bytes and sets *count to the number read: fewer when the file is
// shorter. Anything that is not a regular file is never opened, so a FIFO or a
// device of that name cannot block the caller. Returns one of the values above;
// *count is 0 unless the result is KIT_FILE_READ.
int kitReadFileStart(const char* path, unsigned char* bytes, size_t capacity, size_t* count);

// Replaces the contents of the regular file at path with exactly these bytes, or
// creates it. Returns 0 on success, -1 when nothing or not everything was written.
// - A symbolic link is followed: the file it names is the one replaced.
// - An existing file this process may not write, or one that is not a regular
//   file, is left alone.
// - The bytes go to one fixed temporary file beside it (its name plus ".tmp"), which
//   is synced, given the old file's permission bits (and owner and group where
//   allowed), renamed over it, and then the folder is synced. A crash or a failure
//   at any step leaves the old file whole; at most that one temporary file stays
//   behind, and the next write replaces it.
// - Where no temporary file can be made or renamed there (a read-only folder, a file
//   mounted on its own, a full disk when the old file is already long enough), and
//   for a file with more than one name, the bytes are written over the old file in
//   place instead and synced: from the start, then cut to length, never emptying it
//   on the way.
int kitWriteFileReplacing(const char* path, const unsigned char* bytes, size_t count);
