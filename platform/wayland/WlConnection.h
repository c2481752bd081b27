// CWlConnection: the connection to a Wayland compositor and the globals the backend binds
// from its registry (compositor, shm, seat, outputs, xdg-output, layer shell, xdg-shell,
// screen copy, data control, the core data device, text input). Outputs come and go while
// the program runs; each is followed here with
// its logical geometry (xdg-output) and its integer scale (wl_output).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_compositor;
struct wl_data_device_manager;
struct wl_display;
struct wl_event_queue;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_subcompositor;
struct zwlr_data_control_manager_v1;
struct zwlr_layer_shell_v1;
struct zwlr_screencopy_manager_v1;
struct zwp_text_input_manager_v3;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct xdg_wm_base;

namespace platform::wayland {

class CWlConnection;

struct WlOutput {
    CWlConnection* connection = nullptr;  // the connection that follows it
    std::uint32_t globalName = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    std::string name;
    // Position and size in the compositor's logical layout (xdg-output); before xdg-output
    // reports, the mode divided by the scale at the wl_output position.
    int logicalX = 0, logicalY = 0, logicalWidth = 0, logicalHeight = 0;
    bool logicalKnown = false;
    // The current mode in the output's own pixels.
    int modeWidth = 0, modeHeight = 0;
    int scale = 1;
    int transform = 0;  // wl_output_transform
    int physicalWidthMm = 0;
    // Both wl_output.done and, where bound, xdg-output's description have arrived.
    bool ready = false;
    bool wlDone = false;
};

class CWlConnection {
public:
    // Connects to display (null: WAYLAND_DISPLAY) and reads the globals and every
    // output's description. Null when no compositor answers.
    static std::unique_ptr<CWlConnection> Connect(const char* display = nullptr);
    ~CWlConnection();
    CWlConnection(const CWlConnection&) = delete;
    CWlConnection& operator=(const CWlConnection&) = delete;

    wl_display* Display() const { return m_pDisplay; }
    int Fd() const;
    wl_compositor* Compositor() const { return m_pCompositor; }
    // Null where the compositor offers none (every wlroots one does).
    wl_subcompositor* Subcompositor() const { return m_pSubcompositor; }
    wl_shm* Shm() const { return m_pShm; }
    wl_seat* Seat() const { return m_pSeat; }
    // The seat's wl_seat_capability bits as last announced.
    std::uint32_t SeatCapabilities() const { return m_nSeatCapabilities; }
    // Runs when the seat gains or loses its pointer or keyboard.
    std::function<void(std::uint32_t capabilities)> onSeatCapabilities;
    zwlr_layer_shell_v1* LayerShell() const { return m_pLayerShell; }
    // Windows the compositor places itself (GNOME offers no layer shell); answered pings
    // keep them from being reported as not responding.
    xdg_wm_base* XdgWmBase() const { return m_pXdgWmBase; }
    // The selection of the focused client (where there is no data control).
    wl_data_device_manager* DataDeviceManager() const { return m_pDataDeviceManager; }
    zwlr_screencopy_manager_v1* Screencopy() const { return m_pScreencopy; }
    std::uint32_t ScreencopyVersion() const { return m_nScreencopyVersion; }
    zwlr_data_control_manager_v1* DataControl() const { return m_pDataControl; }
    // Input methods (WlTextInput.h); null where the compositor offers none.
    zwp_text_input_manager_v3* TextInputManager() const { return m_pTextInputManager; }

    // What the overlay cannot do without: a copy of each output and a surface above all
    // (a layer surface, else a fullscreen xdg_toplevel).
    bool HasCaptureProtocols() const;
    // A short text naming the missing protocols; empty when none is missing.
    // screenCopy false: the frozen picture comes from elsewhere (ServiceScreenGrab.h).
    std::string MissingProtocols(bool screenCopy = true) const;

    // Outputs that have described themselves, in the order the compositor announced them.
    std::vector<const WlOutput*> Outputs() const;
    const WlOutput* FindOutput(wl_output* output) const;

    // Sends what is queued and handles events until done() holds, timeoutMs passes or
    // the connection breaks. True when done() holds. With queue, only that queue's events
    // are handled (others stay queued for the program's own loop). With extraFd, also
    // waits on that descriptor and calls onExtraReadable when it can be read.
    bool DispatchUntil(const std::function<bool()>& done, int timeoutMs,
                       wl_event_queue* queue = nullptr, int extraFd = -1,
                       const std::function<void()>& onExtraReadable = {});
    // One round trip; false when the connection is lost.
    bool Roundtrip();
    // Handles events already arrived or arriving, without blocking. False when the
    // connection is lost.
    bool DispatchPending();

    // Runs after an output was added, changed or removed (with the removed output still
    // passed, just before it is freed).
    std::function<void(const WlOutput&, bool removed)> onOutputChanged;

private:
    CWlConnection() = default;
    struct Listeners;
    friend struct Listeners;
    void AddOutput(std::uint32_t name, std::uint32_t version);
    void BindXdgOutput(WlOutput& output);
    void RemoveGlobal(std::uint32_t name);
    void UpdateReady(WlOutput& output);

    wl_display* m_pDisplay = nullptr;
    wl_registry* m_pRegistry = nullptr;
    wl_compositor* m_pCompositor = nullptr;
    wl_subcompositor* m_pSubcompositor = nullptr;
    wl_shm* m_pShm = nullptr;
    wl_seat* m_pSeat = nullptr;
    std::uint32_t m_nSeatCapabilities = 0;
    zxdg_output_manager_v1* m_pXdgOutputManager = nullptr;
    zwlr_layer_shell_v1* m_pLayerShell = nullptr;
    xdg_wm_base* m_pXdgWmBase = nullptr;
    wl_data_device_manager* m_pDataDeviceManager = nullptr;
    zwlr_screencopy_manager_v1* m_pScreencopy = nullptr;
    std::uint32_t m_nScreencopyVersion = 0;
    zwlr_data_control_manager_v1* m_pDataControl = nullptr;
    zwp_text_input_manager_v3* m_pTextInputManager = nullptr;
    std::vector<std::unique_ptr<WlOutput>> m_outputs;
};

}  // namespace platform::wayland
