/*
 * Holds a button's pictures, position and hit test, and paints it from its hot flag and the
 * caller's selected flag. The hover background gives the button its size, so it has to be
 * installed before Place, which otherwise makes an empty rectangle that no point can hit. Adding a
 * picture makes it the current state, which Draw centres over the background.
 */
#include "capture/ToolbarButton.h"

#include "ui/DrawImage.h"
#include "ui/PngResource.h"
#include "ui/SkinImage.h"

void ToolbarButton::SetHoverBackground(platform::CWnd* pOwner, const CImage& image) {
    // The first image fixes the button's size; an image passed later is ignored.
    if (!hoverBackground) {
        hoverBackground = ToGdiplusImage(image);
        rect = RECT{0, 0, image.GetWidth(), image.GetHeight()};
    }
    owner = pOwner;
}

void ToolbarButton::AddState(unsigned smallId, unsigned largeId, int baseSize, int size) {
    CImage icon;
    LoadSkinIcon(icon, smallId, largeId, baseSize, size, false);
    AddState(icon);
}

void ToolbarButton::AddState(const CImage& picture) {
    std::shared_ptr<const CStraightImage> image = ToGdiplusImage(picture);
    // Both forms share one picture, so only the background changes when such a button is lit.
    states.push_back(ToolbarButtonState{image, image});
    currentState = int(states.size()) - 1;
}

void ToolbarButton::ReplaceCurrentPicture(const CImage& picture) {
    if (currentState < 0) return;
    std::shared_ptr<const CStraightImage> image = ToGdiplusImage(picture);
    states[std::size_t(currentState)] = ToolbarButtonState{image, image};
}

void ToolbarButton::Place(int x, int y) {
    if (lastPosition == POINT{x, y}) return;
    lastPosition = POINT{x, y};
    const int width = hoverBackground ? hoverBackground->GetWidth() : 0;
    const int height = hoverBackground ? hoverBackground->GetHeight() : 0;
    rect = RECT{x, y, x + width, y + height};
}

bool ToolbarButton::HitTest(int x, int y) const {
    return visible && PtInRect(rect, POINT{x, y});
}

bool ToolbarButton::PressTest(int x, int y) {
    // A press elsewhere clears the flag, so one call per button leaves no stale press behind.
    pressed = HitTest(x, y);
    return pressed;
}

void ToolbarButton::Draw(CImage& frame, bool selected, POINT origin) const {
    if (!visible) return;
    const bool lit = hot || selected;
    if (lit) DrawImage(frame, hoverBackground.get(), rect.left - origin.x, rect.top - origin.y);
    if (currentState < 0 || currentState >= int(states.size())) return;
    const ToolbarButtonState& state = states[std::size_t(currentState)];
    const CStraightImage* picture = (lit ? state.hotImage : state.normalImage).get();
    if (!picture) return;
    const int width = picture->GetWidth(), height = picture->GetHeight();
    // Centres the picture: in a rectangle from 10 to 42, one 20 wide starts at (42 - 20 + 10) / 2
    // = 16.
    DrawImage(frame, picture, (rect.right - width + rect.left) / 2 - origin.x,
              (rect.bottom + rect.top - height) / 2 - origin.y);
}
