// Implements ServiceScreenGrab.h.
#include "platform/wayland/ServiceScreenGrab.h"

#include <gio/gio.h>

#include <cstdio>

#include "platform/wayland/KWinScreenShot.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/WlScreenGrab.h"

namespace platform::wayland {
namespace {

// Keeps the order of outputs. GrabFromKWin compares two such lists element by element, so the same
// outputs in another order count as a different request.
std::vector<std::string> OutputNames(const std::vector<OutputGeometry>& outputs) {
    std::vector<std::string> names;
    for (const OutputGeometry& output : outputs) names.push_back(output.name);
    return names;
}

}  // namespace

// Either branch leaves this object holding one reference of its own: a given bus gains one, and
// g_bus_get_sync returns one. The destructor gives it back, so a caller keeps and releases its own
// reference as before.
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

CServiceScreenGrab::~CServiceScreenGrab() {
    // The waiting request was built on m_pBus without a reference taken here, so it goes first.
    // Left to the member's own destruction it would outlive the unref below.
    m_pAhead.reset();
    g_object_unref(m_pBus);
}

void CServiceScreenGrab::AskAhead(const std::vector<OutputGeometry>& outputs) {
    // While a request waits, another call does nothing, even for other outputs; GrabFromKWin
    // compares the names before it uses the request.
    if (m_service == ScreenService::KWin && !m_pAhead)
        m_pAhead = std::make_unique<CKWinScreenRequest>(m_pBus, OutputNames(outputs), m_nKWinTimeoutMs);
}

std::unique_ptr<CDib> CServiceScreenGrab::Grab(const VirtualScreen& screen,
                                               const std::vector<OutputGeometry>& outputs,
                                               const std::function<void()>& whileWaiting,
                                               std::string& whyNot) {
    // The pixels start undefined, so a successful grab has to write the whole picture: the
    // portal's covers all of it, and KWin's places are completed by FillBlackOutside.
    auto dib = CDib::CreateUninitialised(RectWidth(screen.rect), RectHeight(screen.rect));
    if (!dib) {
        whyNot = "There is no memory for the screenshot.";
        return nullptr;
    }
    return GrabInto(screen, outputs, *dib, whileWaiting, whyNot) ? std::move(dib) : nullptr;
}

bool CServiceScreenGrab::GrabInto(const VirtualScreen& screen,
                                  const std::vector<OutputGeometry>& outputs, CDib& into,
                                  const std::function<void()>& whileWaiting, std::string& whyNot) {
    // The work beside the picture runs once, whichever service ends up taking it.
    bool waited = false;
    // Can be called even where whileWaiting is empty, so GrabFromKWin calls it unchecked. When
    // KWin refuses after it has run, the portal gets the same function and the work is not
    // repeated.
    const std::function<void()> once = [&] {
        if (!waited && whileWaiting) whileWaiting();
        waited = true;
    };
    if (m_service == ScreenService::KWin) {
        const bool grabbed = GrabFromKWin(screen, outputs, into, once, whyNot);
        // GrabFromKWin sets m_service to Portal on a refusal. If it is still KWin, the result
        // stands, failure included; otherwise the portal takes this same picture.
        if (m_service == ScreenService::KWin) {
            once();
            return grabbed;
        }
    }
    ServicePicture desktop = TakePortalScreenshot(m_pBus, once, m_nPortalTimeoutMs);
    if (!desktop.pixels) {
        whyNot = desktop.whyNot;
        return false;
    }
    // The virtual screen is the logical layout times one scale, so the desktop's picture
    // (in any uniform scale) covers it as one output, scaled by nearest pixel where the
    // sizes differ.
    PlacePicture(*desktop.pixels, into, RECT{0, 0, into.Width(), into.Height()});
    return true;
}

bool CServiceScreenGrab::GrabFromKWin(const VirtualScreen& screen,
                                      const std::vector<OutputGeometry>& outputs, CDib& into,
                                      const std::function<void()>& whileWaiting,
                                      std::string& whyNot) {
    const std::vector<std::string> names = OutputNames(outputs);
    // Moving empties m_pAhead whether or not the request fits, so one answer never serves two
    // grabs and AskAhead can ask again.
    std::unique_ptr<CKWinScreenRequest> request = std::move(m_pAhead);
    if (!request || request->OutputNames() != names)
        request = std::make_unique<CKWinScreenRequest>(m_pBus, names, m_nKWinTimeoutMs);
    // Runs between asking and reading, so that the caller's work overlaps with KWin's.
    whileWaiting();
    // Virtual screen coordinates may start below zero, into's start at 0: with screen.rect.left at
    // -1920, an output whose left is 0 goes to column 1920.
    std::vector<RECT> places;  // in into's pixels
    for (const RECT& o : screen.outputs)
        places.push_back(RECT{o.left - screen.rect.left, o.top - screen.rect.top,
                              o.right - screen.rect.left, o.bottom - screen.rect.top});
    std::vector<KWinPicture> pictures = request->Read(&into, places);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        KWinPicture& picture = pictures[i];
        // A refusal is no failure for the user, so whyNot stays untouched and the reason goes to
        // stderr. Nothing sets the service back to KWin afterwards.
        if (picture.refused) {
            std::fprintf(stderr, "%s The desktop portal takes the screenshots instead.\n",
                         picture.whyNot.c_str());
            m_service = ScreenService::Portal;
            return false;
        }
        // Neither written into its place nor handed over as pixels: one missing output fails the
        // whole grab.
        if (!picture.placed && !picture.pixels) {
            whyNot = picture.whyNot;
            return false;
        }
        // An output of a smaller scale than the program's pixels, scaled up to its place.
        if (picture.pixels && i < places.size()) PlacePicture(*picture.pixels, into, places[i]);
    }
    // Outputs need not fill the virtual screen's rectangle; the gaps between them would otherwise
    // show undefined memory.
    FillBlackOutside(into, places);
    return true;
}

}  // namespace platform::wayland
