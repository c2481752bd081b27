#include "capture/FrozenScreen.h"

#include <algorithm>
#include <cstring>

using platform::CDib;
using platform::MonitorInfo;

std::unique_ptr<CDib> GrabFrozenScreen(const RECT& screen, const std::vector<MonitorInfo>& monitors) {
    // The overlay shows this very frame for its whole life: shared with the server, the
    // grab lands in it without a copy through the socket and every push is cheap.
    auto dib = CDib::CreateUninitialised(RectWidth(screen), RectHeight(screen),
                                         platform::DibMemory::Shared);
    if (!dib || !platform::GrabScreen(screen, *dib)) return nullptr;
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

bool Make24BitCopy(const CDib& frozen, CImage& image) {
    if (!image.Create(frozen.Width(), frozen.Height(), 24)) return false;
    for (int y = 0; y < frozen.Height(); ++y) {
        const BYTE* src = frozen.Row(y);
        BYTE* dst = image.GetPixelAddress(0, y);
        for (int x = 0; x < frozen.Width(); ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return true;
}
