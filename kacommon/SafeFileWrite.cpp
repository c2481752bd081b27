#include "kacommon/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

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

// A hidden name beside the target, so that a rename stays within one file system.
std::string HiddenNameIn(const std::string& dir) {
    std::uint64_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random)
        random = std::uint64_t(getpid()) << 32 ^ std::uint64_t(time(nullptr));
    char name[32];
    std::snprintf(name, sizeof name, "/.tessel-save-%012llx",
                  static_cast<unsigned long long>(random & 0xFFFFFFFFFFFFull));
    return dir + name;
}

// Gives the unnamed file fd (O_TMPFILE) a name, unless that name exists.
bool LinkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    // Without /proc mounted, the direct form (which needs a privilege).
    return errno != EEXIST && linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

// Puts the whole, synced, unnamed file at path. A new name is made directly; an existing
// file is replaced by a rename from a hidden name, which exists only for that moment.
bool PublishUnnamed(int fd, const std::string& dir, const std::string& path, bool replacing) {
    if (!replacing && LinkUnnamed(fd, path)) return true;
    if (!replacing && errno != EEXIST) return false;  // else: made meanwhile, replace it
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string hidden = HiddenNameIn(dir);
        if (!LinkUnnamed(fd, hidden)) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (rename(hidden.c_str(), path.c_str()) == 0) return true;
        const int failure = errno;
        unlink(hidden.c_str());
        errno = failure;
        return false;
    }
    return false;
}

// Where the file system has no unnamed files: a new hidden file, renamed into place
// once it is whole. Created with mode, less the umask as for any new file.
int CreateHidden(const std::string& dir, mode_t mode, std::string& hidden) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        hidden = HiddenNameIn(dir);
        const int fd = open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes the new directory entry itself durable, not only the file's contents.
void SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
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
    const std::string dir = DirectoryOf(path);
    // The kernel takes the umask off a new file's mode: it is never read here, since
    // reading it means setting it, for every thread of the process at once.
    const mode_t createMode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    // An unnamed file first: until it is whole and linked in, no name exists, so a
    // process killed meanwhile leaves nothing behind.
    std::string hidden;
    int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    if (fd < 0) fd = CreateHidden(dir, createMode, hidden);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, data);
    int failure = ok ? 0 : errno ? errno : EIO;
    if (ok && access == FileAccess::OwnerOnly) fchmod(fd, 0600);
    if (ok && access != FileAccess::OwnerOnly && replacing) fchmod(fd, existing.st_mode & 07777);
    if (ok && fsync(fd) != 0) ok = false, failure = errno;
    if (ok && hidden.empty() && !PublishUnnamed(fd, dir, path, replacing))
        ok = false, failure = errno;
    if (close(fd) != 0 && ok) ok = false, failure = errno;
    if (ok && !hidden.empty() && rename(hidden.c_str(), path.c_str()) != 0)
        ok = false, failure = errno;
    if (!ok) {
        if (!hidden.empty()) unlink(hidden.c_str());
        error = std::strerror(failure ? failure : EIO);
        return false;
    }
    SyncDirectory(dir);
    return true;
}
