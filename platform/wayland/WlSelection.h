// CWlSelection: the clipboard through the core wl_data_device, where the compositor offers
// no data control (GNOME). Taking the selection needs the serial of an input event the
// program's focused surface received; once taken, the compositor keeps it with the program
// whatever has the focus, until another client takes it or the program's connection ends.
// ServeAfterEnd keeps it there after the program has ended: a child process that inherits
// the connection serves it (as wl-copy does), since no other process could take it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wayland/WlClipboard.h"
#include "platform/wayland/WlConnection.h"

struct wl_data_device;
struct wl_data_source;

namespace platform::wayland {

class CWlSelection {
public:
    // Null without a data device manager or a seat.
    static std::unique_ptr<CWlSelection> Create(CWlConnection& connection);
    ~CWlSelection();
    CWlSelection(const CWlSelection&) = delete;
    CWlSelection& operator=(const CWlSelection&) = delete;

    // Takes the selection with these offers on the strength of the input event with serial;
    // false when the compositor refused it (no focus of ours, an old serial).
    bool Own(std::vector<ClipboardOffer> offers, std::uint32_t serial);
    bool Owns() const { return m_pSource != nullptr; }
    const std::vector<ClipboardOffer>& Offers() const { return m_offers; }

    // Hands the connection to a child process of its own session that serves the selection
    // until another client takes it or the compositor goes; this process must make no more
    // use of the connection (its later requests go nowhere). False when no child could be
    // made; the selection then goes with the program.
    bool ServeAfterEnd();

private:
    CWlSelection() = default;
    struct Listeners;
    void Drop();

    CWlConnection* m_pConnection = nullptr;
    wl_data_device* m_pDevice = nullptr;
    wl_data_source* m_pSource = nullptr;
    std::vector<ClipboardOffer> m_offers;
    // The compositor took the selection from us before our own request was answered.
    bool m_bCancelled = false;
};

}  // namespace platform::wayland
