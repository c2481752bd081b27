// The overlay's first picture, drawn by the display server itself. Where the display lets
// the screen show through an overlay that has no picture yet
// (BackendCapabilities::serverSideDimming: X11 without a compositor), or fills a new
// overlay with the screen's pixels (serverSideDimmingAfterGrab: X11 with a compositor
// too), the overlay shows the screen's own pixels until its frame arrives; darkening them
// where they are shows the capture a whole recomposition and push earlier. The frame that
// follows is exact; this picture may differ from it by one step of rounding.
#pragma once

#include <vector>

#include "platform/WinTypes.h"
#include "platform/Wnd.h"

namespace platform {

// Blends black at alpha / 255 over the rectangles of overlay (client coordinates), after
// the requests sent before, without waiting. Nothing for other kinds, for a hidden
// overlay, or where the server cannot blend (without either capability).
void DimShownOverlay(CWnd& overlay, const std::vector<RECT>& rects, BYTE alpha);

}  // namespace platform
