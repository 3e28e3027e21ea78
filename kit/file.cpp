#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kit/kit_file.h"

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

bool writeAll(int fd, const unsigned char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAllFromStart(int fd, const unsigned char* bytes, size_t count) {
    off_t at = 0;
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, bytes, count, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        bytes += n;
        at += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows symbolic links from path to the name they end at, which need not exist.
// Sets *exists and, when it does, *st. False on a link loop or any other error.
bool followLinks(std::string& path, struct stat* st, bool* exists) {
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        if (::lstat(path.c_str(), st) != 0) {
            *exists = false;
            return errno == ENOENT;
        }
        if (!S_ISLNK(st->st_mode)) {
            *exists = true;
            return true;
        }
        char to[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof to) return false;
        const std::string link(to, static_cast<size_t>(n));
        if (link[0] == '/') {
            path = link;
        } else {
            const size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
    }
    return false;
}

// Makes the temporary file afresh. O_EXCL never opens anything already there, so
// a link planted at the name is not followed and a FIFO cannot block; whatever
// an earlier, interrupted write left there is removed once first.
int openTemp(const std::string& temp, mode_t mode) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST || ::unlink(temp.c_str()) != 0) return -1;
    }
    return -1;
}

// So that the new name survives a power loss. Not every file system can do this.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Replaced, or why not: NoTemp when the temporary file cannot do the job here, so
// that the old file is better written in place (or a new one made directly), as
// the plain write would; Failed when the write itself went wrong, so that the old
// file is better left as it is.
enum class Outcome { Replaced, Failed, NoTemp };

Outcome replaceThroughTemp(const std::string& target, const struct stat* old,
                           const unsigned char* bytes, size_t count) {
    const std::string temp = target + ".tmp";
    // A new file gets what fopen would give it (0666 less the umask); a replacement
    // starts private and takes the old file's bits below.
    const int fd = openTemp(temp, old ? 0600 : 0666);
    if (fd < 0) return Outcome::NoTemp;
    Outcome outcome = Outcome::Replaced;
    if (old && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        // An owner or group this process may not give: only the old file keeps it.
        outcome = Outcome::NoTemp;
    } else if (!writeAll(fd, bytes, count) ||
               (old && ::fchmod(fd, old->st_mode & 07777) != 0) || ::fsync(fd) != 0) {
        // On a full disk, writing over the room the old file already takes needs no more.
        outcome = (errno == ENOSPC || errno == EDQUOT) ? Outcome::NoTemp : Outcome::Failed;
    }
    if (::close(fd) != 0 && outcome == Outcome::Replaced) outcome = Outcome::Failed;
    if (outcome == Outcome::Replaced && ::rename(temp.c_str(), target.c_str()) != 0) {
        outcome = Outcome::NoTemp;
    }
    if (outcome != Outcome::Replaced) {
        ::unlink(temp.c_str());
        return outcome;
    }
    syncFolder(folderOf(target));
    return Outcome::Replaced;
}

// From the start, then cut to length, so the file is never empty on the way.
bool writeInPlace(int fd, const unsigned char* bytes, size_t count) {
    return writeAllFromStart(fd, bytes, count) && ::ftruncate(fd, static_cast<off_t>(count)) == 0 &&
           ::fsync(fd) == 0;
}

// Makes the file under its own name, never opening anything already there. What a
// failed write made is taken away again.
bool createDirectly(const std::string& target, const unsigned char* bytes, size_t count) {
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeInPlace(fd, bytes, count);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(target.c_str());
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

}  // namespace

int kitReadFileStart(const char* path, unsigned char* bytes, size_t capacity, size_t* count) {
    *count = 0;
    struct stat st {};
    if (::stat(path, &st) != 0) return errno == ENOENT ? KIT_FILE_MISSING : KIT_FILE_UNREADABLE;
    if (!S_ISREG(st.st_mode)) return KIT_FILE_NOT_REGULAR;
    // Should something else take the name in between, the open still cannot wait.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? KIT_FILE_MISSING : KIT_FILE_UNREADABLE;
    int result = KIT_FILE_READ;
    if (::fstat(fd, &st) != 0) {
        result = KIT_FILE_UNREADABLE;
    } else if (!S_ISREG(st.st_mode)) {
        result = KIT_FILE_NOT_REGULAR;
    }
    size_t got = 0;
    while (result == KIT_FILE_READ && got < capacity) {
        const ssize_t n = ::read(fd, bytes + got, capacity - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = KIT_FILE_UNREADABLE;
        } else if (n == 0) {
            break;
        } else {
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    if (result == KIT_FILE_READ) *count = got;
    return result;
}

int kitWriteFileReplacing(const char* path, const unsigned char* bytes, size_t count) {
    std::string target = path;
    struct stat st {};
    bool exists = false;
    // A link that the system would not let an ordinary open follow (another user's
    // link in a shared sticky folder, where the system protects links) is not
    // followed here either.
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        const int probe = ::open(path, O_PATH | O_CLOEXEC);
        if (probe < 0 && errno == EACCES) return -1;
        if (probe >= 0) ::close(probe);
    }
    if (!followLinks(target, &st, &exists)) return -1;
    if (!exists) {
        // Where the temporary file cannot do it, the file is made directly instead.
        if (replaceThroughTemp(target, nullptr, bytes, count) == Outcome::Replaced) return 0;
        return createDirectly(target, bytes, count) ? 0 : -1;
    }
    if (!S_ISREG(st.st_mode)) return -1;

    // Opening the old file for writing, without changing it, asks the system whether
    // this process may write it at all; if not, it is left alone. O_CREAT, as in an
    // ordinary open for writing, lets the system's protection of other users' files
    // in shared sticky folders apply too.
    const int old = ::open(target.c_str(),
                           O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (old < 0) return -1;
    if (::fstat(old, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(old);
        return -1;
    }
    // A file with other names is written in place, so that every name keeps
    // showing the same contents.
    const Outcome outcome =
        st.st_nlink > 1 ? Outcome::NoTemp : replaceThroughTemp(target, &st, bytes, count);
    int result = outcome == Outcome::Replaced ? 0 : -1;
    if (outcome == Outcome::NoTemp) result = writeInPlace(old, bytes, count) ? 0 : -1;
    ::close(old);
    return result;
}
