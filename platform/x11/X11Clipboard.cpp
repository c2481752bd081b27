// Implements platform/Clipboard.h: offering text and pictures, reading text, and keeping
// the data alive after the program ends (clipboard manager or helper process).
#include "platform/x11/X11Clipboard.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"

extern char** environ;

namespace platform {

using namespace x11;

namespace {

constexpr int kReadReplyMs = 1000;      // the owner's first answer
constexpr int kReadChunkMs = 1000;      // each further INCR chunk
constexpr int kManagerSaveMs = 3000;    // a clipboard manager copying everything
constexpr int kHelperConfirmMs = 3000;  // the helper taking the clipboard over
constexpr int kFinishTransfersMs = 2000;
constexpr char kPayloadMagic[4] = {'T', 'S', 'C', 'B'};

std::shared_ptr<const std::vector<std::uint8_t>> Share(std::vector<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// STRING is Latin-1: characters beyond it become '?'.
std::vector<std::uint8_t> Utf8ToLatin1(const std::string& utf8) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = std::uint8_t(utf8[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + std::size_t(length) > utf8.size()) length = 1;
        unsigned code = '?';
        if (length == 1 && c < 0x80) code = c;
        if (length == 2) code = ((c & 0x1Fu) << 6) | (std::uint8_t(utf8[i + 1]) & 0x3Fu);
        out.push_back(code <= 0xFF ? std::uint8_t(code) : '?');
        i += std::size_t(length);
    }
    return out;
}

std::string Latin1ToUtf8(const std::vector<std::uint8_t>& latin1) {
    std::string out;
    for (std::uint8_t c : latin1) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The whole property, deleted once read (which, during INCR, asks for the next chunk).
bool TakeProperty(Window window, Atom property, Atom& type, std::vector<std::uint8_t>& bytes) {
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bytes.clear();
    if (XGetWindowProperty(Dpy(), window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    if (data) {
        const std::size_t unit = format == 32 ? sizeof(long) : std::size_t(format / 8);
        bytes.assign(data, data + count * unit);
        XFree(data);
    }
    return true;
}

// The clipboard's contents in the form target, from its current owner.
std::optional<std::vector<std::uint8_t>> ReadSelection(const char* target) {
    const Window window = ClipboardWindow();
    const Atom property = AtomNamed("_TESSELSHOT_CLIPBOARD_IN");
    const Atom clipboard = AtomNamed("CLIPBOARD");
    XDeleteProperty(Dpy(), window, property);
    XConvertSelection(Dpy(), clipboard, AtomNamed(target), property, window, ServerTime());
    XEvent ev;
    const bool replied = WaitForEvent(
        ev,
        [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == window &&
                   e.xselection.selection == clipboard;
        },
        GetTickCount64() + kReadReplyMs);
    if (!replied || ev.xselection.property == None) return std::nullopt;
    Atom type;
    std::vector<std::uint8_t> bytes;
    if (!TakeProperty(window, property, type, bytes)) return std::nullopt;
    if (type != AtomNamed("INCR")) return bytes;

    // INCR: every new value of the property is the next chunk; an empty one ends it.
    std::vector<std::uint8_t> whole, chunk;
    for (;;) {
        const bool more = WaitForEvent(
            ev,
            [&](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == window &&
                       e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
            },
            GetTickCount64() + kReadChunkMs);
        if (!more || !TakeProperty(window, property, type, chunk)) return std::nullopt;
        if (chunk.empty()) return whole;
        whole.insert(whole.end(), chunk.begin(), chunk.end());
    }
}

// Asks the clipboard manager to copy our targets; true once it reports that it has.
bool AskManagerToSave() {
    const Atom manager = AtomNamed("CLIPBOARD_MANAGER");
    if (XGetSelectionOwner(Dpy(), manager) == None) return false;
    const Window window = ClipboardWindow();
    const Atom property = AtomNamed("_TESSELSHOT_SAVE_TARGETS");
    std::vector<Atom> targets;
    for (const ClipboardOffer& offer : OwnOffers())
        targets.push_back(AtomNamed(offer.target.c_str()));
    XChangeProperty(Dpy(), window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(targets.data()), int(targets.size()));
    XConvertSelection(Dpy(), manager, AtomNamed("SAVE_TARGETS"), property, window, ServerTime());
    // Some managers (xfce4-clipman) copy the data on their own and take the clipboard over
    // without ever answering: once another client owns it and has all it asked for, the
    // data lives on there.
    XEvent ev;
    const bool replied = WaitForEvent(
        ev,
        [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == window &&
                   e.xselection.selection == manager;
        },
        GetTickCount64() + kManagerSaveMs, [] { return !OwnsClipboard() && !TransfersPending(); });
    const bool saved = replied && ev.xselection.property != None;
    return saved || (!OwnsClipboard() && !TransfersPending());
}

// The offers as the helper reads them: per offer the target, the type and the data, each
// preceded by its length.
std::vector<std::uint8_t> Serialise(const std::vector<ClipboardOffer>& offers) {
    std::vector<std::uint8_t> out(kPayloadMagic, kPayloadMagic + 4);
    auto put = [&](const void* bytes, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(bytes);
        const std::uint64_t length = n;
        out.insert(out.end(), reinterpret_cast<const std::uint8_t*>(&length),
                   reinterpret_cast<const std::uint8_t*>(&length) + 8);
        out.insert(out.end(), b, b + n);
    };
    for (const ClipboardOffer& offer : offers) {
        put(offer.target.data(), offer.target.size());
        put(offer.type.data(), offer.type.size());
        put(offer.data->data(), offer.data->size());
    }
    return out;
}

std::optional<std::vector<ClipboardOffer>> Deserialise(const std::vector<std::uint8_t>& in) {
    if (in.size() < 4 || std::memcmp(in.data(), kPayloadMagic, 4) != 0) return std::nullopt;
    std::size_t pos = 4;
    auto take = [&](std::vector<std::uint8_t>& field) {
        std::uint64_t length;
        if (in.size() - pos < 8) return false;
        std::memcpy(&length, in.data() + pos, 8);
        pos += 8;
        if (length > in.size() - pos) return false;
        field.assign(in.begin() + std::ptrdiff_t(pos), in.begin() + std::ptrdiff_t(pos + length));
        pos += length;
        return true;
    };
    std::vector<ClipboardOffer> offers;
    while (pos < in.size()) {
        std::vector<std::uint8_t> target, type, data;
        if (!take(target) || !take(type) || !take(data) || target.empty()) return std::nullopt;
        offers.push_back({std::string(target.begin(), target.end()),
                          std::string(type.begin(), type.end()), Share(std::move(data))});
    }
    if (offers.empty()) return std::nullopt;
    return offers;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

std::vector<std::uint8_t> ReadAll(int fd) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

// Starts this program as the helper, hands it the offers through an in-memory file on its
// standard input, and waits until it reports that it owns the clipboard.
bool StartHelper() {
    const std::vector<std::uint8_t> payload = Serialise(OwnOffers());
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
    // Its own session, so that it outlives us and our terminal.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char program[] = "tesselshot";
    char argument[sizeof kClipboardHelperArgument];
    std::memcpy(argument, kClipboardHelperArgument, sizeof argument);
    char* argv[] = {program, argument, nullptr};
    pid_t pid;
    // Started afresh from our own executable rather than forked: a fork would carry our
    // threads' state and our X connection.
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

// Without a display connection (tools and tests that never open one) text stays within
// this process, as on a desktop of its own.
std::optional<std::string>& LocalText() {
    static std::optional<std::string> s_text;
    return s_text;
}

}  // namespace

bool X11Backend::SetClipboardText(const std::string& utf8) {
    if (!Dpy()) {
        LocalText() = utf8;
        return true;
    }
    auto text = Share(std::vector<std::uint8_t>(utf8.begin(), utf8.end()));
    return OwnClipboard({{"UTF8_STRING", "UTF8_STRING", text},
                         {"text/plain;charset=utf-8", "text/plain;charset=utf-8", text},
                         {"STRING", "STRING", Share(Utf8ToLatin1(utf8))}});
}

bool X11Backend::SetClipboardImagePng(std::vector<std::uint8_t> png) {
    if (!Dpy() || png.empty()) return false;
    return OwnClipboard({{"image/png", "image/png", Share(std::move(png))}});
}

std::optional<std::string> X11Backend::GetClipboardText() {
    if (!Dpy()) return LocalText();
    if (OwnsClipboard()) {
        for (const ClipboardOffer& offer : OwnOffers())
            if (offer.target == "UTF8_STRING")
                return std::string(offer.data->begin(), offer.data->end());
        return std::nullopt;
    }
    if (auto utf8 = ReadSelection("UTF8_STRING")) return std::string(utf8->begin(), utf8->end());
    if (auto latin1 = ReadSelection("STRING")) return Latin1ToUtf8(*latin1);
    return std::nullopt;
}

void X11Backend::HandOverClipboard() {
    if (!Dpy() || !OwnsClipboard()) return;
    if (AskManagerToSave()) {
        // The manager may still be fetching the last chunks of a large target.
        ServeClipboardUntil([] { return !TransfersPending(); },
                            GetTickCount64() + kFinishTransfersMs);
        return;
    }
    // Without a manager, or when it would not save: a helper keeps the data.
    if (OwnsClipboard()) StartHelper();
    ServeClipboardUntil([] { return !TransfersPending(); }, GetTickCount64() + kFinishTransfersMs);
}

int X11Backend::RunClipboardHelper() {
    // Holds no directory of the user's busy, and reads its data before anything else.
    if (chdir("/") != 0) return 1;
    auto offers = Deserialise(ReadAll(STDIN_FILENO));
    if (!offers || !InitPlatform()) return 1;
    if (!OwnClipboard(std::move(*offers))) return 1;
    const char confirmed = '1';
    if (!WriteAll(STDOUT_FILENO, reinterpret_cast<const std::uint8_t*>(&confirmed), 1)) return 1;
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO), close(devNull);
    // Serves until another program takes the clipboard and every transfer has finished;
    // the end of the X connection ends the process through Xlib's I/O error exit.
    ServeClipboardUntil([] { return !OwnsClipboard() && !TransfersPending(); }, -1);
    ShutdownPlatform();
    return 0;
}

}  // namespace platform
