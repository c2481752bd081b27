// The frozen picture of a Wayland session: one wlr-screencopy frame per output, all asked
// for at once, without the cursor, in each output's own pixels (its buffer scale), then put
// together as the program's 32-bit BGRA picture of the virtual screen (WlVirtualScreen.h).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Dib.h"
#include "platform/wayland/WlConnection.h"
#include "platform/wayland/WlVirtualScreen.h"

namespace platform::wayland {

struct OutputPicture {
    const WlOutput* output = nullptr;
    std::unique_ptr<CDib> pixels;  // the output's own pixels, top row first, alpha 255
};

// The outputs' geometry as the virtual screen wants it, in the connection's order.
std::vector<OutputGeometry> OutputGeometries(const std::vector<const WlOutput*>& outputs);

// One picture per output, in the order given. An output the compositor could not copy
// (removed meanwhile, or a format this code does not read) has no pixels. Empty when the
// compositor offers no screen copy or the connection breaks. whileWaiting (when set) runs
// once, after the copies are asked for and before they are waited for.
std::vector<OutputPicture> GrabOutputs(CWlConnection& connection,
                                       const std::vector<const WlOutput*>& outputs,
                                       const std::function<void()>& whileWaiting = {},
                                       int timeoutMs = 5000);

// GrabOutputs and ComposeVirtualScreen in one, each copy turned straight from the
// compositor's buffer into its place in into (screen.rect's size, outputs in
// screen.outputs' order): no picture per output in between. Where into is in shm memory
// (WlShmDib.h) and an output's copy has its row length (one output, or outputs one above
// the other at the same scale), the compositor writes the copy into its place itself.
// False when into has another size, the compositor offers no screen copy or the
// connection breaks.
bool GrabVirtualScreenInto(CWlConnection& connection, const std::vector<const WlOutput*>& outputs,
                           const VirtualScreen& screen, CDib& into,
                           const std::function<void()>& whileWaiting = {},
                           int timeoutMs = 5000);

// The pictures placed on the virtual screen (screen.rect's size; its origin at (0, 0)),
// each scaled to its output's rectangle by nearest pixel where the sizes differ. Parts no
// output covers, and outputs without pixels, are black with alpha 255.
std::unique_ptr<CDib> ComposeVirtualScreen(const VirtualScreen& screen,
                                           const std::vector<OutputPicture>& pictures);
// One picture into its rectangle to of into, scaled by nearest pixel where the sizes differ.
void PlacePicture(const CDib& from, CDib& into, const RECT& to);
// Black with alpha 255 where no rectangle of covered lies.
void FillBlackOutside(CDib& dib, const std::vector<RECT>& covered);

}  // namespace platform::wayland
