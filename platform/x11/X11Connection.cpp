// Implements X11Backend's connection, event reading and flushing.
#include "platform/x11/X11Connection.h"

#include <X11/Xresource.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Window.h"

namespace platform::x11 {
namespace {

Display* g_display = nullptr;
Atoms g_atoms;
XIM g_inputMethod = nullptr;
bool g_shm = false;
bool g_inputMethodTried = false;
std::unordered_map<Window, CWnd*> g_windows;
bool g_trappedError = false;
int g_fixesEventBase = -1;

// Layered windows change form when a compositor starts or stops: follow the owner of
// the selection a compositor of this screen holds.
void WatchCompositor() {
    int eventBase, errorBase;
    if (!XFixesQueryExtension(g_display, &eventBase, &errorBase)) return;
    g_fixesEventBase = eventBase;
    XFixesSelectSelectionInput(
        g_display, RootWindow(g_display, DefaultScreen(g_display)), g_atoms.netWmCmScreen,
        XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
            XFixesSelectionClientCloseNotifyMask);
}

// Errors outside a trap come from requests on windows that another client destroyed
// meanwhile; they are not worth ending the program for.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

int RecordError(Display*, XErrorEvent*) {
    g_trappedError = true;
    return 0;
}

// One XInternAtoms request for the whole table.
void InternAtoms() {
    std::string screen = std::to_string(DefaultScreen(g_display));
    std::string compositor = "_NET_WM_CM_S" + screen;
    std::string xsettings = "_XSETTINGS_S" + screen;
    Atoms& a = g_atoms;
    const std::pair<Atom*, const char*> table[] = {
        {&a.wmProtocols, "WM_PROTOCOLS"},
        {&a.wmDeleteWindow, "WM_DELETE_WINDOW"},
        {&a.wmState, "WM_STATE"},
        {&a.utf8String, "UTF8_STRING"},
        {&a.netWmName, "_NET_WM_NAME"},
        {&a.netWorkarea, "_NET_WORKAREA"},
        {&a.netCurrentDesktop, "_NET_CURRENT_DESKTOP"},
        {&a.netWmPid, "_NET_WM_PID"},
        {&a.programMessage, "_TESSELSHOT_MESSAGE"},
        {&a.instanceEnding, "_TESSELSHOT_ENDING"},
        {&a.motifWmHints, "_MOTIF_WM_HINTS"},
        {&a.netWmWindowType, "_NET_WM_WINDOW_TYPE"},
        {&a.netWmWindowTypeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
        {&a.comptonShadow, "_COMPTON_SHADOW"},
        {&a.netWmMoveresize, "_NET_WM_MOVERESIZE"},
        {&a.netWmCmScreen, compositor.c_str()},
        {&a.netClientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&a.netFrameExtents, "_NET_FRAME_EXTENTS"},
        {&a.gtkFrameExtents, "_GTK_FRAME_EXTENTS"},
        {&a.netWmState, "_NET_WM_STATE"},
        {&a.netWmStateHidden, "_NET_WM_STATE_HIDDEN"},
        {&a.netWmDesktop, "_NET_WM_DESKTOP"},
        {&a.netSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&a.xsettingsScreen, xsettings.c_str()},
        {&a.xsettingsSettings, "_XSETTINGS_SETTINGS"},
    };
    constexpr std::size_t kCount = std::size(table);
    char* names[kCount];
    Atom atoms[kCount];
    for (std::size_t i = 0; i < kCount; ++i) names[i] = const_cast<char*>(table[i].second);
    XInternAtoms(g_display, names, int(kCount), False, atoms);
    for (std::size_t i = 0; i < kCount; ++i) *table[i].first = atoms[i];
}

}  // namespace

Display* Dpy() { return g_display; }
int ScreenNumber() { return DefaultScreen(g_display); }
Window Root() { return RootWindow(g_display, DefaultScreen(g_display)); }
const Atoms& AtomsOf() { return g_atoms; }
XIM InputMethod() { return g_inputMethod; }
bool ShmAvailable() { return g_shm; }

CWnd* WindowFromXid(Window xid) {
    auto it = g_windows.find(xid);
    return it == g_windows.end() ? nullptr : it->second;
}
void MapXid(Window xid, CWnd* window) { g_windows[xid] = window; }
void UnmapXid(Window xid) { g_windows.erase(xid); }

std::vector<CWnd*> AllWindows() {
    std::vector<CWnd*> windows;
    for (const auto& [xid, window] : g_windows) windows.push_back(window);
    return windows;
}

int FixesEventBase() { return g_fixesEventBase; }

std::string ReadTextProperty(Window window, Atom property, Atom type) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(g_display, window, property, 0, 1 << 20, False, type, &actualType,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 8) text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

ErrorTrap::ErrorTrap() : m_previous(XSetErrorHandler(RecordError)) {
    XSync(g_display, False);
    g_trappedError = false;
}
ErrorTrap::~ErrorTrap() {
    XSync(g_display, False);
    XSetErrorHandler(m_previous);
}
bool ErrorTrap::Failed() {
    XSync(g_display, False);
    return g_trappedError;
}

}  // namespace platform::x11

namespace platform::x11 {

bool X11Backend::Connect(bool openInputMethod, std::string& whyNot) {
    if (g_display) return true;
    std::setlocale(LC_CTYPE, "");
    // The input method hands composed text over in the locale's encoding; in a locale
    // that cannot hold Chinese (plain C, say) it would be lost, so use UTF-8 there.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    g_display = XOpenDisplay(nullptr);
    if (!g_display) {
        const char* display = std::getenv("DISPLAY");
        whyNot = std::string("cannot open the X display \"") + (display ? display : "") + "\"";
        return false;
    }
    XSetErrorHandler(IgnoreError);
    XrmInitialize();

    InternAtoms();

    int major, minor;
    Bool pixmaps;
    g_shm = XShmQueryVersion(g_display, &major, &minor, &pixmaps);

    WatchCompositor();
    if (openInputMethod) OpenInputMethod();
    return true;
}

void X11Backend::OpenInputMethod() {
    if (!g_display || g_inputMethodTried) return;
    g_inputMethodTried = true;
    ReadKeyboardMapping(g_display);  // typed text needs it as much as the input method
    if (XSupportsLocale()) {
        XSetLocaleModifiers("");
        g_inputMethod = XOpenIM(g_display, nullptr, nullptr, nullptr);
    }
    if (!g_inputMethod) return;
    // Windows made before it was open get their input contexts now; the one that already
    // has the focus missed its FocusIn for the context, so its context takes the focus.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(g_display, &focus, &revert);
    for (const auto& [xid, window] : g_windows) {
        WindowImpl* impl = WindowImpl::Of(*window);
        if (!impl) continue;
        CreateInputContext(*impl);
        if (impl->inputContext && impl->xid == focus) XSetICFocus(impl->inputContext);
    }
}

void X11Backend::Disconnect() {
    if (!g_display) return;
    if (g_inputMethod) XCloseIM(g_inputMethod);
    g_inputMethod = nullptr;
    g_inputMethodTried = false;
    XCloseDisplay(g_display);
    g_display = nullptr;
    g_windows.clear();
}

int X11Backend::ConnectionFd() { return g_display ? ConnectionNumber(g_display) : -1; }

bool X11Backend::HasQueuedEvents() { return g_display && XEventsQueued(g_display, QueuedAlready) > 0; }

void X11Backend::Flush() {
    if (g_display) XFlush(g_display);
}

}  // namespace platform::x11
