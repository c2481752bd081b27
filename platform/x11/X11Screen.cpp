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

// Pixmaps with the root's pixels of source, one per band of bandRows rows, copied by the
// server after the requests before; empty when the server cannot make them. The copy
// includes every window, as a grab does. One round trip tells whether the pixmaps were
// made before anything relies on them.
std::vector<xcb_pixmap_t> KeepCopy(xcb_connection_t* connection, const RECT& source, int width,
                                   int height, int bandRows) {
    std::vector<xcb_pixmap_t> pixmaps;
    std::vector<xcb_void_cookie_t> made;
    for (int top = 0; top < height; top += bandRows) {
        pixmaps.push_back(xcb_generate_id(connection));
        made.push_back(xcb_create_pixmap_checked(
            connection, std::uint8_t(DefaultDepth(Dpy(), ScreenNumber())), pixmaps.back(),
            xcb_drawable_t(Root()), std::uint16_t(width),
            std::uint16_t(std::min(bandRows, height - top))));
    }
    bool allMade = true;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, made[i])) {
            std::free(error);  // out of memory: this one is not there to free
            pixmaps[i] = 0;
            allMade = false;
        }
    }
    if (!allMade) {
        for (xcb_pixmap_t pixmap : pixmaps)
            if (pixmap) xcb_free_pixmap(connection, pixmap);
        return {};
    }
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(connection, gc, pixmaps.front(),
                  XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
    for (std::size_t i = 0; i < pixmaps.size(); ++i) {
        const int top = int(i) * bandRows;
        xcb_copy_area(connection, xcb_drawable_t(Root()), pixmaps[i], gc,
                      std::int16_t(source.left), std::int16_t(source.top + top), 0, 0,
                      std::uint16_t(width), std::uint16_t(std::min(bandRows, height - top)));
    }
    xcb_free_gc(connection, gc);
    xcb_flush(connection);
    return pixmaps;
}

// The grab into a shared dib, sent without waiting: a screen's worth of pixels keeps the
// server busy for a while (tens of milliseconds at 3840 x 2160), time in which whileWaiting
// runs here. Xlib's own call would wait for the reply at once, so the requests go through
// the connection's XCB side; Xlib hands its queued requests over first, so the order holds.
// A dib made for the grab gets its pages here, band by band: while the server copies one
// band, the next one's pages are faulted in.
// With onceAsked, which draws on the screen, the server first copies the screen into
// pixmaps of its own, one per band, and onceAsked runs as soon as that copy is asked for.
// Each band's pixmap is freed once the band is in the dib, so that the server never holds
// much more than one screen's worth: its copy and the dib's pages it has written.
bool SharedGrab(const RECT& source, CDib& dib, const std::function<void()>& whileWaiting,
                const std::function<void()>& onceAsked) {
    constexpr int kBands = 16;
    xcb_connection_t* connection = XGetXCBConnection(Dpy());
    const auto segment = xcb_shm_seg_t(SharedMemoryOf(dib)->segment.shmseg);
    const int bandRows = (dib.Height() + kBands - 1) / kBands;
    const std::vector<xcb_pixmap_t> kept =
        onceAsked ? KeepCopy(connection, source, dib.Width(), dib.Height(), bandRows)
                  : std::vector<xcb_pixmap_t>();
    if (!kept.empty()) onceAsked();
    std::vector<xcb_shm_get_image_cookie_t> cookies;
    for (int top = 0; top < dib.Height(); top += bandRows) {
        const int bottom = std::min(dib.Height(), top + bandRows);
        FaultInRows(dib, top, bottom);
        const xcb_pixmap_t band = kept.empty() ? 0 : kept[cookies.size()];
        cookies.push_back(xcb_shm_get_image(
            connection, band ? xcb_drawable_t(band) : xcb_drawable_t(Root()),
            std::int16_t(band ? 0 : source.left), std::int16_t(band ? 0 : source.top + top),
            std::uint16_t(dib.Width()), std::uint16_t(bottom - top), ~0u,
            XCB_IMAGE_FORMAT_Z_PIXMAP, segment,
            std::uint32_t(std::size_t(top) * std::size_t(dib.Pitch()))));
        // The server handles the request before this one first.
        if (band) xcb_free_pixmap(connection, band);
        xcb_flush(connection);
    }
    MarkPresent(dib);
    if (onceAsked && kept.empty()) onceAsked();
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
                            const std::function<void()>& onceAsked) {
    // Whatever happens, the caller's work is done once, and so is onceAsked's.
    bool waited = false, asked = false;
    auto wait = [&] {
        if (!waited && whileWaiting) whileWaiting();
        waited = true;
    };
    auto askedFor = [&] {
        if (!asked && onceAsked) onceAsked();
        asked = true;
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
    bool ok = false;
    if (IsSharedDib(dib)) {
        ok = SharedGrab(source, dib, wait, onceAsked ? std::function<void()>(askedFor) : nullptr);
    }
    wait();
    // No shared memory, or the server refused it: the same pixels through the socket,
    // unless onceAsked has drawn on the screen already.
    if (!ok && !asked) {
        XImage* image = WrapDib(dib, false);
        if (image) {
            ErrorTrap trap;
            ok = XGetSubImage(Dpy(), Root(), source.left, source.top, unsigned(dib.Width()),
                              unsigned(dib.Height()), AllPlanes, ZPixmap, image, 0, 0) &&
                 !trap.Failed();
            UnwrapDib(image);
        }
    }
    askedFor();
    if (ok) MakeOpaque(dib);
    return ok;
}

}  // namespace platform
