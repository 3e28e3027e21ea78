#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "kit/kit_file.h"

namespace {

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

}  // namespace

int kitWriteFileReplacing(const char* path, const unsigned char* bytes, size_t count) {
    static std::atomic<unsigned> serial{0};
    const std::string temp = std::string(path) + ".tmp" + std::to_string(::getpid()) + "-" +
                             std::to_string(serial++);
    // 0666 so the new file gets the same permissions (after the umask) as a file
    // made by fopen would.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    bool ok = writeAll(fd, bytes, count);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return -1;
    }
    return 0;
}
