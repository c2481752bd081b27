#include "capture/FrozenScreen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/LargePages.h"

using platform::CDib;
using platform::MonitorInfo;

std::unique_ptr<CDib> GrabFrozenScreen(const RECT& screen, const std::vector<MonitorInfo>& monitors,
                                       const std::function<void()>& whileWaiting,
                                       const std::function<void()>& onceAsked) {
    // Shared with the server, the grab lands in it without a copy through the socket, and
    // the overlay then shows it as its frame.
    auto dib = CDib::CreateForGrab(RectWidth(screen), RectHeight(screen));
    if (!dib) {
        if (whileWaiting) whileWaiting();
        return nullptr;
    }
    if (!platform::GrabScreen(screen, *dib, whileWaiting, onceAsked)) return nullptr;
    BlackenOutsideMonitors(*dib, POINT{screen.left, screen.top}, monitors);
    return dib;
}

void BlackenOutsideMonitors(CDib& dib, POINT origin, const std::vector<MonitorInfo>& monitors) {
    constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
    std::vector<std::pair<int, int>> spans;  // covered [left, right) in dib columns
    for (int y = 0; y < dib.Height(); ++y) {
        int rootY = origin.y + y;
        spans.clear();
        for (const MonitorInfo& m : monitors)
            if (rootY >= m.rect.top && rootY < m.rect.bottom)
                spans.emplace_back(m.rect.left - origin.x, m.rect.right - origin.x);
        std::sort(spans.begin(), spans.end());
        auto* row = reinterpret_cast<std::uint32_t*>(dib.Row(y));
        int x = 0;
        for (auto [left, right] : spans) {
            left = std::clamp(left, 0, dib.Width());
            if (left > x) std::fill(row + x, row + left, kOpaqueBlack);
            x = std::max(x, std::clamp(right, 0, dib.Width()));
        }
        if (x < dib.Width()) std::fill(row + x, row + dib.Width(), kOpaqueBlack);
    }
}

bool Prepare24BitCopy(int width, int height, CImage& image) {
    if (!image.Create(width, -height, 24)) return false;
    // Fresh pages: in large ones the copy takes a few faults instead of thousands.
    const std::size_t bytes = std::size_t(image.GetPitch()) * std::size_t(image.GetHeight());
    BYTE* bits = image.GetBits();
    platform::AdviseLargePages(bits, bytes);
    // Faulting the pages in is most of the copy's cost; done now, the copy itself is
    // just the reading and writing. The memory is zero already: writing a zero changes
    // nothing but makes the page present.
    constexpr std::size_t kPage = 4096;
    for (std::size_t i = 0; i < bytes; i += kPage) bits[i] = 0;
    if (bytes > 0) bits[bytes - 1] = 0;
    return true;
}

bool Make24BitCopy(const CDib& frozen, CImage& image) {
    const bool prepared = !image.IsNull() && image.GetBPP() == 24 &&
                          image.GetWidth() == frozen.Width() &&
                          image.GetHeight() == frozen.Height() && image.GetPitch() > 0;
    if (!prepared && !Prepare24BitCopy(frozen.Width(), frozen.Height(), image)) return false;
    const int width = frozen.Width();
    for (int y = 0; y < frozen.Height(); ++y) {
        const BYTE* src = frozen.Row(y);
        BYTE* dst = image.GetPixelAddress(0, y);
        int x = 0;
        // Four pixels of blue, green, red, alpha become three words of blue, green, red.
        for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
            std::uint32_t p[4], q[3];
            std::memcpy(p, src, 16);
            q[0] = (p[0] & 0xFFFFFFu) | (p[1] << 24);
            q[1] = ((p[1] >> 8) & 0xFFFFu) | (p[2] << 16);
            q[2] = ((p[2] >> 16) & 0xFFu) | (p[3] << 8);
            std::memcpy(dst, q, 12);
        }
        for (; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return true;
}

void CopyFrozenRow(const CImage& frozen, int x, int y, int count, BYTE* to) {
    const BYTE* from = frozen.GetPixelAddress(x, y);
    int i = 0;
    for (; i + 4 <= count; i += 4, from += 12, to += 16) {
        std::uint32_t q[3], p[4];
        std::memcpy(q, from, 12);
        p[0] = q[0] | 0xFF000000u;
        p[1] = (q[0] >> 24) | (q[1] << 8) | 0xFF000000u;
        p[2] = (q[1] >> 16) | (q[2] << 16) | 0xFF000000u;
        p[3] = (q[2] >> 8) | 0xFF000000u;
        std::memcpy(to, p, 16);
    }
    for (; i < count; ++i, from += 3, to += 4) {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 255;
    }
}
