// Implements WaylandRelay.h: one thread polls the listening socket, the wake pipe and both
// sides of every connection, and passes on what one side has read to the other.
#include "tests/platform/wayland/WaylandRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

namespace tests::wayland {

namespace {

// libwayland sends at most 28 descriptors with one message; a read may hold a few messages.
constexpr std::size_t kMaxFds = 128;

int UnixSocket(const std::string& path, bool listen) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    const bool ok = listen ? bind(fd, raw, sizeof address) == 0 && ::listen(fd, 8) == 0
                           : connect(fd, raw, sizeof address) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads what from has and writes it, with the descriptors that came with it, to to. False
// when either side has ended.
bool PassOn(int from, int to) {
    char data[65536];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
    iovec in{data, sizeof data};
    msghdr message{};
    message.msg_iov = &in;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t count = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    if (count <= 0) return false;
    std::vector<int> fds;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const std::size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* received = reinterpret_cast<const int*>(CMSG_DATA(c));
        fds.insert(fds.end(), received, received + n);
    }
    // The descriptors go with the first bytes written, as they came with the first read.
    std::size_t sent = 0;
    bool ok = true;
    while (ok && sent < std::size_t(count)) {
        iovec out{data + sent, std::size_t(count) - sent};
        msghdr reply{};
        reply.msg_iov = &out;
        reply.msg_iovlen = 1;
        alignas(cmsghdr) char outControl[CMSG_SPACE(sizeof(int) * kMaxFds)];
        if (sent == 0 && !fds.empty()) {
            reply.msg_control = outControl;
            reply.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
            cmsghdr* c = CMSG_FIRSTHDR(&reply);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
            std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
        }
        const ssize_t written = sendmsg(to, &reply, MSG_NOSIGNAL);
        ok = written > 0;
        if (ok) sent += std::size_t(written);
    }
    for (int fd : fds) close(fd);
    return ok && (message.msg_flags & MSG_CTRUNC) == 0;
}

}  // namespace

CWaylandRelay::CWaylandRelay(std::string path, std::string compositorPath)
    : m_path(std::move(path)), m_compositorPath(std::move(compositorPath)) {
    m_nListenFd = UnixSocket(m_path, true);
    if (m_nListenFd < 0 || pipe2(m_wakeFds, O_CLOEXEC) != 0) {
        if (m_nListenFd >= 0) close(m_nListenFd);
        m_nListenFd = -1;
        return;
    }
    m_thread = std::thread([this] { Run(); });
}

CWaylandRelay::~CWaylandRelay() {
    if (m_thread.joinable()) {
        Ask(kStop);
        m_thread.join();
    }
    for (int fd : {m_nListenFd, m_wakeFds[0], m_wakeFds[1]})
        if (fd >= 0) close(fd);
    unlink(m_path.c_str());
}

void CWaylandRelay::Cut() {
    if (m_thread.joinable()) Ask(kCut);
}

void CWaylandRelay::Ask(Request request) {
    std::unique_lock lock(m_mutex);
    const int answers = m_nAnswers;
    const char byte = request;
    if (write(m_wakeFds[1], &byte, 1) != 1) return;
    m_answered.wait(lock, [&] { return m_nAnswers > answers; });
}

void CWaylandRelay::Run() {
    // Each connection: the client's side and the compositor's.
    std::vector<std::pair<int, int>> connections;
    auto closeAll = [&] {
        for (auto [client, compositor] : connections) {
            close(client);
            close(compositor);
        }
        connections.clear();
    };
    for (;;) {
        std::vector<pollfd> fds = {{m_wakeFds[0], POLLIN, 0}, {m_nListenFd, POLLIN, 0}};
        for (auto [client, compositor] : connections) {
            fds.push_back({client, POLLIN, 0});
            fds.push_back({compositor, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents & POLLIN) {
            char request = 0;
            if (read(m_wakeFds[0], &request, 1) == 1) {
                closeAll();
                {
                    std::lock_guard lock(m_mutex);
                    ++m_nAnswers;
                }
                m_answered.notify_all();
                if (request == kStop) return;
            }
            continue;  // the descriptors polled may be closed
        }
        const std::size_t polled = connections.size();
        if (fds[1].revents & POLLIN) {
            const int client = accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
            const int compositor = client >= 0 ? UnixSocket(m_compositorPath, false) : -1;
            if (compositor >= 0) connections.emplace_back(client, compositor);
            else if (client >= 0) close(client);
        }
        // Back to front, so that a connection that ended can be taken out (one accepted
        // just now, at the end, waits for the next poll).
        for (std::size_t i = polled; i-- > 0;) {
            const auto [client, compositor] = connections[i];
            const short fromClient = fds[2 + 2 * i].revents, fromCompositor = fds[3 + 2 * i].revents;
            bool open = true;
            if (fromClient) open = PassOn(client, compositor);
            if (open && fromCompositor) open = PassOn(compositor, client);
            if (!open) {
                close(client);
                close(compositor);
                connections.erase(connections.begin() + std::ptrdiff_t(i));
            }
        }
    }
}

}  // namespace tests::wayland
