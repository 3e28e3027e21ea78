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
// Wherever a plain fopen("wb") and write would store the bytes, this does too.
// - A symbolic link is followed: the file it names is the one replaced. Where the
//   system protects links or files in shared sticky folders, what it refuses an
//   ordinary open is refused here too.
// - An existing file this process may not write, or one that is not a regular
//   file, is left alone.
// - The bytes go to one fixed temporary file beside it (its name plus ".tmp"), which
//   is synced, given the old file's owner, group and permission bits, renamed over
//   it, and then the folder is synced. A crash or a failure at any step leaves the
//   old file whole; at most that one temporary file stays behind, and the next
//   write replaces it.
// - Where the temporary file cannot do that (it cannot be made, removed or renamed
//   there, it cannot be given the old file's owner or group, or the disk is full),
//   and for a file with more than one name, the bytes are written over the old file
//   in place instead and synced: from the start, then cut to length, never emptying
//   it on the way. With no old file, the file is then made directly under its own
//   name; a link or anything else found there by then is not opened.
int kitWriteFileReplacing(const char* path, const unsigned char* bytes, size_t count);
