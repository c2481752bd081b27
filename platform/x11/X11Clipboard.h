// The CLIPBOARD selection on X11, shared by the files X11Clipboard*.cpp. Private to
// platform/x11.
//
// Owner side (ICCCM 2.2, 2.5, 2.7): one unmapped window per process owns CLIPBOARD with a
// real server time and answers TARGETS, TIMESTAMP, MULTIPLE, SAVE_TARGETS (listed only)
// and the data targets it was given; data larger than one request goes by INCR, one
// chunk per deletion of the requestor's property. Reading, the hand-over at exit and the
// helper process sit on top of this.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::x11 {

// One form of the data: a target name (image/png, UTF8_STRING ...), its property type
// and the bytes.
struct ClipboardOffer {
    std::string target;
    std::string type;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
};

// The window that owns the clipboard and receives the replies to our own requests.
Window ClipboardWindow();
// A current server time, from a zero-length property change on that window.
Time ServerTime();

// Takes CLIPBOARD for these offers (replacing what this process offered before), as of
// the server time given (CurrentTime: now). False when another client holds it after all,
// also when it took the clipboard after that time. Requests made from offeredSince on are
// answered: the helper goes on with the program's offers, and a clipboard manager asks
// with the time of our SAVE_TARGETS request, which may be older than the helper.
bool OwnClipboard(std::vector<ClipboardOffer> offers, Time time = CurrentTime,
                  Time offeredSince = CurrentTime);
// The server time from which this process's offers have been made.
Time OfferedSince();
// True while this process owns CLIPBOARD.
bool OwnsClipboard();
// What this process offers, empty when it does not own the clipboard.
const std::vector<ClipboardOffer>& OwnOffers();
// Incremental transfers to other clients still under way.
bool TransfersPending();

// The events the clipboard code handles itself: for its window, and for the windows of
// clients that are receiving data from it.
bool IsClipboardEvent(const XEvent& ev);
// Handles one such event; false when it was not one.
bool HandleClipboardEvent(XEvent& ev);

// Waits, handling clipboard events only (everything else stays queued), until done()
// holds or the deadline of GetTickCount64 passes. Returns done().
bool ServeClipboardUntil(const std::function<bool()>& done, std::int64_t deadlineMs);
// Waits until an event matching match arrives, handling clipboard events meanwhile; false
// at the deadline, or as soon as giveUp (when given) holds.
bool WaitForEvent(XEvent& ev, const std::function<bool(const XEvent&)>& match,
                  std::int64_t deadlineMs, const std::function<bool()>& giveUp = {});

Atom AtomNamed(const char* name);

}  // namespace platform::x11
