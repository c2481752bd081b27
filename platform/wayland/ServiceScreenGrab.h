// The frozen picture where the compositor offers no screen copy (KDE Plasma, GNOME): taken
// from a desktop service over the session bus, chosen once when the backend connects:
// KWin's own screenshot service where it runs (one picture per output in its own pixels),
// else the desktop portal (one picture of the whole desktop). Either way the result is
// the program's picture of the virtual screen (WlVirtualScreen.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dib.h"
#include "platform/wayland/WlVirtualScreen.h"

typedef struct _GDBusConnection GDBusConnection;

namespace platform::wayland {

class CKWinScreenRequest;

enum class ScreenService { KWin, Portal };

class CServiceScreenGrab {
public:
    // On bus (the session bus when null); null without a bus.
    static std::unique_ptr<CServiceScreenGrab> Open(GDBusConnection* bus = nullptr);
    ~CServiceScreenGrab();
    CServiceScreenGrab(const CServiceScreenGrab&) = delete;
    CServiceScreenGrab& operator=(const CServiceScreenGrab&) = delete;

    ScreenService Service() const { return m_service; }
    GDBusConnection* Bus() const { return m_pBus; }
    // Asks KWin for the outputs' pictures now, for the next grab of the same outputs: the
    // program's start goes on while KWin takes them (the portal is asked only by a grab).
    void AskAhead(const std::vector<OutputGeometry>& outputs);
    // The picture of screen, whose outputs are described in the same order by outputs;
    // null with one line for the user in whyNot. A KWin that refuses this program hands
    // this and every later picture to the portal.
    std::unique_ptr<CDib> Grab(const VirtualScreen& screen, const std::vector<OutputGeometry>& outputs,
                               const std::function<void()>& whileWaiting, std::string& whyNot);
    // The same into into (screen.rect's size): KWin's pictures in the outputs' own pixels
    // are written into their places as they come; false with whyNot on failure.
    bool GrabInto(const VirtualScreen& screen, const std::vector<OutputGeometry>& outputs,
                  CDib& into, const std::function<void()>& whileWaiting, std::string& whyNot);

    int m_nPortalTimeoutMs = 30000;  // long enough for the user to answer GNOME's prompt
    int m_nKWinTimeoutMs = 5000;

private:
    CServiceScreenGrab(GDBusConnection* bus, ScreenService service);
    // whileWaiting runs while KWin takes the pictures.
    bool GrabFromKWin(const VirtualScreen& screen, const std::vector<OutputGeometry>& outputs,
                      CDib& into, const std::function<void()>& whileWaiting, std::string& whyNot);

    GDBusConnection* m_pBus;
    ScreenService m_service;
    std::unique_ptr<CKWinScreenRequest> m_pAhead;  // AskAhead's, until a grab takes it
};

}  // namespace platform::wayland
