// Owning CLIPBOARD and serving it: TARGETS, TIMESTAMP, MULTIPLE, SAVE_TARGETS and the
// data targets, with INCR transfers for data larger than one request.
#include <X11/Xatom.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/EventLoop.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Events.h"

namespace platform::x11 {
namespace {

// A requestor that has not taken the next chunk for this long has gone away or given up.
constexpr std::int64_t kTransferIdleMs = 10000;
constexpr int kPollSliceMs = 1000;

struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    std::size_t offset = 0;
    std::int64_t lastActivityMs = 0;
};

struct ClipboardState {
    Window window = 0;
    bool owner = false;
    Time ownerTime = CurrentTime;
    Time offeredSince = CurrentTime;  // requests from then on are for these offers
    std::vector<ClipboardOffer> offers;
    std::vector<Atom> targetAtoms;  // of offers, same order
    std::vector<Atom> typeAtoms;
    std::vector<Transfer> transfers;
};

ClipboardState& State() {
    static ClipboardState s_state;
    return s_state;
}

Atom Clipboard() {
    return AtomNamed("CLIPBOARD");
}

// The largest property written in one request: the server's request limit less room for
// the request's own fields.
std::size_t MaxChunkBytes() {
    const long units = XMaxRequestSize(Dpy());
    return std::size_t(std::max(units * 4 - 1024, 4096L));
}

void EnsureWindow() {
    ClipboardState& s = State();
    if (s.window) return;
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    s.window = XCreateWindow(Dpy(), Root(), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                             CWEventMask, &attrs);
    // Who serves the clipboard can be told from outside (the helper outlives the program).
    long pid = long(getpid());
    XChangeProperty(Dpy(), s.window, AtomNamed("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    AddEventFilter([](XEvent& ev) { return HandleClipboardEvent(ev); });
}

void StopWatching(Window requestor) {
    const auto& transfers = State().transfers;
    const bool stillUsed = std::any_of(transfers.begin(), transfers.end(),
                                       [&](const Transfer& t) { return t.requestor == requestor; });
    if (!stillUsed) XSelectInput(Dpy(), requestor, NoEventMask);
}

void DropStaleTransfers() {
    auto& transfers = State().transfers;
    const std::int64_t now = GetTickCount64();
    std::vector<Window> dropped;
    std::erase_if(transfers, [&](const Transfer& t) {
        const bool stale = now - t.lastActivityMs > kTransferIdleMs;
        if (stale) dropped.push_back(t.requestor);
        return stale;
    });
    for (Window w : dropped) StopWatching(w);
}

// Announces an INCR transfer; the chunks follow as the requestor deletes the property.
void StartIncremental(Window requestor, Atom property, Atom type,
                      const std::shared_ptr<const std::vector<std::uint8_t>>& data) {
    XSelectInput(Dpy(), requestor, PropertyChangeMask | StructureNotifyMask);
    long size = long(data->size());
    XChangeProperty(Dpy(), requestor, property, AtomNamed("INCR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&size), 1);
    State().transfers.push_back({requestor, property, type, data, 0, GetTickCount64()});
}

// Puts the target's data in the requestor's property. False for a target we do not offer.
bool Answer(Window requestor, Atom property, Atom target) {
    ClipboardState& s = State();
    Display* dpy = Dpy();
    if (target == AtomNamed("TARGETS")) {
        std::vector<Atom> targets = {AtomNamed("TARGETS"), AtomNamed("TIMESTAMP"),
                                     AtomNamed("MULTIPLE"), AtomNamed("SAVE_TARGETS")};
        targets.insert(targets.end(), s.targetAtoms.begin(), s.targetAtoms.end());
        XChangeProperty(dpy, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(targets.data()), int(targets.size()));
        return true;
    }
    if (target == AtomNamed("TIMESTAMP")) {
        long time = long(s.ownerTime);
        XChangeProperty(dpy, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&time), 1);
        return true;
    }
    if (target == AtomNamed("SAVE_TARGETS")) {
        // Only a clipboard manager acts on it; asked of us, it is answered empty.
        XChangeProperty(dpy, requestor, property, AtomNamed("NULL"), 32, PropModeReplace, nullptr,
                        0);
        return true;
    }
    for (std::size_t i = 0; i < s.offers.size(); ++i) {
        if (s.targetAtoms[i] != target) continue;
        const auto& data = s.offers[i].data;
        if (data->size() > MaxChunkBytes()) {
            StartIncremental(requestor, property, s.typeAtoms[i], data);
        } else {
            XChangeProperty(dpy, requestor, property, s.typeAtoms[i], 8, PropModeReplace,
                            data->data(), int(data->size()));
        }
        return true;
    }
    return false;
}

// MULTIPLE: the requestor's property lists (target, property) pairs; each is answered in
// turn, and a pair that cannot be has its property replaced by None.
bool AnswerMultiple(Window requestor, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(Dpy(), requestor, property, 0, 0x10000, False, AnyPropertyType, &type,
                           &format, &count, &after, &raw) != Success ||
        !raw)
        return false;
    std::vector<long> pairs;
    if (format == 32) {
        const long* values = reinterpret_cast<const long*>(raw);
        pairs.assign(values, values + (count & ~1ul));
    }
    XFree(raw);
    if (pairs.empty()) return false;
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const Atom target = Atom(pairs[i]);
        const Atom into = Atom(pairs[i + 1]);
        if (target == AtomNamed("MULTIPLE") || into == None || !Answer(requestor, into, target))
            pairs[i + 1] = long(None);
    }
    XChangeProperty(Dpy(), requestor, property, AtomNamed("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(pairs.data()), int(pairs.size()));
    return true;
}

void OnSelectionRequest(const XSelectionRequestEvent& r) {
    ClipboardState& s = State();
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = r.display;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = None;
    // Requests made before we took the clipboard were meant for its previous owner.
    const bool ours = s.owner && r.selection == Clipboard() &&
                      (r.time == CurrentTime || r.time >= s.offeredSince);
    // Obsolete clients name no property: the target's name is the property then.
    const Atom property = r.property == None ? r.target : r.property;
    if (ours) {
        if (r.target == AtomNamed("MULTIPLE")) {
            if (r.property != None && AnswerMultiple(r.requestor, r.property))
                reply.property = r.property;
        } else if (Answer(r.requestor, property, r.target)) {
            reply.property = property;
        }
    }
    XSendEvent(Dpy(), r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(Dpy());
}

// The requestor took a chunk: the next one, or the empty one that ends the transfer.
void OnPropertyDeleted(const XPropertyEvent& e) {
    auto& transfers = State().transfers;
    auto it = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& t) {
        return t.requestor == e.window && t.property == e.atom;
    });
    if (it == transfers.end()) return;
    const std::size_t n = std::min(MaxChunkBytes(), it->data->size() - it->offset);
    XChangeProperty(Dpy(), it->requestor, it->property, it->type, 8, PropModeReplace,
                    it->data->data() + it->offset, int(n));
    it->offset += n;
    it->lastActivityMs = GetTickCount64();
    if (n == 0) {
        const Window requestor = it->requestor;
        transfers.erase(it);
        StopWatching(requestor);
    }
    XFlush(Dpy());
}

void OnRequestorDestroyed(Window window) {
    std::erase_if(State().transfers, [&](const Transfer& t) { return t.requestor == window; });
}

struct MatchArg {
    const std::function<bool(const XEvent&)>* match;
    bool all;
};

Bool MatchOrClipboard(Display*, XEvent* ev, XPointer arg) {
    const auto* m = reinterpret_cast<const MatchArg*>(arg);
    if (m->all) return True;
    return (m->match && (*m->match)(*ev)) || IsClipboardEvent(*ev);
}

// Waits for the connection to have something to read, until the deadline (-1: none).
void WaitForConnection(std::int64_t deadlineMs) {
    XFlush(Dpy());
    int timeout = kPollSliceMs;
    if (deadlineMs >= 0)
        timeout = int(std::clamp<std::int64_t>(deadlineMs - GetTickCount64(), 0, kPollSliceMs));
    pollfd fd{ConnectionNumber(Dpy()), POLLIN, 0};
    poll(&fd, 1, timeout);
    XEventsQueued(Dpy(), QueuedAfterReading);
}

}  // namespace

Atom AtomNamed(const char* name) {
    return XInternAtom(Dpy(), name, False);
}

Window ClipboardWindow() {
    EnsureWindow();
    return State().window;
}

Time ServerTime() {
    const Window window = ClipboardWindow();
    const Atom property = AtomNamed("_TESSELSHOT_TIMESTAMP");
    XChangeProperty(Dpy(), window, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    const bool got = WaitForEvent(
        ev,
        [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window &&
                   e.xproperty.atom == property;
        },
        GetTickCount64() + 2000);
    return got ? ev.xproperty.time : CurrentTime;
}

bool OwnClipboard(std::vector<ClipboardOffer> offers, Time time, Time offeredSince) {
    ClipboardState& s = State();
    const Window window = ClipboardWindow();
    if (time == CurrentTime) time = ServerTime();
    if (offeredSince == CurrentTime || offeredSince > time) offeredSince = time;
    XSetSelectionOwner(Dpy(), Clipboard(), window, time);
    if (XGetSelectionOwner(Dpy(), Clipboard()) != window) {
        s.owner = false;
        s.offers.clear();
        s.targetAtoms.clear();
        s.typeAtoms.clear();
        return false;
    }
    s.owner = true;
    s.ownerTime = time;
    s.offeredSince = offeredSince;
    s.offers = std::move(offers);
    s.targetAtoms.clear();
    s.typeAtoms.clear();
    for (const ClipboardOffer& offer : s.offers) {
        s.targetAtoms.push_back(AtomNamed(offer.target.c_str()));
        s.typeAtoms.push_back(AtomNamed(offer.type.c_str()));
    }
    XFlush(Dpy());
    return true;
}

bool OwnsClipboard() {
    return State().owner;
}

Time OfferedSince() {
    return State().offeredSince;
}

const std::vector<ClipboardOffer>& OwnOffers() {
    return State().offers;
}

bool TransfersPending() {
    DropStaleTransfers();
    return !State().transfers.empty();
}

bool IsClipboardEvent(const XEvent& ev) {
    const ClipboardState& s = State();
    if (!s.window) return false;
    if (ev.xany.window == s.window) return true;
    return std::any_of(s.transfers.begin(), s.transfers.end(),
                       [&](const Transfer& t) { return t.requestor == ev.xany.window; });
}

bool HandleClipboardEvent(XEvent& ev) {
    if (!IsClipboardEvent(ev)) return false;
    ClipboardState& s = State();
    switch (ev.type) {
        case SelectionRequest:
            OnSelectionRequest(ev.xselectionrequest);
            break;
        case SelectionClear:
            if (ev.xselectionclear.selection == Clipboard()) {
                // Transfers under way keep their own reference to the data and finish.
                s.owner = false;
                s.offers.clear();
                s.targetAtoms.clear();
                s.typeAtoms.clear();
            }
            break;
        case PropertyNotify:
            if (ev.xproperty.state == PropertyDelete && ev.xproperty.window != s.window)
                OnPropertyDeleted(ev.xproperty);
            break;
        case DestroyNotify:
            OnRequestorDestroyed(ev.xdestroywindow.window);
            break;
        default:
            break;  // late replies to our own requests: nobody waits for them now
    }
    DropStaleTransfers();
    return true;
}

bool ServeClipboardUntil(const std::function<bool()>& done, std::int64_t deadlineMs) {
    // With no deadline this is the helper's loop: nothing else reads events, so whatever
    // else arrives is dropped rather than left to pile up.
    MatchArg arg{nullptr, deadlineMs < 0};
    for (;;) {
        XEvent ev;
        while (XCheckIfEvent(Dpy(), &ev, MatchOrClipboard, reinterpret_cast<XPointer>(&arg)))
            HandleClipboardEvent(ev);
        if (done()) return true;
        if (deadlineMs >= 0 && GetTickCount64() >= deadlineMs) return false;
        WaitForConnection(deadlineMs);
    }
}

bool WaitForEvent(XEvent& ev, const std::function<bool(const XEvent&)>& match,
                  std::int64_t deadlineMs, const std::function<bool()>& giveUp) {
    MatchArg arg{&match, false};
    for (;;) {
        while (XCheckIfEvent(Dpy(), &ev, MatchOrClipboard, reinterpret_cast<XPointer>(&arg))) {
            if (match(ev)) return true;
            HandleClipboardEvent(ev);
        }
        if (GetTickCount64() >= deadlineMs || (giveUp && giveUp())) return false;
        WaitForConnection(deadlineMs);
    }
}

}  // namespace platform::x11
