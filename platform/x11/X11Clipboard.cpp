// Implements platform/Clipboard.h: offering text and pictures, reading text, and keeping
// the data alive after the program ends (clipboard manager or helper process).
#include "platform/x11/X11Clipboard.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/BackendChoice.h"
#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/Process.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"

namespace platform {

using namespace x11;

namespace {

// Reading the clipboard's text, every form and chunk of it: a paste that takes longer, or
// an INCR transfer that grows beyond the cap, comes from an owner that will not finish.
constexpr int kReadDeadlineMs = 2000;
constexpr std::size_t kMaxPasteBytes = std::size_t(16) << 20;
// A clipboard manager answering SAVE_TARGETS. Some own CLIPBOARD_MANAGER and never answer;
// past this the helper takes over, and a manager that answers later takes the clipboard
// from the helper, which then ends.
constexpr int kManagerAnswerMs = 300;
// The helper taking the clipboard over is waited for as long as it runs; this only keeps
// a helper that hangs from holding up the program's end for ever.
constexpr int kHelperStartLimitMs = 30000;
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

// The clipboard's contents in the form target, from its current owner, read before the
// deadline and no larger than kMaxPasteBytes. refused: the owner answered that it has no
// such form (so another may be asked for).
std::optional<std::vector<std::uint8_t>> ReadSelection(const char* target, std::int64_t deadlineMs,
                                                       bool& refused) {
    refused = false;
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
        deadlineMs);
    if (!replied) return std::nullopt;
    refused = ev.xselection.property == None;
    if (refused) return std::nullopt;
    Atom type;
    std::vector<std::uint8_t> bytes;
    if (!TakeProperty(window, property, type, bytes)) return std::nullopt;
    if (type != AtomNamed("INCR")) {
        if (bytes.size() > kMaxPasteBytes) return std::nullopt;
        return bytes;
    }

    // INCR: every new value of the property is the next chunk; an empty one ends it.
    std::vector<std::uint8_t> whole, chunk;
    for (;;) {
        const bool more = WaitForEvent(
            ev,
            [&](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == window &&
                       e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
            },
            deadlineMs);
        if (!more || !TakeProperty(window, property, type, chunk)) return std::nullopt;
        if (chunk.empty()) return whole;
        if (chunk.size() > kMaxPasteBytes - whole.size()) return std::nullopt;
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
        GetTickCount64() + kManagerAnswerMs,
        [] { return !OwnsClipboard() && !TransfersPending(); });
    const bool saved = replied && ev.xselection.property != None;
    return saved || (!OwnsClipboard() && !TransfersPending());
}

// What the helper is handed, in an in-memory file on its standard input: the magic, the
// server times of the offers and of the hand-over, then per offer the target, the type
// and the data, each preceded by its length.
struct HelperPayload {
    Time offeredSince = CurrentTime;
    Time handOverTime = CurrentTime;
    std::vector<ClipboardOffer> offers;
};

bool WriteAll(int fd, const void* bytes, std::size_t size) {
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool ReadExactly(int fd, void* bytes, std::size_t size) {
    auto* data = static_cast<std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool WritePayload(int fd, Time handOverTime) {
    const std::uint64_t times[2] = {OfferedSince(), handOverTime};
    bool ok = WriteAll(fd, kPayloadMagic, sizeof kPayloadMagic) && WriteAll(fd, times, 16);
    auto put = [&](const void* bytes, std::size_t n) {
        const std::uint64_t length = n;
        ok = ok && WriteAll(fd, &length, 8) && WriteAll(fd, bytes, n);
    };
    for (const ClipboardOffer& offer : OwnOffers()) {
        put(offer.target.data(), offer.target.size());
        put(offer.type.data(), offer.type.size());
        put(offer.data->data(), offer.data->size());
    }
    return ok;
}

// Reads the payload straight into the offers' own buffers: the picture is held once.
std::optional<HelperPayload> ReadPayload(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::uint64_t left = std::uint64_t(st.st_size);
    char magic[sizeof kPayloadMagic];
    std::uint64_t times[2];
    if (left < sizeof magic + sizeof times || !ReadExactly(fd, magic, sizeof magic) ||
        std::memcmp(magic, kPayloadMagic, sizeof magic) != 0 ||
        !ReadExactly(fd, times, sizeof times))
        return std::nullopt;
    left -= sizeof magic + sizeof times;
    auto take = [&](auto& field) {
        std::uint64_t length;
        if (left < 8 || !ReadExactly(fd, &length, 8) || length > left - 8) return false;
        left -= 8 + length;
        field.resize(length);
        return ReadExactly(fd, field.data(), length);
    };
    HelperPayload payload{Time(times[0]), Time(times[1]), {}};
    while (left > 0) {
        std::string target, type;
        std::vector<std::uint8_t> data;
        if (!take(target) || !take(type) || !take(data) || target.empty()) return std::nullopt;
        payload.offers.push_back({std::move(target), std::move(type), Share(std::move(data))});
    }
    if (payload.offers.empty()) return std::nullopt;
    return payload;
}

// Starts this program as the helper, hands it the offers, and serves the clipboard until
// the helper has taken it over (or has ended without). True when it has.
bool StartHelper() {
    // The helper takes the clipboard as of now: should anyone else take it before the
    // helper has started (a clipboard manager answering late, the user copying elsewhere),
    // the server refuses the helper, and the newer owner keeps it.
    const Time handOverTime = ServerTime();
    const int data = memfd_create("tesselshot-clipboard", MFD_CLOEXEC);
    if (data < 0) return false;
    int confirm[2];
    if (!WritePayload(data, handOverTime) || lseek(data, 0, SEEK_SET) != 0 ||
        pipe2(confirm, O_CLOEXEC) != 0) {
        close(data);
        return false;
    }
    // Started afresh from our own executable rather than forked: a fork would carry our
    // threads' state and our X connection. Named as we are, not after /proc/self/exe.
    const pid_t pid = StartProcess(
        "/proc/self/exe", {program_invocation_short_name, kClipboardHelperArgument},
        {data, confirm[1]}, /*newSession=*/true, {std::string(kForcedBackendVariable) + "=x11"});
    close(data);
    close(confirm[1]);
    // The helper writes '1' once it owns the clipboard; the pipe closes without it when
    // the helper ends first.
    bool answered = false, confirmed = false;
    auto helperAnswered = [&] {
        pollfd fd{confirm[0], POLLIN, 0};
        if (!answered && poll(&fd, 1, 0) == 1) {
            char answer = 0;
            answered = true;
            confirmed = read(confirm[0], &answer, 1) == 1 && answer == '1';
        }
        return answered;
    };
    if (pid > 0)
        ServeClipboardUntil([&] { return !OwnsClipboard() || helperAnswered(); },
                            GetTickCount64() + kHelperStartLimitMs);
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
    const std::int64_t deadline = GetTickCount64() + kReadDeadlineMs;
    bool refused;
    if (auto utf8 = ReadSelection("UTF8_STRING", deadline, refused))
        return std::string(utf8->begin(), utf8->end());
    // Older owners offer Latin-1 only; an owner that did not finish is not asked again.
    if (!refused) return std::nullopt;
    if (auto latin1 = ReadSelection("STRING", deadline, refused)) return Latin1ToUtf8(*latin1);
    return std::nullopt;
}

void X11Backend::HandOverClipboard() {
    if (!Dpy() || !OwnsClipboard()) return;
    // Without a manager, or when it would not save (or not soon): a helper keeps the data.
    if (!AskManagerToSave() && OwnsClipboard()) StartHelper();
    // A manager or another client may still be fetching the last chunks of a large target.
    ServeClipboardUntil([] { return !TransfersPending(); }, GetTickCount64() + kFinishTransfersMs);
}

int X11Backend::RunClipboardHelper() {
    auto payload = ReadPayload(STDIN_FILENO);
    // The in-memory file goes with our standard input: the data lives on in the offers.
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    if (!payload) return 1;
    if (!OwnClipboard(std::move(payload->offers), payload->handOverTime, payload->offeredSince))
        return 1;
    const char confirmed = '1';
    [[maybe_unused]] const bool told = WriteAll(STDOUT_FILENO, &confirmed, 1);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO), close(devNull);
    // Serves until another program takes the clipboard and every transfer has finished;
    // the end of the X connection ends the process through Xlib's I/O error exit.
    ServeClipboardUntil([] { return !OwnsClipboard() && !TransfersPending(); }, -1);
    ShutdownPlatform();
    return 0;
}

}  // namespace platform
