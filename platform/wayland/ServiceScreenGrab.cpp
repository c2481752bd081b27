// Implements ServiceScreenGrab.h.
#include "platform/wayland/ServiceScreenGrab.h"

#include <gio/gio.h>

#include <cstdio>

#include "platform/wayland/KWinScreenShot.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/WlScreenGrab.h"

namespace platform::wayland {

std::unique_ptr<CServiceScreenGrab> CServiceScreenGrab::Open(GDBusConnection* bus) {
    if (bus) {
        g_object_ref(bus);
    } else {
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!bus) return nullptr;
    }
    const ScreenService service = HasKWinScreenShot(bus) ? ScreenService::KWin : ScreenService::Portal;
    return std::unique_ptr<CServiceScreenGrab>(new CServiceScreenGrab(bus, service));
}

CServiceScreenGrab::CServiceScreenGrab(GDBusConnection* bus, ScreenService service)
    : m_pBus(bus), m_service(service) {}

CServiceScreenGrab::~CServiceScreenGrab() { g_object_unref(m_pBus); }

std::unique_ptr<CDib> CServiceScreenGrab::Grab(const VirtualScreen& screen,
                                               const std::vector<OutputGeometry>& outputs,
                                               const std::function<void()>& whileWaiting,
                                               std::string& whyNot) {
    // The work beside the picture runs once, whichever service ends up taking it.
    bool waited = false;
    const std::function<void()> once = [&] {
        if (!waited && whileWaiting) whileWaiting();
        waited = true;
    };
    if (m_service == ScreenService::KWin) {
        auto picture = GrabFromKWin(screen, outputs, once, whyNot);
        if (m_service == ScreenService::KWin) {
            once();
            return picture;
        }
    }
    ServicePicture desktop = TakePortalScreenshot(m_pBus, once, m_nPortalTimeoutMs);
    if (!desktop.pixels) {
        whyNot = desktop.whyNot;
        return nullptr;
    }
    return ComposeDesktopPicture(screen, std::move(desktop.pixels));
}

std::unique_ptr<CDib> CServiceScreenGrab::GrabFromKWin(const VirtualScreen& screen,
                                                       const std::vector<OutputGeometry>& outputs,
                                                       const std::function<void()>& whileWaiting,
                                                       std::string& whyNot) {
    std::vector<std::string> names;
    for (const OutputGeometry& output : outputs) names.push_back(output.name);
    std::vector<OutputPicture> pictures;
    for (KWinPicture& picture : CaptureKWinScreens(m_pBus, names, m_nKWinTimeoutMs, whileWaiting)) {
        if (picture.refused) {
            std::fprintf(stderr, "%s The desktop portal takes the screenshots instead.\n",
                         picture.whyNot.c_str());
            m_service = ScreenService::Portal;
            return nullptr;
        }
        if (!picture.pixels) {
            whyNot = picture.whyNot;
            return nullptr;
        }
        pictures.push_back(OutputPicture{nullptr, std::move(picture.pixels)});
    }
    return ComposeVirtualScreen(screen, pictures);
}

std::unique_ptr<CDib> ComposeDesktopPicture(const VirtualScreen& screen, std::unique_ptr<CDib> desktop) {
    // The virtual screen is the logical layout times one scale, so the desktop's picture
    // maps onto it as one output covering the whole rectangle.
    VirtualScreen whole{screen.scale, screen.rect, {screen.rect}};
    std::vector<OutputPicture> pictures;
    pictures.push_back(OutputPicture{nullptr, std::move(desktop)});
    return ComposeVirtualScreen(whole, pictures);
}

}  // namespace platform::wayland
