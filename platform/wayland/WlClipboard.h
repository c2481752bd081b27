// CWlClipboard: the clipboard through wlr-data-control (zwlr_data_control_manager_v1), which
// lets a client own the selection without the keyboard focus, so the program can keep its
// copy while its overlay goes away, and a helper process with no surface at all can serve
// it after the program has ended (as wl-copy does).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wayland/WlConnection.h"

struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;

namespace platform::wayland {

struct ClipboardOffer {
    std::string mimeType;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
};

// Writes data to a paste's pipe, giving up on a reader that stops reading for a second.
void WriteAllOrGiveUp(int fd, const std::vector<std::uint8_t>& data);

// The MIME types text is offered as.
std::vector<ClipboardOffer> TextOffers(const std::string& utf8);

// The offers in one byte string, and back (null for bytes that are not such a string).
std::vector<std::uint8_t> SerialiseOffers(const std::vector<ClipboardOffer>& offers);
std::optional<std::vector<ClipboardOffer>> DeserialiseOffers(const std::vector<std::uint8_t>& bytes);

class CWlClipboard {
public:
    // Null when the compositor has no data control or no seat.
    static std::unique_ptr<CWlClipboard> Create(CWlConnection& connection);
    ~CWlClipboard();
    CWlClipboard(const CWlClipboard&) = delete;
    CWlClipboard& operator=(const CWlClipboard&) = delete;

    // Takes the selection with these offers; the compositor has it once this returns true.
    bool Own(std::vector<ClipboardOffer> offers);
    // Ours until another client takes the selection.
    bool Owns() const { return m_pSource != nullptr; }
    const std::vector<ClipboardOffer>& Offers() const { return m_offers; }

private:
    CWlClipboard() = default;
    struct Listeners;
    void Drop();

    CWlConnection* m_pConnection = nullptr;
    zwlr_data_control_device_v1* m_pDevice = nullptr;
    zwlr_data_control_source_v1* m_pSource = nullptr;
    std::vector<ClipboardOffer> m_offers;
};

}  // namespace platform::wayland
