// The clipboard of the Wayland backend, and the copy that outlives the program: as the
// program ends, a helper (this program in its serving mode, started afresh in a session of
// its own) takes the offers on standard input, owns the selection through data control
// and serves it until another client takes it; the program waits for the helper's word
// that the compositor has its selection. Without data control (GNOME) the selection is
// the core data device's, taken on the strength of the user's last input; it outlives the
// program in a child that inherits its connection (WlSelection.h).
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/wayland/WaylandBackend.h"

extern char** environ;

namespace platform::wayland {

namespace {

// How long the program waits for the helper to own the selection.
constexpr int kHelperConfirmMs = 3000;

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

std::vector<std::uint8_t> ReadAll(int fd) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    return bytes;
}

// The helper started with the offers; true once it says it owns the selection.
bool StartHelper(const std::vector<ClipboardOffer>& offers) {
    const std::vector<std::uint8_t> payload = SerialiseOffers(offers);
    const int data = memfd_create("tesselshot-clipboard", MFD_CLOEXEC);
    if (data < 0) return false;
    int confirm[2];
    if (!WriteAll(data, payload.data(), payload.size()) || lseek(data, 0, SEEK_SET) != 0 ||
        pipe2(confirm, O_CLOEXEC) != 0) {
        close(data);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, data, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, confirm[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // outlives us and our terminal
    char program[] = "tesselshot";
    char argument[sizeof kClipboardHelperArgument];
    std::memcpy(argument, kClipboardHelperArgument, sizeof argument);
    char* argv[] = {program, argument, nullptr};
    pid_t pid;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(data);
    close(confirm[1]);
    bool confirmed = false;
    if (rc == 0) {
        pollfd fd{confirm[0], POLLIN, 0};
        char answer = 0;
        if (poll(&fd, 1, kHelperConfirmMs) == 1 && read(confirm[0], &answer, 1) == 1)
            confirmed = answer == '1';
    }
    close(confirm[0]);
    return confirmed;
}

}  // namespace

BackendCapabilities WaylandBackend::GetCapabilities() {
    BackendCapabilities capabilities;
    capabilities.windowList = !m_swaySocket.empty() || m_bKWinWindows;
    capabilities.clipboardOutlivesProgram = m_clipboard != nullptr || m_selection != nullptr;
    return capabilities;
}

bool WaylandBackend::SetClipboardText(const std::string& utf8) {
    if (!m_clipboard && m_selection) return m_selection->Own(TextOffers(utf8), m_input->LastInputSerial());
    if (!m_clipboard) return Backend::SetClipboardText(utf8);
    return m_clipboard->Own(TextOffers(utf8));
}

std::optional<std::string> WaylandBackend::GetClipboardText() {
    if (!m_clipboard && !m_selection) return Backend::GetClipboardText();
    // Only our own copy is read back; other clients' selections are not fetched yet.
    if (m_clipboard ? m_clipboard->Owns() : m_selection->Owns()) {
        for (const ClipboardOffer& offer : m_clipboard ? m_clipboard->Offers() : m_selection->Offers())
            if (offer.mimeType.rfind("text/plain", 0) == 0)
                return std::string(offer.data->begin(), offer.data->end());
    }
    return std::nullopt;
}

bool WaylandBackend::SetClipboardImagePng(std::vector<std::uint8_t> png) {
    if ((!m_clipboard && !m_selection) || png.empty()) return false;
    std::vector<ClipboardOffer> offers{
        {"image/png", std::make_shared<const std::vector<std::uint8_t>>(std::move(png))}};
    if (!m_clipboard) return m_selection->Own(std::move(offers), m_input->LastInputSerial());
    return m_clipboard->Own(std::move(offers));
}

void WaylandBackend::HandOverClipboard() {
    if (!m_clipboard && m_selection && m_selection->Owns()) {
        // A new start must not find this program's lock held by the child.
        ReleaseInstanceLock();
        m_selection->ServeAfterEnd();
        return;
    }
    if (!m_clipboard || !m_clipboard->Owns()) return;
    StartHelper(m_clipboard->Offers());
}

int WaylandBackend::RunClipboardHelper() {
    // Holds no directory of the user's busy, and reads its data before anything else.
    if (chdir("/") != 0) return 1;
    auto offers = DeserialiseOffers(ReadAll(STDIN_FILENO));
    if (!offers || !InitPlatform()) return 1;
    if (&CurrentBackend() != this || !m_clipboard || !m_clipboard->Own(std::move(*offers))) return 1;
    const char confirmed = '1';
    if (!WriteAll(STDOUT_FILENO, reinterpret_cast<const std::uint8_t*>(&confirmed), 1)) return 1;
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO), close(devNull);
    // Serves until another client takes the selection or the compositor goes away.
    while (m_clipboard->Owns())
        if (!m_connection->DispatchUntil([&] { return !m_clipboard->Owns(); }, 60000)) {
            if (!m_connection->Roundtrip()) break;
        }
    ShutdownPlatform();
    return 0;
}

}  // namespace platform::wayland
