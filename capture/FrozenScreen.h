// The frozen picture of the virtual screen that an overlay shows and cuts from.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "annotation/CImage.h"
#include "platform/Dib.h"
#include "platform/Screen.h"

// The screen's pixels inside screen (screen coordinates), opaque, with whatever no monitor
// shows painted black. Null when the memory or the grab fails. whileWaiting (when set)
// runs once, while the server fills the picture where it can; onceAsked as for
// platform::GrabScreen.
std::unique_ptr<platform::CDib> GrabFrozenScreen(
    const RECT& screen, const std::vector<platform::MonitorInfo>& monitors,
    const std::function<void()>& whileWaiting = {}, const std::function<void()>& onceAsked = {});

// Paints black every pixel of dib (whose top-left is origin in screen coordinates) that no
// monitor covers: the server's framebuffer there holds nothing anybody sees.
void BlackenOutsideMonitors(platform::CDib& dib, POINT origin,
                            const std::vector<platform::MonitorInfo>& monitors);

// image becomes a top-down 24-bit picture of width x height whose memory is present, so
// that a later copy into it costs no page faults.
bool Prepare24BitCopy(int width, int height, CImage& image);

// image becomes a 24-bit copy of the frozen picture (blue, green, red of every pixel),
// in place when Prepare24BitCopy made it at the picture's size.
bool Make24BitCopy(const platform::CDib& frozen, CImage& image);

// count pixels of row y of a 24-bit frozen picture, from column x on, as opaque 32-bit
// pixels at to. The columns must lie inside the picture.
void CopyFrozenRow(const CImage& frozen, int x, int y, int count, BYTE* to);
