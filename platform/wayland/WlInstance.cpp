// One instance per Wayland session. The lock is an flock on a file in $XDG_RUNTIME_DIR
// named after the lock and the Wayland display (the kernel frees it when the process
// ends); its holder listens on a UNIX socket beside it, where a second start asks it for a
// message (a new capture) by window title. The runtime folder is the user's own (mode
// 0700), and a peer of another user is refused anyway. A request is one fixed record and
// a title of at most kMaxTitleBytes; the answer one byte: 1 when a window took it.
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/WideUtf8.h"
#include "platform/wayland/WaylandBackend.h"

namespace platform::wayland {

namespace {

constexpr std::uint32_t kRequestMagic = 0x54534C31;  // "TSL1"
constexpr std::uint32_t kMaxTitleBytes = 256;
// How long either side waits for the other's bytes of one request.
constexpr int kRequestWaitMs = 1000;

struct Request {
    std::uint32_t magic;
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::uint32_t titleBytes;
};

// Letters, digits, '-', '_' and '.' kept; anything else (a path's slashes, spaces) '_'.
std::string FileNamePart(const std::string& text) {
    std::string part;
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        part += plain ? c : '_';
    }
    return part;
}

// $XDG_RUNTIME_DIR when it is an absolute folder of this user that only the user can
// enter; empty otherwise.
std::string RuntimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!dir || dir[0] != '/' || stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != getuid() || (st.st_mode & 0077) != 0)
        return {};
    return dir;
}

// The session's name: the display socket's file name ("wayland-1"), whether
// WAYLAND_DISPLAY names it or gives its whole path.
std::string SessionName() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::string name = display && *display ? display : "wayland-0";
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    return FileNamePart(name);
}

std::string SocketPath(const std::string& dir) {
    return dir + "/tesselshot-" + SessionName() + ".sock";
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Reads or writes exactly size bytes, waiting at most kRequestWaitMs for each part.
bool Transfer(int fd, void* data, std::size_t size, bool reading) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        pollfd p{fd, short(reading ? POLLIN : POLLOUT), 0};
        if (poll(&p, 1, kRequestWaitMs) <= 0) return false;
        ssize_t n = reading ? read(fd, bytes, size) : send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

}  // namespace

bool WaylandBackend::AcquireInstanceLock(const std::string& name, int /*timeoutMs*/) {
    if (m_nLockFd >= 0) return true;
    const std::string dir = RuntimeDir();
    if (dir.empty()) {
        // Nowhere private to keep a lock: run, as a lone instance would.
        std::fprintf(stderr, "XDG_RUNTIME_DIR is not a private folder of this user: "
                             "a second start cannot reach this one.\n");
        AskForFirstPicture();
        return true;
    }
    const std::string path = dir + "/tesselshot-" + FileNamePart(name) + "-" + SessionName() + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // An instance frees its lock as it begins to end (ReleaseInstanceLock), so a lock
    // that is held belongs to one that runs: no waiting.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_nLockFd = fd;
    ListenForSecondStarts(SocketPath(dir));
    AskForFirstPicture();
    return true;
}

void WaylandBackend::ReleaseInstanceLock() {
    StopListening();
    if (m_nLockFd >= 0) close(m_nLockFd);  // closing frees the flock
    m_nLockFd = -1;
}

void WaylandBackend::ListenForSecondStarts(const std::string& path) {
    sockaddr_un address;
    if (!FillAddress(path, address)) return;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    // Whoever made a socket here before held the lock we now hold: it is gone.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return;
    }
    m_nListenFd = fd;
    m_socketPath = path;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (m_nEpollFd >= 0) epoll_ctl(m_nEpollFd, EPOLL_CTL_ADD, fd, &event);
}

void WaylandBackend::StopListening() {
    if (m_nListenFd < 0) return;
    if (m_nEpollFd >= 0) epoll_ctl(m_nEpollFd, EPOLL_CTL_DEL, m_nListenFd, nullptr);
    close(m_nListenFd);
    unlink(m_socketPath.c_str());
    m_nListenFd = -1;
    m_socketPath.clear();
}

void WaylandBackend::AcceptSecondStart() {
    int fd = accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    ucred peer{};
    socklen_t length = sizeof peer;
    Request request{};
    std::string title;
    bool valid = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
                 peer.uid == getuid() && Transfer(fd, &request, sizeof request, true) &&
                 request.magic == kRequestMagic && request.titleBytes <= kMaxTitleBytes;
    if (valid) {
        title.resize(request.titleBytes);
        valid = Transfer(fd, title.data(), title.size(), true);
    }
    CWnd* target = nullptr;
    if (valid) {
        const std::wstring wanted = Utf8ToWide(title);
        for (WlWindow* w : m_windows)
            if (w->window->GetWindowText() == wanted) target = w->window;
    }
    // Only messages the window takes from other processes, and never a pointer.
    const bool taken = target && target->AcceptsMessageFromOtherProcesses(request.message);
    char answer = taken ? 1 : 0;
    Transfer(fd, &answer, 1, false);
    close(fd);
    if (taken) target->OnMessage(request.message, WPARAM(request.wParam), LPARAM(request.lParam));
}

bool WaylandBackend::PostToRunningInstance(const std::wstring& title, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
    const std::string dir = RuntimeDir();
    const std::string utf8 = WideToUtf8(title);
    sockaddr_un address;
    if (dir.empty() || utf8.size() > kMaxTitleBytes || !FillAddress(SocketPath(dir), address))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    Request request;
    std::memset(&request, 0, sizeof request);  // no stray bytes in the padding
    request.magic = kRequestMagic;
    request.message = message;
    request.wParam = std::uint64_t(wParam);
    request.lParam = std::int64_t(lParam);
    request.titleBytes = std::uint32_t(utf8.size());
    std::string copy = utf8;
    char answer = 0;
    ok = ok && Transfer(fd, &request, sizeof request, false) &&
         Transfer(fd, copy.data(), copy.size(), false) && Transfer(fd, &answer, 1, true);
    close(fd);
    return ok && answer == 1;
}

}  // namespace platform::wayland
