// A clipboard manager for the end-to-end tests, as the desktop ones behave: it owns
// CLIPBOARD_MANAGER; asked for SAVE_TARGETS, it fetches the listed targets with one
// MULTIPLE request (following INCR), takes CLIPBOARD over, answers the program, and from
// then on serves what it saved. The saved image/png is also written to the file given.
//   tessel_test_clipboard_manager FILE                  as above
//   tessel_test_clipboard_manager --answer-after MS FILE  the same, MS late
//   tessel_test_clipboard_manager --silent FILE         owns CLIPBOARD_MANAGER and never
//       answers (as xfce4-clipman 1.6 does); FILE gets the server time of the request
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// main sets both globals before it calls a helper that uses them; the helpers read the connection
// and the window from here.
Display* g_dpy;
Window g_window;

Atom A(const char* name) {
    return XInternAtom(g_dpy, name, False);
}

// Appending zero bytes leaves the property as it is, yet the server still reports a change,
// stamped with its own time. g_window must have PropertyChangeMask selected before this is called,
// or the wait never ends.
Time ServerTime() {
    XChangeProperty(g_dpy, g_window, A("_TEST_TIME"), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    XWindowEvent(g_dpy, g_window, PropertyChangeMask, &ev);
    return ev.xproperty.time;
}

// Reads a whole property of g_window and deletes it in the same request. During an INCR transfer
// that deletion is what asks the owner for the next chunk. A property that does not exist gives
// type None and no bytes.
std::vector<unsigned char> Take(Atom property, Atom* type) {
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<unsigned char> bytes;
    XGetWindowProperty(g_dpy, g_window, property, 0, LONG_MAX / 4, True, AnyPropertyType, type,
                       &format, &count, &after, &data);
    if (data) {
        // Xlib hands format 32 items over as longs, whatever their size on the wire: with 8-byte
        // longs, 4 atoms make 32 bytes here, not 16.
        bytes.assign(data, data + count * (format == 32 ? sizeof(long) : std::size_t(format / 8)));
        XFree(data);
    }
    return bytes;
}

// Take's own deletions raise PropertyNotify too, so the state has to be checked as well as the
// atom.
Bool IsNewValue(Display*, XEvent* ev, XPointer arg) {
    return ev->type == PropertyNotify && ev->xproperty.window == g_window &&
           ev->xproperty.atom == *reinterpret_cast<Atom*>(arg) &&
           ev->xproperty.state == PropertyNewValue;
}

// Returns a plain value at once. For INCR, the first Take has already deleted the marker, which
// starts the transfer; chunks are then joined until an empty one ends it: 4096, 4096, 100 and 0
// bytes give 8292. This counts on the marker's own notification having gone through main's loop
// before the SelectionNotify, or it would be taken for the first chunk.
std::vector<unsigned char> Read(Atom property) {
    Atom type;
    std::vector<unsigned char> bytes = Take(property, &type);
    if (type != A("INCR")) return bytes;
    std::vector<unsigned char> whole;
    for (;;) {
        XEvent ev;
        // XIfEvent takes out only the matching event; selection requests that arrive meanwhile
        // stay queued for main.
        XIfEvent(g_dpy, &ev, IsNewValue, reinterpret_cast<XPointer>(&property));
        std::vector<unsigned char> chunk = Take(property, &type);
        if (chunk.empty()) return whole;
        whole.insert(whole.end(), chunk.begin(), chunk.end());
    }
}

// A requestor that has gone (the program ended while we were busy) is no reason to end.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool silent = argc == 3 && std::strcmp(argv[1], "--silent") == 0;
    const bool late = argc == 4 && std::strcmp(argv[1], "--answer-after") == 0;
    if ((argc != 2 && !silent && !late) || !(g_dpy = XOpenDisplay(nullptr))) return 2;
    const char* file = argv[argc - 1];
    const int lateMs = late ? std::atoi(argv[2]) : 0;
    // Xlib's default handler would end the process on the first error.
    XSetErrorHandler(IgnoreErrors);
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    // Never mapped: the window only owns selections and holds properties. The event mask is part
    // of its creation because ServerTime, called next, waits for a property event.
    g_window = XCreateWindow(g_dpy, DefaultRootWindow(g_dpy), 0, 0, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attrs);
    XSetSelectionOwner(g_dpy, A("CLIPBOARD_MANAGER"), g_window, ServerTime());

    std::map<Atom, std::vector<unsigned char>> saved;
    // The SAVE_TARGETS request still to be answered. Its reply goes out only once the MULTIPLE
    // conversion is back, and waiting tells whether one is under way.
    XSelectionRequestEvent pending{};
    bool waiting = false;
    for (;;) {
        XEvent ev;
        XNextEvent(g_dpy, &ev);
        if (ev.type == SelectionRequest) {
            XSelectionRequestEvent r = ev.xselectionrequest;
            if (r.selection == A("CLIPBOARD_MANAGER") && r.target == A("SAVE_TARGETS") && silent) {
                if (FILE* out = std::fopen(file, "w")) {
                    std::fprintf(out, "%lu\n", r.time);
                    std::fclose(out);
                }
                continue;
            }
            if (r.selection == A("CLIPBOARD_MANAGER") && r.target == A("SAVE_TARGETS")) {
                // The targets to save, listed on the requestor's property.
                int format;
                unsigned long count, after;
                unsigned char* data = nullptr;
                Atom type;
                // Read without deleting, since the property is the requestor's. The length allows
                // up to 1024 atoms.
                XGetWindowProperty(g_dpy, r.requestor, r.property, 0, 1024, False, XA_ATOM, &type,
                                   &format, &count, &after, &data);
                // Target and destination property alternate, as MULTIPLE wants them: two targets T
                // and U become T, _TEST_SAVE_0, U, _TEST_SAVE_1. They are longs because Xlib
                // expects format 32 data in that form.
                std::vector<long> pairs;
                for (unsigned long i = 0; data && i < count; ++i) {
                    pairs.push_back(reinterpret_cast<long*>(data)[i]);
                    pairs.push_back(long(A(("_TEST_SAVE_" + std::to_string(i)).c_str())));
                }
                if (data) XFree(data);
                // A manager busy elsewhere before it fetches: the program moves on meanwhile.
                if (lateMs > 0) usleep(useconds_t(lateMs) * 1000);
                // The list has to be in place before the conversion is requested, because the
                // owner reads it from there.
                XChangeProperty(g_dpy, g_window, A("_TEST_MULTIPLE"), A("ATOM_PAIR"), 32,
                                PropModeReplace, reinterpret_cast<unsigned char*>(pairs.data()),
                                int(pairs.size()));
                XConvertSelection(g_dpy, A("CLIPBOARD"), A("MULTIPLE"), A("_TEST_MULTIPLE"),
                                  g_window, r.time);
                pending = r;
                waiting = true;
                // No reply yet. This also skips the XFlush below, but XNextEvent flushes the
                // output itself before it blocks.
                continue;
            }
            // Starts out as a refusal, property None; only the branches that store data fill the
            // property in.
            XSelectionEvent reply{SelectionNotify, 0,        True, g_dpy, r.requestor,
                                  r.selection,     r.target, None, r.time};
            if (r.selection == A("CLIPBOARD") && r.target == A("TARGETS")) {
                std::vector<Atom> targets = {A("TARGETS")};
                for (const auto& [target, bytes] : saved) targets.push_back(target);
                XChangeProperty(g_dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(targets.data()),
                                int(targets.size()));
                reply.property = r.property;
            } else if (r.selection == A("CLIPBOARD") && saved.count(r.target)) {
                // Served in one piece: the tests keep what passes through here small.
                const auto& bytes = saved[r.target];
                XChangeProperty(g_dpy, r.requestor, r.property, r.target, 8, PropModeReplace,
                                bytes.data(), int(bytes.size()));
                reply.property = r.property;
            }
            // With an empty event mask the event goes to the client that created the requestor
            // window.
            XSendEvent(g_dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        } else if (ev.type == SelectionNotify && waiting && ev.xselection.target == A("MULTIPLE")) {
            waiting = false;
            Atom type;
            std::vector<unsigned char> raw = Take(A("_TEST_MULTIPLE"), &type);
            const long* pairs = reinterpret_cast<const long*>(raw.data());
            // A property of None means the whole MULTIPLE was refused. Otherwise i steps over
            // pairs: 4 longs give i = 0 and 2, and a destination of None marks a target the owner
            // could not convert.
            for (std::size_t i = 0;
                 ev.xselection.property != None && i + 1 < raw.size() / sizeof(long); i += 2)
                if (Atom(pairs[i + 1]) != None) saved[Atom(pairs[i])] = Read(Atom(pairs[i + 1]));
            const bool ok = saved.count(A("image/png")) || saved.count(A("UTF8_STRING"));
            if (saved.count(A("image/png"))) {
                // Written before the reply is sent, so the file is complete by the time the
                // program hears that its clipboard was saved.
                if (FILE* out = std::fopen(file, "wb")) {
                    std::fwrite(saved[A("image/png")].data(), 1, saved[A("image/png")].size(), out);
                    std::fclose(out);
                }
            }
            // CLIPBOARD changes hands before the answer, so the program can end on that answer
            // without leaving the selection ownerless.
            if (ok) XSetSelectionOwner(g_dpy, A("CLIPBOARD"), g_window, ServerTime());
            XSelectionEvent reply{SelectionNotify,
                                  0,
                                  True,
                                  g_dpy,
                                  pending.requestor,
                                  pending.selection,
                                  pending.target,
                                  ok ? pending.property : None,
                                  pending.time};
            XSendEvent(g_dpy, pending.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        }
        XFlush(g_dpy);
    }
}
