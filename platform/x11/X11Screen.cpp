// Implements platform/Screen.h with RandR monitors, EWMH work area, the Xft.dpi resource
// and MIT-SHM (or plain GetImage) grabs of the root window.
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PixelFormat.h"
#include "platform/Screen.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Dib.h"

namespace platform {

using namespace x11;

namespace {

// A copy of the grabbed screen in a pixmap of the server's.
class KeptPixmap final : public KeptScreen {
public:
    KeptPixmap(xcb_pixmap_t pixmap, int width, int height)
        : m_pixmap(pixmap), m_nWidth(width), m_nHeight(height) {}
    ~KeptPixmap() override {
        if (Dpy()) XFreePixmap(Dpy(), m_pixmap);
    }
    bool Restore(CDib& dib) const override;

private:
    xcb_pixmap_t m_pixmap;
    int m_nWidth, m_nHeight;
};

RECT RootRect() {
    return RECT{0, 0, DisplayWidth(Dpy(), ScreenNumber()), DisplayHeight(Dpy(), ScreenNumber())};
}

// Reads a whole 32-bit property of the root; empty when absent.
std::vector<long> RootCardinals(Atom property) {
    std::vector<long> values;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(Dpy(), Root(), property, 0, 1024, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (format == 32) {
            auto* longs = reinterpret_cast<long*>(data);
            values.assign(longs, longs + count);
        }
        XFree(data);
    }
    return values;
}

// Every byte 3 of a 32-bit pixel is padding for X; the program's frozen picture is opaque.
void MakeOpaque(CDib& dib) {
    auto* pixels = reinterpret_cast<std::uint32_t*>(dib.Bits());
    std::size_t count = std::size_t(dib.Width()) * dib.Height();
    for (std::size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
}

// The root's pixels are the frame's own bytes: they can be grabbed straight into it.
bool RootIsBgra32() {
    Visual* v = DefaultVisual(Dpy(), ScreenNumber());
    return v->c_class == TrueColor &&
           IsBgra32(FormatOfVisual(v, DefaultDepth(Dpy(), ScreenNumber())));
}

// Any other TrueColor root (16 or 30 bits, other masks): the server's image, converted.
bool GrabConverted(const RECT& source, CDib& dib) {
    if (DefaultVisual(Dpy(), ScreenNumber())->c_class != TrueColor) return false;
    ErrorTrap trap;
    XImage* image = XGetImage(Dpy(), Root(), source.left, source.top, unsigned(dib.Width()),
                              unsigned(dib.Height()), AllPlanes, ZPixmap);
    bool ok = image && !trap.Failed();
    if (ok) {
        PixelFormat format = FormatOfImage(*image);
        ok = IsSupported(format);
        if (ok)
            ConvertToBgra32(reinterpret_cast<const BYTE*>(image->data), image->bytes_per_line,
                            format, dib.Width(), dib.Height(), dib.Bits(), dib.Pitch());
    }
    if (image) XDestroyImage(image);
    return ok;
}

// A pixmap with the root's pixels of source, copied by the server after the requests
// before; 0 when the server cannot make it. The copy includes every window, as a grab
// does. One round trip tells whether the pixmap was made before anything relies on it.
xcb_pixmap_t KeepCopy(xcb_connection_t* connection, const RECT& source, int width, int height) {
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const xcb_void_cookie_t made = xcb_create_pixmap_checked(
        connection, std::uint8_t(DefaultDepth(Dpy(), ScreenNumber())), pixmap,
        xcb_drawable_t(Root()), std::uint16_t(width), std::uint16_t(height));
    if (xcb_generic_error_t* error = xcb_request_check(connection, made)) {
        std::free(error);  // out of memory: nothing to free
        return 0;
    }
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(connection, gc, pixmap, XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES,
                  values);
    xcb_copy_area(connection, xcb_drawable_t(Root()), pixmap, gc, std::int16_t(source.left),
                  std::int16_t(source.top), 0, 0, std::uint16_t(width), std::uint16_t(height));
    xcb_free_gc(connection, gc);
    xcb_flush(connection);
    return pixmap;
}

// The grab into a shared dib, sent without waiting: a screen's worth of pixels keeps the
// server busy for a while (tens of milliseconds at 3840 x 2160), time in which whileWaiting
// runs here. Xlib's own call would wait for the reply at once, so the requests go through
// the connection's XCB side; Xlib hands its queued requests over first, so the order holds.
// A dib made for the grab gets its pages here, band by band: while the server copies one
// band, the next one's pages are faulted in.
// With keepCopy, the grab reads the copy the server keeps (kept, 0 where it cannot make
// one), and the screen is free for onceKept as soon as that copy is asked for. Without,
// onceKept runs once every band is asked for (the server does what it sends after them):
// then the bands are all asked for at once, the server faulting the pages in itself as it
// copies, so that onceKept's drawing waits for no fault of ours.
bool SharedGrab(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting,
                bool keepCopy, const std::function<void()>& onceKept, xcb_pixmap_t& kept) {
    constexpr int kBands = 8;
    xcb_connection_t* connection = XGetXCBConnection(Dpy());
    const auto segment = xcb_shm_seg_t(SharedMemoryOf(dib)->segment.shmseg);
    const int bandRows = (dib.Height() + kBands - 1) / kBands;
    kept = keepCopy ? KeepCopy(connection, source, dib.Width(), dib.Height()) : 0;
    if (kept && onceKept) onceKept();
    const auto from = kept ? xcb_drawable_t(kept) : xcb_drawable_t(Root());
    const POINT origin = kept ? POINT{0, 0} : POINT{source.left, source.top};
    std::vector<xcb_shm_get_image_cookie_t> cookies;
    for (int top = 0; top < dib.Height(); top += bandRows) {
        const int bottom = std::min(dib.Height(), top + bandRows);
        if (keepCopy || !onceKept) FaultInRows(dib, top, bottom);
        cookies.push_back(xcb_shm_get_image(
            connection, from, std::int16_t(origin.x), std::int16_t(origin.y + top),
            std::uint16_t(dib.Width()), std::uint16_t(bottom - top), ~0u,
            XCB_IMAGE_FORMAT_Z_PIXMAP, segment,
            std::uint32_t(std::size_t(top) * std::size_t(dib.Pitch()))));
        xcb_flush(connection);
    }
    MarkPresent(dib);
    if (!keepCopy && onceKept) onceKept();
    whileWaiting();
    bool ok = true;
    for (const xcb_shm_get_image_cookie_t& cookie : cookies) {
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(connection, cookie, &error);
        ok = ok && reply && !error;
        std::free(reply);
        std::free(error);
    }
    return ok;
}

}  // namespace

bool KeptPixmap::Restore(CDib& dib) const {
    if (!Dpy() || dib.Width() != m_nWidth || dib.Height() != m_nHeight || !IsSharedDib(dib))
        return false;
    XImage* image = WrapDib(dib, true);
    if (!image) return false;
    ErrorTrap trap;
    bool ok = XShmGetImage(Dpy(), m_pixmap, image, 0, 0, AllPlanes) && !trap.Failed();
    UnwrapDib(image);
    if (ok) MakeOpaque(dib);
    return ok;
}

RECT X11Backend::GetVirtualScreenRect() {
    return Dpy() ? RootRect() : RECT{};
}

std::vector<MonitorInfo> X11Backend::GetMonitors() {
    std::vector<MonitorInfo> monitors;
    if (!Dpy()) return monitors;
    int count = 0;
    if (XRRMonitorInfo* info = XRRGetMonitors(Dpy(), Root(), True, &count)) {
        for (int i = 0; i < count; ++i) {
            MonitorInfo m;
            if (char* name = XGetAtomName(Dpy(), info[i].name)) {
                m.name = name;
                XFree(name);
            }
            m.rect =
                RECT{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
            m.widthMm = info[i].mwidth;
            m.primary = info[i].primary;
            if (m.primary)
                monitors.insert(monitors.begin(), m);
            else
                monitors.push_back(m);
        }
        XRRFreeMonitors(info);
    }
    if (monitors.empty()) {
        MonitorInfo whole;
        whole.name = "screen";
        whole.rect = RootRect();
        whole.widthMm = DisplayWidthMM(Dpy(), ScreenNumber());
        whole.primary = true;
        monitors.push_back(whole);
    }
    // Without a monitor marked primary the first one reported counts as primary.
    monitors.front().primary = true;
    return monitors;
}

RECT X11Backend::GetWorkArea() {
    if (!Dpy()) return RECT{};
    std::vector<long> area = RootCardinals(AtomsOf().netWorkarea);
    std::vector<long> current = RootCardinals(AtomsOf().netCurrentDesktop);
    std::size_t desktop = current.empty() ? 0 : std::size_t(current[0]);
    if (area.size() >= 4 * (desktop + 1)) {
        const long* a = &area[4 * desktop];
        if (a[2] > 0 && a[3] > 0)
            return RECT{int(a[0]), int(a[1]), int(a[0] + a[2]), int(a[1] + a[3])};
    }
    return GetMonitors().front().rect;
}

double X11Backend::GetDesktopDpi() {
    if (!Dpy()) return 0;
    // Read the property itself rather than Xlib's copy from connection time, so that a
    // setting made just before the start counts.
    std::string resources = ReadTextProperty(Root(), XA_RESOURCE_MANAGER, XA_STRING);
    double dpi = 0;
    if (XrmDatabase db = XrmGetStringDatabase(resources.c_str())) {
        char* valueType = nullptr;
        XrmValue value;
        if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &valueType, &value) && value.addr)
            dpi = std::strtod(value.addr, nullptr);
        XrmDestroyDatabase(db);
    }
    return dpi > 0 ? dpi : 0;
}

bool X11Backend::IsCompositorRunning() {
    if (!Dpy()) return false;
    return XGetSelectionOwner(Dpy(), AtomsOf().netWmCmScreen) != None;
}

bool X11Backend::GrabScreen(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting,
                std::unique_ptr<KeptScreen>* keep, const std::function<void()>& onceKept) {
    // Whatever happens, the caller's work is done once. Without keep, so is onceKept's,
    // once the grab is under way: asked for, or done where the grab waits for it.
    bool waited = false, drawn = false;
    auto wait = [&] {
        if (!waited && whileWaiting) whileWaiting();
        waited = true;
    };
    auto askedFor = [&] {
        if (drawn || keep || !onceKept) return;
        onceKept();
        drawn = true;
    };
    if (!Dpy() || dib.Width() != RectWidth(source) || dib.Height() != RectHeight(source)) {
        wait();
        return false;
    }
    if (!RootIsBgra32()) {
        wait();
        const bool ok = GrabConverted(source, dib);
        askedFor();
        return ok;
    }
    xcb_pixmap_t kept = 0;
    bool ok = IsSharedDib(dib) &&
              SharedGrab(source, dib, wait, keep != nullptr,
                         keep ? onceKept : std::function<void()>(askedFor), kept);
    wait();
    // A screen onceKept has drawn on, with no copy kept, is not grabbed again.
    if (!ok && !drawn) {
        // No shared memory, or the server refused it: the same pixels through the socket,
        // from the kept copy where there is one (the screen may show onceKept's drawing).
        XImage* image = WrapDib(dib, false);
        if (image) {
            ErrorTrap trap;
            ok = XGetSubImage(Dpy(), kept ? kept : Root(), kept ? 0 : source.left,
                              kept ? 0 : source.top, unsigned(dib.Width()),
                              unsigned(dib.Height()), AllPlanes, ZPixmap, image, 0, 0) &&
                 !trap.Failed();
            UnwrapDib(image);
        }
    }
    askedFor();
    if (ok && kept)
        *keep = std::make_unique<KeptPixmap>(kept, dib.Width(), dib.Height());
    else if (kept)
        XFreePixmap(Dpy(), kept);
    if (ok) MakeOpaque(dib);
    return ok;
}

}  // namespace platform
