// Implements WlClipboard.h. A paste asks with a MIME type and a pipe; the data is written
// to the pipe at once, waiting at most kWriteWaitMs for each part, so that a reader that
// stops reading cannot hold the program.
#include "platform/wayland/WlClipboard.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>

#include <wayland-client.h>

#include "wayland/protocols/wlr-data-control-unstable-v1-client-protocol.h"

namespace platform::wayland {

namespace {

constexpr int kWriteWaitMs = 1000;
// Goes out in the machine's own byte order, as do the lengths in SerialiseOffers, so the byte
// string suits a process on the same machine, not a portable format.
constexpr std::uint32_t kSerialMagic = 0x54434C31;  // "TCL1"

}  // namespace

// Each successful write starts a new wait, so a slow but steady reader may take far longer than
// one wait in all. The caller is not told of a partial write, and fd stays open for the caller to
// close.
void WriteAllOrGiveUp(int fd, const std::vector<std::uint8_t>& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, kWriteWaitMs) <= 0) return;
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

namespace {

void Append(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

// The five offers share one buffer, so the text is held once in memory. Empty text still gives
// five offers, each with empty data.
std::vector<ClipboardOffer> TextOffers(const std::string& utf8) {
    auto data = std::make_shared<const std::vector<std::uint8_t>>(utf8.begin(), utf8.end());
    std::vector<ClipboardOffer> offers;
    for (const char* type : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT", "STRING"})
        offers.push_back({type, data});
    return offers;
}

// Layout: magic (4 bytes), count (4), then for each offer the type's length (4), the type, the
// data's length (8) and the data. One offer "TEXT" holding "hi" takes 4+4+4+4+8+2 = 26 bytes.
// Buffers shared between offers are written out once per offer.
std::vector<std::uint8_t> SerialiseOffers(const std::vector<ClipboardOffer>& offers) {
    std::vector<std::uint8_t> out;
    const std::uint32_t count = std::uint32_t(offers.size());
    Append(out, &kSerialMagic, 4);
    Append(out, &count, 4);
    for (const ClipboardOffer& offer : offers) {
        const std::uint32_t typeBytes = std::uint32_t(offer.mimeType.size());
        const std::uint64_t dataBytes = offer.data->size();
        Append(out, &typeBytes, 4);
        Append(out, offer.mimeType.data(), typeBytes);
        Append(out, &dataBytes, 8);
        Append(out, offer.data->data(), offer.data->size());
    }
    return out;
}

std::optional<std::vector<ClipboardOffer>> DeserialiseOffers(const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    auto take = [&](void* to, std::size_t size) {
        // at stays within bytes.size(), so the subtraction cannot wrap; at + size could, with a
        // huge length read from the input.
        if (bytes.size() - at < size) return false;
        std::memcpy(to, bytes.data() + at, size);
        at += size;
        return true;
    };
    std::uint32_t magic = 0, count = 0;
    if (!take(&magic, 4) || magic != kSerialMagic || !take(&count, 4)) return std::nullopt;
    std::vector<ClipboardOffer> offers;
    // count is not used to reserve memory: a count larger than the input holds ends at the first
    // offer that is cut short.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t typeBytes = 0;
        std::uint64_t dataBytes = 0;
        if (!take(&typeBytes, 4) || bytes.size() - at < typeBytes) return std::nullopt;
        std::string type(reinterpret_cast<const char*>(bytes.data() + at), typeBytes);
        at += typeBytes;
        if (!take(&dataBytes, 8) || bytes.size() - at < dataBytes) return std::nullopt;
        auto data = std::make_shared<const std::vector<std::uint8_t>>(
            bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + dataBytes));
        at += std::size_t(dataBytes);
        offers.push_back({std::move(type), std::move(data)});
    }
    // Bytes left over after the last offer make the whole string invalid.
    if (at != bytes.size()) return std::nullopt;
    return offers;
}

struct CWlClipboard::Listeners {
    static void Send(void* data, zwlr_data_control_source_v1*, const char* mimeType, int32_t fd) {
        auto* self = static_cast<CWlClipboard*>(data);
        for (const ClipboardOffer& offer : self->m_offers) {
            if (offer.mimeType == mimeType) {
                WriteAllOrGiveUp(fd, *offer.data);
                break;
            }
        }
        // Closed for an unknown type too: the reader sees the end of the data only when this
        // descriptor is gone.
        close(fd);
    }
    // Another client has taken the selection. Drop clears m_pSource, which is what turns Owns()
    // false.
    static void Cancelled(void* data, zwlr_data_control_source_v1*) {
        static_cast<CWlClipboard*>(data)->Drop();
    }
    // The device tells of other clients' selections; this clipboard only offers.
    static void DataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
        // The compositor makes a new offer object for each selection it announces; unless
        // destroyed they would pile up.
        zwlr_data_control_offer_v1_destroy(offer);
    }
    static void Selection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
    static void Finished(void*, zwlr_data_control_device_v1*) {}
    static void PrimarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

    static constexpr zwlr_data_control_source_v1_listener kSource = {Send, Cancelled};
    static constexpr zwlr_data_control_device_v1_listener kDevice = {DataOffer, Selection, Finished,
                                                                    PrimarySelection};
};

// The connection is borrowed and must outlive the clipboard, whose destructor still sends requests
// through it. The listener keeps the clipboard's address.
std::unique_ptr<CWlClipboard> CWlClipboard::Create(CWlConnection& connection) {
    if (!connection.DataControl() || !connection.Seat()) return nullptr;
    std::unique_ptr<CWlClipboard> clipboard(new CWlClipboard);
    clipboard->m_pConnection = &connection;
    clipboard->m_pDevice =
        zwlr_data_control_manager_v1_get_data_device(connection.DataControl(), connection.Seat());
    zwlr_data_control_device_v1_add_listener(clipboard->m_pDevice, &Listeners::kDevice,
                                             clipboard.get());
    return clipboard;
}

CWlClipboard::~CWlClipboard() {
    Drop();
    if (m_pDevice) zwlr_data_control_device_v1_destroy(m_pDevice);
}

void CWlClipboard::Drop() {
    if (m_pSource) zwlr_data_control_source_v1_destroy(m_pSource);
    m_pSource = nullptr;
    m_offers.clear();
}

// An empty list gives up the current selection and returns false. The offers come by value, so a
// caller may pass Offers() itself although Drop clears that list.
bool CWlClipboard::Own(std::vector<ClipboardOffer> offers) {
    Drop();
    if (offers.empty()) return false;
    // Stored before the round trip below, because Send may be called during it and looks here for
    // the data.
    m_offers = std::move(offers);
    m_pSource = zwlr_data_control_manager_v1_create_data_source(m_pConnection->DataControl());
    zwlr_data_control_source_v1_add_listener(m_pSource, &Listeners::kSource, this);
    // The types must all be named before the source becomes the selection; the protocol refuses
    // later ones.
    for (const ClipboardOffer& offer : m_offers)
        zwlr_data_control_source_v1_offer(m_pSource, offer.mimeType.c_str());
    zwlr_data_control_device_v1_set_selection(m_pDevice, m_pSource);
    // The round trip may also bring Cancelled, so Owns() is asked again after it.
    return m_pConnection->Roundtrip() && Owns();
}

}  // namespace platform::wayland
