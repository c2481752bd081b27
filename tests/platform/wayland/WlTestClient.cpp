// The tests' own Wayland client on a headless compositor. It makes the seat's pointer (a
// zwlr_virtual_pointer_v1: a headless seat has none until one exists), a keyboard that
// stays (so that clients keep their wl_keyboard while wtype comes and goes) or, on KWin,
// which has neither protocol, both through org_kde_kwin_fake_input; and, with
// --pattern, covers every output with a known picture on the background layer, drawn in
// the output's own pixels (PatternPixel below) so a grab can be checked pixel by pixel.
//
// Commands on stdin, one a line; each is answered "ok" once the compositor has handled it:
//   move X Y     the pointer to (X, Y) in the compositor's logical layout
//   press B      button B down (Linux input code: 272 left, 273 right)
//   release B    button B up
//   keydown K    key K down on the client's own keyboard (evdev code: 45 is X), held
//   keyup K      key K up
//   window [W H] a toplevel window (app_id "tessel-test-window", solid colour), shown once
//                the answer comes; the compositor places it and may size it (W x H when
//                it leaves that to the client, else 200 x 150)
//   minimize     the last window shown asks to be minimised
//   bounds L T R B  the layout's bounds, over which move places the pointer, are now these
//                (after an output came or went)
//   mark         (with --pattern) the first output's picture gets a green 50 x 50 block
//                at (300, 300), so a test can tell a picture taken later from an earlier one
// "ready" is printed first, once the pointer exists and the pattern is on screen.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "tests/platform/wayland/PatternPixel.h"
#include "wayland/protocols/fake-input-client-protocol.h"
#include "wayland/protocols/virtual-keyboard-unstable-v1-client-protocol.h"
#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wayland/protocols/wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "wayland/protocols/xdg-output-unstable-v1-client-protocol.h"
#include "wayland/protocols/xdg-shell-client-protocol.h"

namespace {

// What the client knows of one wl_output. Its address is handed to the listeners below as their
// data pointer, so the object must stay where it is while events can arrive; surface, layer and
// buffer are set only by ShowPattern.
struct Output {
    wl_output* output = nullptr;
    // The order in which the compositor announced the output, from 0. PatternPixel takes it as an
    // argument, and index 0 is the output that mark repaints.
    int index = 0;
    int scale = 1;
    // Filled by the xdg-output events, in layout units. Multiplied by scale they give the buffer
    // size in pixels: 400 x 300 at scale 2 makes 800 x 600.
    int x = 0, y = 0, width = 0, height = 0;  // logical
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    // Set once a configure has been acknowledged; a buffer may be attached only after that.
    bool configured = false;
    // Set by the frame callback of the commit that carried the pattern.
    bool shown = false;
    wl_buffer* buffer = nullptr;
};

// The globals bound from the registry, null where the compositor does not offer one, and its
// outputs. main decides from the null pointers which input path to use and whether to go on at
// all.
struct Client {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    zxdg_output_manager_v1* xdgOutputs = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    xdg_wm_base* wmBase = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr;
    // Held by unique_ptr so that the Output addresses given to listeners survive growth of the
    // vector.
    std::vector<std::unique_ptr<Output>> outputs;
};

// Runs once per advertised global, during the first roundtrip in main and again if one appears
// later. It compares the interface name with those the client uses and binds a match; other
// globals are ignored.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    auto& c = *static_cast<Client*>(data);
    auto bind = [&](const wl_interface* i, uint32_t v) {
        // Binding a higher version than the compositor advertises is a protocol error, so the
        // lower of the two is taken: an offer of 6 against a wish of 4 binds 4, an offer of 3
        // binds 3.
        return wl_registry_bind(registry, name, i, std::min(version, v));
    };
    // Only the seat branch also tests for an earlier binding: the first seat is kept, and a second
    // one matches no other branch and is left alone.
    if (!std::strcmp(interface, wl_compositor_interface.name))
        c.compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    else if (!std::strcmp(interface, wl_shm_interface.name))
        c.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    else if (!std::strcmp(interface, wl_seat_interface.name) && !c.seat)
        c.seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 1));
    else if (!std::strcmp(interface, zxdg_output_manager_v1_interface.name))
        c.xdgOutputs = static_cast<zxdg_output_manager_v1*>(
            bind(&zxdg_output_manager_v1_interface, 2));
    else if (!std::strcmp(interface, zwlr_layer_shell_v1_interface.name))
        c.layerShell = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 1));
    else if (!std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name))
        c.pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            bind(&zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (!std::strcmp(interface, xdg_wm_base_interface.name))
        c.wmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
    else if (!std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name))
        c.keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (!std::strcmp(interface, org_kde_kwin_fake_input_interface.name))
        c.fakeInput = static_cast<org_kde_kwin_fake_input*>(
            bind(&org_kde_kwin_fake_input_interface, 4));
    else if (!std::strcmp(interface, wl_output_interface.name)) {
        // The index is read before the push, so the first output gets 0 and the second 1.
        // Listeners are not attached here but in main, after the registry roundtrip, when the
        // xdg-output manager is known too.
        auto output = std::make_unique<Output>();
        output->index = int(c.outputs.size());
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
        c.outputs.push_back(std::move(output));
    }
}
// An output that goes away stays in the list; the pointer's extent is corrected through the bounds
// command instead.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

// The handlers with empty bodies are still needed: libwayland aborts when an event arrives whose
// listener slot is null.
void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t) {}
void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OnDone(void*, wl_output*) {}
// An output that sends no scale event keeps the default of 1.
void OnScale(void* data, wl_output*, int32_t scale) { static_cast<Output*>(data)->scale = scale; }
void OnOutputText(void*, wl_output*, const char*) {}
// The last two slots, name and description, belong to later versions of wl_output than the 2 bound
// above.
const wl_output_listener kOutput = {OnGeometry, OnMode, OnDone, OnScale, OnOutputText,
                                    OnOutputText};

// Position and size come as separate events. Both have arrived by the end of the second roundtrip
// in main, and the pattern's size and the pointer's extent are worked out only after that.
void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    static_cast<Output*>(data)->x = x;
    static_cast<Output*>(data)->y = y;
}
void OnLogicalSize(void* data, zxdg_output_v1*, int32_t w, int32_t h) {
    static_cast<Output*>(data)->width = w;
    static_cast<Output*>(data)->height = h;
}
void OnXdgDone(void*, zxdg_output_v1*) {}
void OnXdgName(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutput = {OnLogicalPosition, OnLogicalSize, OnXdgDone,
                                            OnXdgName, OnXdgName};

// The size the compositor proposes is ignored, since PatternBuffer computes its own from the
// output's logical size and scale. The serial must be acknowledged before the commit that attaches
// a buffer.
void OnConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    static_cast<Output*>(data)->configured = true;
}
void OnClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kLayer = {OnConfigure, OnClosed};

// A frame callback fires once, so it is destroyed here. ShowPattern dispatches until this flag is
// set for each output.
void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
    static_cast<Output*>(data)->shown = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener kFrame = {OnFrameDone};

constexpr uint32_t kMarkColour = 0xFF20C020;

// Draws the picture for one output into shared memory and wraps it in a wl_buffer, or returns null
// if the memory cannot be had. The output's logical size and scale must already be known. With
// marked, the green block replaces the pattern for x and y from 300 to 349, counted in buffer
// pixels.
wl_buffer* PatternBuffer(wl_shm* shm, const Output& output, bool marked = false) {
    // For a 400 x 300 output at scale 2: 800 x 600 pixels, a stride of 3200 bytes and 1,920,000
    // bytes in all. Drawing at this size and setting the same buffer scale on the surface maps one
    // buffer pixel to one output pixel.
    const int width = output.width * output.scale, height = output.height * output.scale;
    const int stride = width * 4;
    const size_t bytes = size_t(stride) * height;
    int fd = memfd_create("pattern", MFD_CLOEXEC);
    // A new memfd is empty; it has to be given its length before the mapping is written to.
    if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) return nullptr;
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return nullptr;
    auto* pixels = static_cast<uint32_t*>(map);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] =
                marked && x >= 300 && x < 350 && y >= 300 && y < 350
                    ? kMarkColour
                    : tests::wayland::PatternPixel(output.index, x, y);
    // The mapping is shared, so the pixels stay in the memfd after it is unmapped, and the
    // compositor reads them through the descriptor.
    munmap(map, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride,
                                                  WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, and libwayland duplicated
    // the descriptor when the request was made, so both can be let go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// A virtual keyboard with the default (us) keymap.
zwp_virtual_keyboard_v1* MakeKeyboard(Client& c) {
    // The keymap is compiled and turned into text because the protocol passes it as a file
    // descriptor. Each step runs only if the one before succeeded, so a null text stands for
    // failure at any of them.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Empty names leave rules, model and layout to libxkbcommon's defaults.
    xkb_rule_names names{};
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names,
                                                             XKB_KEYMAP_COMPILE_NO_FLAGS)
                                 : nullptr;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (!text) return nullptr;
    // The terminating zero is counted and written too, as the XKB text format on the wire is a
    // zero-terminated string.
    const size_t size = std::strlen(text) + 1;
    int fd = memfd_create("keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    if (!written) return nullptr;
    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(c.keyboards, c.seat);
    // The keymap has to be sent before the first key; a key request without one is a protocol
    // error.
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
    close(fd);
    return keyboard;
}

// A client that leaves pings unanswered may be treated as hung by the compositor.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBase = {OnPing};

// One toplevel and how far it has come on its way to the screen. The listeners hold its address,
// so main keeps each one in a unique_ptr.
struct Window {
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    // First the caller's wish, then whatever OnToplevelConfigure puts in its place.
    int width = 0, height = 0;
    bool configured = false;
    bool shown = false;
};
// This event closes a configure sequence. The toplevel's size event comes before it, so width and
// height are settled by the time configured is set.
void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Window*>(data)->configured = true;
}
const xdg_surface_listener kXdgSurface = {OnXdgSurfaceConfigure};
void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto* w = static_cast<Window*>(data);
    // Zero means the client may choose, so the wish stands: with 200 x 150 asked for, a configure
    // of 0 x 0 keeps it and one of 640 x 480 replaces it. Each dimension is judged on its own.
    if (width > 0) w->width = width;
    if (height > 0) w->height = height;
}
void OnToplevelClose(void*, xdg_toplevel*) {}
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
// The bounds and capabilities events belong to later versions of xdg-shell than the 1 bound above;
// their slots are filled all the same.
const xdg_toplevel_listener kToplevel = {OnToplevelConfigure, OnToplevelClose, OnToplevelBounds,
                                         OnToplevelCapabilities};
void OnWindowFrame(void* data, wl_callback* callback, uint32_t) {
    static_cast<Window*>(data)->shown = true;
    wl_callback_destroy(callback);
}
const wl_callback_listener kWindowFrame = {OnWindowFrame};

// A window of one colour at the size the compositor asks (width x height when it leaves it
// to us), or, with picture (a file of width x height 0xXXRRGGBB pixels, rows top first), a
// window of that size that shows it (app_id "tessel-test-picture").
bool ShowWindow(Client& c, Window& w, int width, int height, const std::string& picture = {}) {
    // xdg-shell is not among the globals main insists on, so its absence shows up only here, when
    // a window is asked for.
    if (!c.wmBase || width <= 0 || height <= 0) return false;
    w.width = width;
    w.height = height;
    w.surface = wl_compositor_create_surface(c.compositor);
    w.xdgSurface = xdg_wm_base_get_xdg_surface(c.wmBase, w.surface);
    xdg_surface_add_listener(w.xdgSurface, &kXdgSurface, &w);
    w.toplevel = xdg_surface_get_toplevel(w.xdgSurface);
    xdg_toplevel_add_listener(w.toplevel, &kToplevel, &w);
    // The app_id must be set before the first commit for the compositor to know it when it maps
    // the window; it lets a test tell the two kinds apart.
    xdg_toplevel_set_app_id(w.toplevel, picture.empty() ? "tessel-test-window" : "tessel-test-picture");
    // The first commit carries no buffer: it asks for the initial configure, and attaching a
    // buffer before that is a protocol error.
    wl_surface_commit(w.surface);
    while (!w.configured)
        if (wl_display_dispatch(c.display) < 0) return false;
    // Computed only now, because the configure may have changed the size.
    const int stride = w.width * 4;
    const size_t bytes = size_t(stride) * w.height;
    int fd = memfd_create("window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0) return false;
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return false;
    std::fill_n(static_cast<uint32_t*>(map), bytes / 4, 0xFFC02020u);
    // The file overwrites the solid colour. It must hold at least as many bytes as the buffer; a
    // shorter or unreadable one fails the call.
    if (!picture.empty()) {
        std::ifstream in(picture, std::ios::binary);
        if (!in.read(static_cast<char*>(map), std::streamsize(bytes))) return false;
    }
    munmap(map, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(c.shm, fd, int32_t(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w.width, w.height, stride,
                                                  WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(w.surface, buffer, 0, 0);
    // The largest extent stands for the whole surface, whatever its size.
    wl_surface_damage(w.surface, 0, 0, INT32_MAX, INT32_MAX);
    // The callback is part of the state the next commit applies, so it has to be requested before
    // that commit. Waiting for it is what lets main answer only once the window has been shown.
    wl_callback_add_listener(wl_surface_frame(w.surface), &kWindowFrame, &w);
    wl_surface_commit(w.surface);
    while (!w.shown)
        if (wl_display_dispatch(c.display) < 0) return false;
    return true;
}

// Works in three passes over the outputs: create the layer surfaces, draw once they are
// configured, then wait for the frames. Doing each step for all outputs lets one roundtrip serve
// them all.
bool ShowPattern(Client& c) {
    if (!c.layerShell || !c.xdgOutputs) return false;
    for (auto& o : c.outputs) {
        o->surface = wl_compositor_create_surface(c.compositor);
        o->layer = zwlr_layer_shell_v1_get_layer_surface(c.layerShell, o->surface, o->output,
                                                         ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
                                                         "tessel-test-pattern");
        zwlr_layer_surface_v1_add_listener(o->layer, &kLayer, o.get());
        // No size is set, which layer-shell allows only when opposite edges are both anchored; the
        // surface then stretches between them.
        zwlr_layer_surface_v1_set_anchor(o->layer, 15);  // all four edges
        // With -1 the surface ignores space reserved by panels and reaches the output's edges, so
        // pattern pixel (0, 0) is the output's own first pixel.
        zwlr_layer_surface_v1_set_exclusive_zone(o->layer, -1);
        wl_surface_commit(o->surface);
    }
    // The compositor has handled the bufferless commits by the end of this roundtrip; an output
    // still without a configure after it makes the whole call fail.
    wl_display_roundtrip(c.display);
    for (auto& o : c.outputs) {
        if (!o->configured) return false;
        o->buffer = PatternBuffer(c.shm, *o);
        if (!o->buffer) return false;
        wl_surface_set_buffer_scale(o->surface, o->scale);
        wl_surface_attach(o->surface, o->buffer, 0, 0);
        wl_surface_damage(o->surface, 0, 0, INT32_MAX, INT32_MAX);
        wl_callback_add_listener(wl_surface_frame(o->surface), &kFrame, o.get());
        wl_surface_commit(o->surface);
    }
    // The wait goes output by output, but each dispatch may set the flag of any of them, so the
    // order in which frames arrive does not matter.
    for (auto& o : c.outputs)
        while (!o->shown)
            if (wl_display_dispatch(c.display) < 0) return false;
    return true;
}

}  // namespace

// Sets up the connection and the input devices, then serves commands until stdin ends. Any failure
// during setup ends the process with 1 before "ready" is printed, with the reason on stderr.
int main(int argc, char** argv) {
    const bool pattern = argc > 1 && std::string(argv[1]) == "--pattern";
    Client c;
    // A null name makes libwayland take the compositor from the environment (WAYLAND_DISPLAY).
    c.display = wl_display_connect(nullptr);
    if (!c.display) {
        std::fprintf(stderr, "no compositor\n");
        return 1;
    }
    wl_registry_add_listener(wl_display_get_registry(c.display), &kRegistry, &c);
    // The first roundtrip delivers the globals; the second, below, delivers the events of the
    // outputs bound during the first.
    wl_display_roundtrip(c.display);
    // The virtual devices are used only when both managers exist; with one of them missing,
    // everything goes through the fake input, and pointer and keyboard stay null. The command loop
    // picks its path by those nulls.
    const bool virtualDevices = c.pointers && c.keyboards;
    if (!(virtualDevices || c.fakeInput) || !c.compositor || !c.shm || !c.xdgOutputs) {
        std::fprintf(stderr, "missing globals\n");
        return 1;
    }
    for (auto& o : c.outputs) {
        wl_output_add_listener(o->output, &kOutput, o.get());
        zxdg_output_v1_add_listener(zxdg_output_manager_v1_get_xdg_output(c.xdgOutputs, o->output),
                                    &kXdgOutput, o.get());
    }
    wl_display_roundtrip(c.display);
    if (c.wmBase) xdg_wm_base_add_listener(c.wmBase, &kWmBase, nullptr);
    zwlr_virtual_pointer_v1* pointer = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    if (virtualDevices) {
        pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(c.pointers, c.seat);
        keyboard = MakeKeyboard(c);
    } else {
        // KWin lets it through once asked (in the tests, without asking the user).
        org_kde_kwin_fake_input_authenticate(c.fakeInput, "TesselShot tests", "test input");
    }
    if (virtualDevices && !keyboard) {
        std::fprintf(stderr, "no keyboard\n");
        return 1;
    }
    if (pattern && !ShowPattern(c)) {
        std::fprintf(stderr, "pattern not shown\n");
        return 1;
    }
    // Makes the compositor handle the device requests before "ready" goes out.
    wl_display_roundtrip(c.display);
    // The extent the absolute motion is relative to: the whole layout.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    // The starting values give way to the first output. Outputs of 640 x 480 at (0, 0) and 400 x
    // 300 at (640, 0) give left 0, top 0, right 1040, bottom 480.
    for (auto& o : c.outputs) {
        left = std::min(left, o->x);
        top = std::min(top, o->y);
        right = std::max(right, o->x + o->width);
        bottom = std::max(bottom, o->y + o->height);
    }
    std::cout << "ready" << std::endl;
    // A made-up clock in milliseconds, 10 further for each command, so that event times keep
    // rising. The fake input requests take no time.
    uint32_t time = 0;
    std::vector<std::unique_ptr<Window>> windows;
    std::string command;
    while (std::cin >> command) {
        // The position goes out as an offset within an extent, both unsigned, hence the
        // subtraction of left and top: in a layout from -400 to 640, x = -100 becomes 300 of 1040.
        // The fake input takes layout coordinates as they are.
        time += 10;
        if (command == "move") {
            int x = 0, y = 0;
            std::cin >> x >> y;
            if (pointer)
                zwlr_virtual_pointer_v1_motion_absolute(pointer, time, uint32_t(x - left),
                                                        uint32_t(y - top), uint32_t(right - left),
                                                        uint32_t(bottom - top));
            else
                org_kde_kwin_fake_input_pointer_motion_absolute(c.fakeInput, wl_fixed_from_int(x),
                                                                wl_fixed_from_int(y));
        } else if (command == "press" || command == "release") {
            uint32_t button = BTN_LEFT;
            std::cin >> button;
            const uint32_t state = command == "press" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                      : WL_POINTER_BUTTON_STATE_RELEASED;
            if (pointer) zwlr_virtual_pointer_v1_button(pointer, time, button, state);
            else org_kde_kwin_fake_input_button(c.fakeInput, button, state);
        } else if (command == "keydown" || command == "keyup") {
            uint32_t key = 0;
            std::cin >> key;
            const uint32_t state = command == "keydown" ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                        : WL_KEYBOARD_KEY_STATE_RELEASED;
            if (keyboard) zwp_virtual_keyboard_v1_key(keyboard, time, key, state);
            else org_kde_kwin_fake_input_keyboard_key(c.fakeInput, key, state);
        } else if (command == "bounds") {
            // Replaces the extent computed at startup; it matters only to the virtual pointer's
            // moves.
            std::cin >> left >> top >> right >> bottom;
        } else if (command == "minimize" && !windows.empty()) {
            // Applies to the newest window. With no window yet, the condition above fails and the
            // command is answered "unknown".
            xdg_toplevel_set_minimized(windows.back()->toplevel);
            wl_surface_commit(windows.back()->surface);
        } else if (command == "window") {
            // An optional size on the same line.
            std::string rest;
            // Reading to the end of the line keeps a bare "window" from waiting for numbers.
            // sscanf leaves what it cannot fill: "window 300" gives 300 x 150.
            std::getline(std::cin, rest);
            int width = 200, height = 150;
            std::sscanf(rest.c_str(), "%d %d", &width, &height);
            windows.push_back(std::make_unique<Window>());
            if (!ShowWindow(c, *windows.back(), width, height)) return 1;
        } else if (command == "picture") {
            std::string picture;
            int width = 0, height = 0;
            std::cin >> picture >> width >> height;
            windows.push_back(std::make_unique<Window>());
            // A window that cannot be shown ends the client, so the test sees the stream close
            // instead of an answer.
            if (!ShowWindow(c, *windows.back(), width, height, picture)) return 1;
        } else if (command == "mark" && pattern && !c.outputs.empty()) {
            // Repaints the surface ShowPattern set up, whose buffer scale still holds; hence the
            // command needs --pattern.
            Output& o = *c.outputs.front();
            wl_buffer* marked = PatternBuffer(c.shm, o, true);
            if (!marked) return 1;
            wl_surface_attach(o.surface, marked, 0, 0);
            wl_surface_damage(o.surface, 0, 0, INT32_MAX, INT32_MAX);
            wl_surface_commit(o.surface);
        } else {
            // Commands whose condition fails, such as mark without --pattern, end up here as well.
            // Nothing was sent, so the roundtrip is skipped.
            std::cout << "unknown" << std::endl;
            continue;
        }
        // Pointer events count as one group up to the frame request, which tells clients that the
        // group is complete. It is sent after every recognised command, including those that do
        // not touch the pointer.
        if (pointer) zwlr_virtual_pointer_v1_frame(pointer);
        // Once this returns, the compositor has processed everything the command sent, which is
        // what "ok" promises. endl flushes, so a test waiting on the pipe gets the answer at once.
        if (wl_display_roundtrip(c.display) < 0) return 1;
        std::cout << "ok" << std::endl;
    }
    // Reached when stdin closes. The process's end drops the connection, and with it the devices,
    // windows and pattern.
    return 0;
}
