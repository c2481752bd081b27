// Implements WlConnection.h: the registry, the bound globals and the outputs' descriptions.
#include "platform/wayland/WlConnection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <wayland-client.h>

#include "wayland/protocols/wlr-data-control-unstable-v1-client-protocol.h"
#include "wayland/protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wayland/protocols/text-input-unstable-v3-client-protocol.h"
#include "wayland/protocols/wlr-screencopy-unstable-v1-client-protocol.h"
#include "wayland/protocols/xdg-output-unstable-v1-client-protocol.h"
#include "wayland/protocols/xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

// The highest version of each interface this code is written for.
constexpr std::uint32_t kCompositorVersion = 4;  // damage_buffer
constexpr std::uint32_t kShmVersion = 1;
constexpr std::uint32_t kSeatVersion = 7;
constexpr std::uint32_t kOutputVersion = 4;      // name
constexpr std::uint32_t kXdgOutputVersion = 3;
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kScreencopyVersion = 3;  // buffer_done
constexpr std::uint32_t kDataControlVersion = 2;
constexpr std::uint32_t kXdgWmBaseVersion = 3;  // xdg_popup.reposition
constexpr std::uint32_t kDataDeviceManagerVersion = 3;
constexpr std::uint32_t kTextInputVersion = 1;

// Binds at the lower of the two versions: offered 6 and wanted 4 gives 4, offered 2 gives 2.
// Asking for more than is offered is a protocol error that ends the connection, and a version
// above the wanted one could bring events the listeners have no entry for.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

// The callbacks libwayland calls while events are dispatched. The registry, seat and xdg_wm_base
// listeners get the connection as data, the two output listeners the WlOutput, which leads back
// through its connection field.
struct CWlConnection::Listeners {
    // Globals come in an order the compositor chooses, so nothing here may count on another global
    // being bound already. Interfaces not named here are ignored.
    static void Global(void* data, wl_registry* registry, std::uint32_t name,
                       const char* interface, std::uint32_t version) {
        auto* self = static_cast<CWlConnection*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            self->m_pCompositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface,
                                                      version, kCompositorVersion);
        } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
            self->m_pSubcompositor =
                Bind<wl_subcompositor>(registry, name, &wl_subcompositor_interface, version, 1);
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            self->m_pShm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, kShmVersion);
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_pSeat) {
            // The first seat is the user's; headless and desktop sessions have one.
            self->m_pSeat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
            wl_seat_add_listener(self->m_pSeat, &kSeat, self);
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            self->AddOutput(name, version);
        } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
            self->m_pXdgOutputManager = Bind<zxdg_output_manager_v1>(
                registry, name, &zxdg_output_manager_v1_interface, version, kXdgOutputVersion);
            // Outputs announced before the manager get their xdg-output here; those announced
            // later get it in AddOutput.
            for (auto& output : self->m_outputs) self->BindXdgOutput(*output);
        } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
            self->m_pLayerShell = Bind<zwlr_layer_shell_v1>(
                registry, name, &zwlr_layer_shell_v1_interface, version, kLayerShellVersion);
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
            self->m_pXdgWmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface,
                                                   version, kXdgWmBaseVersion);
            xdg_wm_base_add_listener(self->m_pXdgWmBase, &kXdgWmBase, self);
        } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
            self->m_pDataDeviceManager = Bind<wl_data_device_manager>(
                registry, name, &wl_data_device_manager_interface, version,
                kDataDeviceManagerVersion);
        } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
            // Kept because the version bound decides which events a screen copy sends: offered 2
            // gives 2, and then no buffer_done arrives.
            self->m_nScreencopyVersion = std::min(version, kScreencopyVersion);
            self->m_pScreencopy = Bind<zwlr_screencopy_manager_v1>(
                registry, name, &zwlr_screencopy_manager_v1_interface, version, kScreencopyVersion);
        } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
            self->m_pDataControl = Bind<zwlr_data_control_manager_v1>(
                registry, name, &zwlr_data_control_manager_v1_interface, version,
                kDataControlVersion);
        } else if (std::strcmp(interface, zwp_text_input_manager_v3_interface.name) == 0) {
            self->m_pTextInputManager = Bind<zwp_text_input_manager_v3>(
                registry, name, &zwp_text_input_manager_v3_interface, version, kTextInputVersion);
        }
    }
    static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
        static_cast<CWlConnection*>(data)->RemoveGlobal(name);
    }

    static void SeatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
        auto* self = static_cast<CWlConnection*>(data);
        // Stored before the callback runs, so SeatCapabilities() agrees with its argument. During
        // Connect no callback can be set yet; whoever sets one later has to read
        // SeatCapabilities() for the state so far.
        self->m_nSeatCapabilities = capabilities;
        if (self->onSeatCapabilities) self->onSeatCapabilities(capabilities);
    }
    static void SeatName(void*, wl_seat*, const char*) {}

    static void OutputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t widthMm,
                               int32_t, int32_t, const char*, const char*, int32_t transform) {
        auto* output = static_cast<WlOutput*>(data);
        // Once xdg-output has given the logical geometry, a later wl_output.geometry must not put
        // its own position over it.
        if (!output->logicalKnown) {
            output->logicalX = x;
            output->logicalY = y;
        }
        output->physicalWidthMm = widthMm;
        output->transform = transform;
    }
    static void OutputMode(void* data, wl_output*, std::uint32_t flags, int32_t width,
                           int32_t height, int32_t) {
        // An output may list modes it is not using; taking those would leave the size of whichever
        // came last.
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        auto* output = static_cast<WlOutput*>(data);
        output->modeWidth = width;
        output->modeHeight = height;
    }
    static void OutputDone(void* data, wl_output*);
    static void OutputScale(void* data, wl_output*, int32_t factor) {
        // UpdateReady divides by the scale, so it is kept at 1 or more.
        static_cast<WlOutput*>(data)->scale = std::max(1, factor);
    }
    static void OutputName(void* data, wl_output*, const char* name) {
        static_cast<WlOutput*>(data)->name = name;
    }
    static void OutputDescription(void*, wl_output*, const char*) {}

    static void XdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        auto* output = static_cast<WlOutput*>(data);
        output->logicalX = x;
        output->logicalY = y;
    }
    static void XdgSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        auto* output = static_cast<WlOutput*>(data);
        output->logicalWidth = width;
        output->logicalHeight = height;
        // Set with the size, not the position: UpdateReady waits for this flag and then needs a
        // width and height.
        output->logicalKnown = true;
    }
    static void XdgDone(void* data, zxdg_output_v1*);
    static void XdgName(void* data, zxdg_output_v1*, const char* name) {
        static_cast<WlOutput*>(data)->name = name;
    }
    static void XdgDescription(void*, zxdg_output_v1*, const char*) {}

    static void Ping(void*, xdg_wm_base* base, std::uint32_t serial) {
        // The serial goes back unchanged, as it tells the compositor which ping is answered.
        xdg_wm_base_pong(base, serial);
    }

    static const wl_registry_listener kRegistry;
    static const xdg_wm_base_listener kXdgWmBase;
    static const wl_seat_listener kSeat;
    static const wl_output_listener kOutput;
    static const zxdg_output_v1_listener kXdgOutput;

};

// The entries of each table stand in the order of the protocol's events, since libwayland picks
// the function by event number. Two functions of the same signature swapped here would still
// compile.
const wl_registry_listener CWlConnection::Listeners::kRegistry = {Global, GlobalRemove};
const xdg_wm_base_listener CWlConnection::Listeners::kXdgWmBase = {Ping};
const wl_seat_listener CWlConnection::Listeners::kSeat = {SeatCapabilities, SeatName};
const wl_output_listener CWlConnection::Listeners::kOutput = {
    OutputGeometry, OutputMode, OutputDone, OutputScale, OutputName, OutputDescription};
const zxdg_output_v1_listener CWlConnection::Listeners::kXdgOutput = {
    XdgPosition, XdgSize, XdgDone, XdgName, XdgDescription};

void CWlConnection::Listeners::OutputDone(void* data, wl_output*) {
    auto* output = static_cast<WlOutput*>(data);
    // Stays set from the first done on, so each later done, after a change of mode or scale,
    // passes through UpdateReady and is reported again.
    output->wlDone = true;
    output->connection->UpdateReady(*output);
}

void CWlConnection::Listeners::XdgDone(void* data, zxdg_output_v1*) {
    // Version 3 of xdg-output leaves "done" to wl_output.done; older ones send both.
    auto* output = static_cast<WlOutput*>(data);
    // With an older xdg-output this may come before the first wl_output.done; UpdateReady then
    // returns and leaves the output to that later event.
    output->connection->UpdateReady(*output);
}

// On failure the unique_ptr runs the destructor, which frees whatever was bound so far. The
// callbacks cannot be set before this returns, so the outputs found here are not reported through
// onOutputChanged and have to be read from Outputs().
std::unique_ptr<CWlConnection> CWlConnection::Connect(const char* display) {
    std::unique_ptr<CWlConnection> connection(new CWlConnection);
    connection->m_pDisplay = wl_display_connect(display);
    if (!connection->m_pDisplay) return nullptr;
    connection->m_pRegistry = wl_display_get_registry(connection->m_pDisplay);
    // The registry keeps this address for the life of the connection, which is why the object is
    // on the heap and cannot be copied.
    wl_registry_add_listener(connection->m_pRegistry, &Listeners::kRegistry, connection.get());
    // The first round trip announces the globals; the second brings every output's
    // description, asked for while handling the first.
    if (!connection->Roundtrip() || !connection->Roundtrip()) return nullptr;
    return connection;
}

// Proxies go before wl_display_disconnect, since destroying one still uses the display. Objects
// others made from this connection, such as a clipboard's device, must be gone by then too.
// Without a display nothing was bound, and there is nothing to free.
CWlConnection::~CWlConnection() {
    if (!m_pDisplay) return;
    for (auto& output : m_outputs) {
        // The xdg-output describes the wl_output and goes before it.
        if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (m_pXdgOutputManager) zxdg_output_manager_v1_destroy(m_pXdgOutputManager);
    if (m_pLayerShell) zwlr_layer_shell_v1_destroy(m_pLayerShell);
    if (m_pXdgWmBase) xdg_wm_base_destroy(m_pXdgWmBase);
    if (m_pDataDeviceManager) wl_data_device_manager_destroy(m_pDataDeviceManager);
    if (m_pScreencopy) zwlr_screencopy_manager_v1_destroy(m_pScreencopy);
    if (m_pDataControl) zwlr_data_control_manager_v1_destroy(m_pDataControl);
    if (m_pTextInputManager) zwp_text_input_manager_v3_destroy(m_pTextInputManager);
    if (m_pSeat) wl_seat_destroy(m_pSeat);
    if (m_pShm) wl_shm_destroy(m_pShm);
    if (m_pSubcompositor) wl_subcompositor_destroy(m_pSubcompositor);
    if (m_pCompositor) wl_compositor_destroy(m_pCompositor);
    wl_registry_destroy(m_pRegistry);
    wl_display_disconnect(m_pDisplay);
}

int CWlConnection::Fd() const { return wl_display_get_fd(m_pDisplay); }

bool CWlConnection::HasCaptureProtocols() const { return MissingProtocols().empty(); }

// Gives a list such as "wl_shm, zwlr_screencopy_manager_v1" when those two are absent. The globals
// are those seen so far, which after Connect means the ones announced in its round trips.
std::string CWlConnection::MissingProtocols(bool screenCopy) const {
    std::string missing;
    auto add = [&](bool present, const char* name) {
        if (present) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    add(m_pCompositor, "wl_compositor");
    add(m_pShm, "wl_shm");
    // When the caller needs no screen copy, the protocol counts as present.
    add(m_pScreencopy || !screenCopy, "zwlr_screencopy_manager_v1");
    // Either shell will do, so both have to be absent before the pair is named.
    add(m_pLayerShell || m_pXdgWmBase, "zwlr_layer_shell_v1 or xdg_wm_base");
    return missing;
}

// The pointers are borrowed and end when the compositor removes the output, so they should not be
// kept across event handling without watching onOutputChanged.
std::vector<const WlOutput*> CWlConnection::Outputs() const {
    std::vector<const WlOutput*> ready;
    for (const auto& output : m_outputs)
        if (output->ready) ready.push_back(output.get());
    return ready;
}

// Finds outputs that are not ready as well, unlike Outputs(). Null for an output that is unknown
// or already removed.
const WlOutput* CWlConnection::FindOutput(wl_output* wlOutput) const {
    for (const auto& output : m_outputs)
        if (output->output == wlOutput) return output.get();
    return nullptr;
}

void CWlConnection::AddOutput(std::uint32_t name, std::uint32_t version) {
    auto output = std::make_unique<WlOutput>();
    output->connection = this;
    output->globalName = name;
    output->output = Bind<wl_output>(m_pRegistry, name, &wl_output_interface, version,
                                     kOutputVersion);
    // The listener holds the WlOutput's own address. That stays valid when m_outputs grows,
    // because the vector moves the unique_ptrs and not the objects.
    wl_output_add_listener(output->output, &Listeners::kOutput, output.get());
    BindXdgOutput(*output);
    m_outputs.push_back(std::move(output));
}

// Called from both sides, for a new output and for a new manager. It does nothing while the
// manager is absent or when the output already has its xdg-output, so each output gets at most one
// whichever global comes first.
void CWlConnection::BindXdgOutput(WlOutput& output) {
    if (!m_pXdgOutputManager || output.xdgOutput) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(m_pXdgOutputManager, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &Listeners::kXdgOutput, &output);
}

// Decides when an output may be shown to the rest of the program. It runs at each done event, so
// after the output is first ready it also reports the later changes.
void CWlConnection::UpdateReady(WlOutput& output) {
    if (!output.wlDone) return;
    // With xdg-output bound, the output waits for its logical size rather than being reported
    // first with a guess from the mode.
    if (m_pXdgOutputManager && !output.logicalKnown) return;
    // Without xdg-output the size comes from the mode: 3840x2160 at scale 2 gives 1920x1080.
    // logicalKnown stays false, so the sum is done again when the mode or scale changes.
    if (!output.logicalKnown && output.modeWidth > 0) {
        output.logicalWidth = output.modeWidth / output.scale;
        output.logicalHeight = output.modeHeight / output.scale;
    }
    // An output without a usable size is held back until a later done brings one.
    if (output.logicalWidth <= 0 || output.logicalHeight <= 0) return;
    output.ready = true;
    if (onOutputChanged) onOutputChanged(output, false);
}

// Names of globals other than outputs are not found here and are ignored; what was bound from them
// stays in place.
void CWlConnection::RemoveGlobal(std::uint32_t name) {
    auto it = std::find_if(m_outputs.begin(), m_outputs.end(),
                           [&](const auto& output) { return output->globalName == name; });
    if (it == m_outputs.end()) return;
    // Taken out of the list before the callback, so Outputs() no longer shows it there, while the
    // object itself lives until this function returns.
    std::unique_ptr<WlOutput> output = std::move(*it);
    m_outputs.erase(it);
    // An output that was never ready was never reported, so its removal is not reported either.
    if (output->ready && onOutputChanged) onOutputChanged(*output, true);
    if (output->xdgOutput) zxdg_output_v1_destroy(output->xdgOutput);
    wl_output_destroy(output->output);
}

// Blocks until the compositor has answered, and runs the listeners of the default queue meanwhile,
// so state and callbacks may change before it returns.
bool CWlConnection::Roundtrip() {
    return wl_display_roundtrip(m_pDisplay) >= 0;
}

bool CWlConnection::DispatchPending() {
    if (wl_display_dispatch_pending(m_pDisplay) < 0) return false;
    // A read can be prepared only when the queue is empty, so events are handled until it is. From
    // here on, each prepared read must end in read_events or cancel_read, or other threads reading
    // this display would wait for it.
    while (wl_display_prepare_read(m_pDisplay) != 0) {
        if (wl_display_dispatch_pending(m_pDisplay) < 0) return false;
    }
    // EAGAIN means the socket is full for now; the unsent requests stay queued for a later flush.
    if (wl_display_flush(m_pDisplay) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(m_pDisplay);
        return false;
    }
    pollfd fd{Fd(), POLLIN, 0};
    // A wait of 0 ms only asks whether something has arrived.
    if (poll(&fd, 1, 0) > 0) {
        if (wl_display_read_events(m_pDisplay) < 0) return false;
    } else {
        wl_display_cancel_read(m_pDisplay);
    }
    // Reading only sorts events into their queues; this call runs the listeners for them.
    return wl_display_dispatch_pending(m_pDisplay) >= 0;
}

bool CWlConnection::DispatchUntil(const std::function<bool()>& done, int timeoutMs,
                                  wl_event_queue* queue, int extraFd,
                                  const std::function<void()>& onExtraReadable) {
    using Clock = std::chrono::steady_clock;
    // A fixed point in time, so wake-ups for other events do not lengthen the wait: with 1000 ms,
    // after one at 400 ms about 600 are left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto dispatchPending = [&] {
        return (queue ? wl_display_dispatch_queue_pending(m_pDisplay, queue)
                      : wl_display_dispatch_pending(m_pDisplay)) >= 0;
    };
    auto prepareRead = [&] {
        return queue ? wl_display_prepare_read_queue(m_pDisplay, queue)
                     : wl_display_prepare_read(m_pDisplay);
    };
    while (!done()) {
        if (!dispatchPending()) return false;
        // Handling the pending events may have met the condition; without this test the loop could
        // sleep until the next event or the deadline.
        if (done()) return true;
        while (prepareRead() != 0) {
            if (!dispatchPending()) return false;
        }
        if (wl_display_flush(m_pDisplay) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(m_pDisplay);
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Checked after pending events are handled and requests sent, so a timeout of 0 does one
        // pass without waiting. Less than a full millisecond counts as none left.
        if (left.count() <= 0) {
            wl_display_cancel_read(m_pDisplay);
            return done();
        }
        pollfd fds[2] = {{Fd(), POLLIN, 0}, {extraFd, POLLIN, 0}};
        // Without an extra descriptor just the first entry is polled, and the second keeps its
        // revents of 0.
        int ready = poll(fds, extraFd >= 0 ? 2 : 1, int(left.count()));
        // A hang-up or error is read too, so that read_events reports the broken connection
        // instead of the loop polling it again and again.
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (wl_display_read_events(m_pDisplay) < 0) return false;
        } else {
            wl_display_cancel_read(m_pDisplay);
            // A signal is no failure: the loop goes round and waits for what is left of the time.
            if (ready < 0 && errno != EINTR) return false;
        }
        // Runs after the prepared read has been completed or cancelled, so the callback may itself
        // handle events on this connection. done() is asked right after it, at the top of the
        // loop.
        if (ready > 0 && (fds[1].revents & POLLIN) && onExtraReadable) onExtraReadable();
    }
    return true;
}

}  // namespace platform::wayland
