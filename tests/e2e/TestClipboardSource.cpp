// A clipboard owner that never finishes a paste, for the end-to-end tests: it owns
// CLIPBOARD and answers UTF8_STRING with an INCR transfer whose end never comes.
//   tessel_test_clipboard_source flood FILE  a 256 KiB chunk as soon as the last is taken,
//                                            up to 256 MiB, then nothing more
//   tessel_test_clipboard_source drip FILE   one byte every 300 ms, for ever
// FILE holds the number of bytes the reader has taken so far.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

Display* g_dpy;

Atom A(const char* name) {
    return XInternAtom(g_dpy, name, False);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || !(g_dpy = XOpenDisplay(nullptr))) return 2;
    const bool flood = std::strcmp(argv[1], "flood") == 0;
    const std::size_t chunkBytes = flood ? 256 * 1024 : 1;
    const std::size_t limit = flood ? std::size_t(256) << 20 : ~std::size_t(0);
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    const Window window = XCreateWindow(g_dpy, DefaultRootWindow(g_dpy), 0, 0, 1, 1, 0, 0,
                                        InputOnly, CopyFromParent, CWEventMask, &attrs);
    XChangeProperty(g_dpy, window, A("_TEST_TIME"), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    XWindowEvent(g_dpy, window, PropertyChangeMask, &ev);
    XSetSelectionOwner(g_dpy, A("CLIPBOARD"), window, ev.xproperty.time);

    const std::vector<unsigned char> chunk(chunkBytes, 'x');
    Window requestor = None;
    Atom property = None;
    std::size_t sent = 0;
    for (;;) {
        XNextEvent(g_dpy, &ev);
        if (ev.type == SelectionRequest) {
            const XSelectionRequestEvent r = ev.xselectionrequest;
            XSelectionEvent reply{SelectionNotify, 0,        True, g_dpy, r.requestor,
                                  r.selection,     r.target, None, r.time};
            if (r.target == A("UTF8_STRING") && requestor == None) {
                requestor = r.requestor;
                property = r.property;
                XSelectInput(g_dpy, requestor, PropertyChangeMask);
                long size = long(limit < ~std::size_t(0) ? limit : 1 << 30);
                XChangeProperty(g_dpy, requestor, property, A("INCR"), 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&size), 1);
                reply.property = property;
            }
            XSendEvent(g_dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        } else if (ev.type == PropertyNotify && ev.xproperty.window == requestor &&
                   ev.xproperty.atom == property && ev.xproperty.state == PropertyDelete &&
                   sent < limit) {
            // A reader that gives up stops deleting the property: no more chunks then.
            if (!flood) usleep(300 * 1000);
            XChangeProperty(g_dpy, requestor, property, A("UTF8_STRING"), 8, PropModeReplace,
                            chunk.data(), int(chunk.size()));
            sent += chunk.size();
            // Replaced whole, so that it is never read half-written.
            const std::string part = std::string(argv[2]) + ".part";
            if (FILE* out = std::fopen(part.c_str(), "w")) {
                std::fprintf(out, "%zu\n", sent);
                std::fclose(out);
                std::rename(part.c_str(), argv[2]);
            }
        }
        XFlush(g_dpy);
    }
}
