// What the overlay shows of its selection, read from the screen: the frozen pixels inside
// it and dimmed ones around it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// Right and bottom exclusive, in root coordinates.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The overlay's picture, 0x00RRGGBB.
struct Picture {
    std::vector<std::uint32_t> pixels;
    int width;
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline std::uint32_t Dimmed(std::uint32_t rgb) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((rgb >> shift) & 0xFF) * 101 / 255) << shift;
    return out;
}

// box is the selection: along the row through its middle the frozen pixels inside, clear
// of its edges by a few pixels, and dimmed ones just outside its left and right edges; the
// same down the column through its middle. Once the selection is fixed, grips sit on its
// edges and corners: then the middle row is checked clear of them, and the toolbar must
// show below the selection, where a followed selection leaves the picture dimmed.
inline bool ShowsSelection(const Picture& now, const Picture& frozen, const Box& box, bool fixed,
                           std::string* why) {
    const int margin = fixed ? 12 : 3;
    const int mx = (box.left + box.right) / 2, my = (box.top + box.bottom) / 2;
    auto expect = [&](int x, int y, bool dimmed) {
        std::uint32_t want = dimmed ? Dimmed(frozen.At(x, y)) : frozen.At(x, y);
        if (now.At(x, y) == want) return true;
        *why = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return false;
    };
    for (int x = box.left + margin; x < box.right - margin; ++x)
        if (!expect(x, my, false)) return false;
    if (fixed) {
        for (int y = box.bottom + 2; y < box.bottom + 60; ++y)
            for (int x = box.left; x < box.right; ++x)
                if (now.At(x, y) != Dimmed(frozen.At(x, y))) return true;
        *why = "no toolbar below the selection";
        return false;
    }
    if (!expect(box.left - margin, my, true) || !expect(box.right - 1 + margin, my, true))
        return false;
    for (int y = box.top + margin; y < box.bottom - margin; ++y)
        if (!expect(mx, y, false)) return false;
    return expect(mx, box.top - margin, true) && expect(mx, box.bottom - 1 + margin, true);
}

}  // namespace e2e
