#include "kacommon/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// The umask can only be read by setting it; it is put back at once.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> data,
                     std::string& error, FileAccess access) {
    error.clear();
    if (path.empty() || path.back() == '/') {
        error = std::strerror(EISDIR);
        return false;
    }
    struct stat existing {};
    const bool replacing = stat(path.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        error = std::strerror(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    // A hidden name beside the target, so the rename stays within one file system.
    std::string temp = DirectoryOf(path) + "/.tessel-save-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, data);
    int failure = ok ? 0 : errno ? errno : EIO;
    if (ok) {
        const mode_t mode = access == FileAccess::OwnerOnly ? 0600
                            : replacing                     ? existing.st_mode & 07777
                                                            : NewFileMode();
        fchmod(fd, mode);
    }
    if (ok && fsync(fd) != 0) ok = false, failure = errno;
    if (close(fd) != 0 && ok) ok = false, failure = errno;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false, failure = errno;
    if (!ok) {
        unlink(temp.c_str());
        error = std::strerror(failure);
    }
    return ok;
}
