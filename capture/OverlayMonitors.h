// The monitors under the overlay, in its client coordinates. The overlay spans the whole
// virtual screen, but pictures that flip at an edge (magnifier, size label, logo) flip at
// the edges of one monitor, so that none is drawn into a part no monitor shows.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

class COverlayMonitors {
public:
    // The overlay alone, as one monitor of width x height.
    COverlayMonitors(int width = 0, int height = 0);
    // Monitors in client coordinates (right/bottom exclusive); an empty list means the
    // whole overlay.
    void Set(int width, int height, std::vector<RECT> monitors);

    // The monitor holding p; else the one nearest to it; else the whole overlay.
    RECT At(POINT p) const;
    const std::vector<RECT>& All() const { return m_monitors; }

private:
    std::vector<RECT> m_monitors;
};
