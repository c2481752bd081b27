// Implements WlSelection.h with wl_data_device_manager.
#include "platform/wayland/WlSelection.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {

struct CWlSelection::Listeners {
    static void Target(void*, wl_data_source*, const char*) {}
    static void Send(void* data, wl_data_source*, const char* mimeType, int32_t fd) {
        auto* self = static_cast<CWlSelection*>(data);
        for (const ClipboardOffer& offer : self->m_offers) {
            if (offer.mimeType == mimeType) {
                WriteAllOrGiveUp(fd, *offer.data);
                break;
            }
        }
        close(fd);
    }
    static void Cancelled(void* data, wl_data_source*) {
        auto* self = static_cast<CWlSelection*>(data);
        self->m_bCancelled = true;
        self->Drop();
    }
    // Drag and drop only.
    static void DndDropPerformed(void*, wl_data_source*) {}
    static void DndFinished(void*, wl_data_source*) {}
    static void Action(void*, wl_data_source*, std::uint32_t) {}

    // The device tells of other clients' selections; this clipboard only offers.
    static void DataOffer(void*, wl_data_device*, wl_data_offer* offer) {
        wl_data_offer_destroy(offer);
    }
    static void Enter(void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                      wl_data_offer*) {}
    static void Leave(void*, wl_data_device*) {}
    static void Motion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
    static void Drop(void*, wl_data_device*) {}
    static void Selection(void*, wl_data_device*, wl_data_offer*) {}

    static constexpr wl_data_source_listener kSource = {Target,           Send,        Cancelled,
                                                        DndDropPerformed, DndFinished, Action};
    static constexpr wl_data_device_listener kDevice = {DataOffer, Enter, Leave,
                                                        Motion,    Drop,  Selection};
};

std::unique_ptr<CWlSelection> CWlSelection::Create(CWlConnection& connection) {
    if (!connection.DataDeviceManager() || !connection.Seat()) return nullptr;
    std::unique_ptr<CWlSelection> selection(new CWlSelection);
    selection->m_pConnection = &connection;
    selection->m_pDevice =
        wl_data_device_manager_get_data_device(connection.DataDeviceManager(), connection.Seat());
    wl_data_device_add_listener(selection->m_pDevice, &Listeners::kDevice, selection.get());
    return selection;
}

CWlSelection::~CWlSelection() {
    Drop();
    if (m_pDevice) wl_data_device_release(m_pDevice);
}

void CWlSelection::Drop() {
    if (m_pSource) wl_data_source_destroy(m_pSource);
    m_pSource = nullptr;
    m_offers.clear();
}

bool CWlSelection::Own(std::vector<ClipboardOffer> offers, std::uint32_t serial) {
    Drop();
    if (offers.empty()) return false;
    m_offers = std::move(offers);
    m_bCancelled = false;
    m_pSource = wl_data_device_manager_create_data_source(m_pConnection->DataDeviceManager());
    wl_data_source_add_listener(m_pSource, &Listeners::kSource, this);
    for (const ClipboardOffer& offer : m_offers)
        wl_data_source_offer(m_pSource, offer.mimeType.c_str());
    // A compositor that refuses (the serial is not of our focus) cancels the source.
    wl_data_device_set_selection(m_pDevice, m_pSource, serial);
    return m_pConnection->Roundtrip() && Owns() && !m_bCancelled;
}

bool CWlSelection::ServeAfterEnd() {
    if (!Owns()) return false;
    wl_display_flush(m_pConnection->Display());
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid > 0) {
        // This process ends soon; whatever it still sends (its windows' destruction on the
        // way out) must not reach the compositor on the child's connection.
        const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (devNull >= 0) {
            dup3(devNull, m_pConnection->Fd(), O_CLOEXEC);
            close(devNull);
        }
        return true;
    }
    // The child: no terminal, no folder of the user's kept busy.
    setsid();
    if (chdir("/") != 0) _exit(1);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        if (devNull > STDERR_FILENO) close(devNull);
    }
    // Serves until another client takes the selection or the compositor goes away.
    while (Owns())
        if (!m_pConnection->DispatchUntil([&] { return !Owns(); }, 60000) &&
            !m_pConnection->Roundtrip())
            break;
    // Nothing of the program's ending runs here: that is the parent's.
    _exit(0);
}

}  // namespace platform::wayland
