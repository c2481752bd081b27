/*
 * Builds an icon button from a cross picture and an optional rectangle shown behind it, then
 * paints it into a frame. InitBackground supplies the rectangle and the position, AddStateImages
 * the icon, and DrawSkinButton reads both without changing the button. The hot flag chooses
 * between the two icon pictures and decides whether the rectangle appears.
 */
#include "ui/SkinButton.h"

#include <utility>

#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "ui/ButtonBackground.h"
#include "ui/DrawImage.h"
#include "ui/SkinImage.h"

namespace {

// The white close cross: small and large resource ids and the small picture's edge.
constexpr unsigned kCrossId = 309;
constexpr unsigned kCrossLargeId = 709;
constexpr int kCrossEdge = 21;

}  // namespace

void SkinButton::InitBackground(int x, int y, int width, int height) {
    // A repeated call still moves rect, while an existing picture keeps its first size and colours
    // until Reset.
    if (!hoverBackground) {
        CImage background;
        CreateSolid(background, width, height, 0, 255);
        ApplyButtonBackground(background, backgroundTop, backgroundBottom);
        hoverBackground = ToGdiplusImage(background);
    }
    rect = RECT{x, y, x + width, y + height};
}

void SkinButton::AddStateImages(int size, std::optional<COLORREF> normalColour) {
    CImage cross;
    LoadSkinIcon(cross, kCrossId, kCrossLargeId, kCrossEdge, size, false);
    SkinButtonState state;
    // Copied out before Colorize, which recolours cross in place, so the hot picture stays white.
    state.hotImage = ToGdiplusImage(cross);
    if (normalColour) {
        Colorize(cross, *normalColour, false);
        state.normalImage = ToGdiplusImage(cross);
    } else {
        state.normalImage = state.hotImage;
    }
    states.push_back(std::move(state));
    currentState = int(states.size()) - 1;
}

void SkinButton::Reset() {
    hoverBackground.reset();
    states.clear();
    currentState = -1;
}

void DrawSkinButton(const SkinButton& button, CImage& frame) {
    const RECT& rect = button.rect;
    if (button.hot && button.hoverBackground)
        DrawImage(frame, button.hoverBackground.get(), rect.left, rect.top);
    if (button.currentState < 0 || button.currentState >= int(button.states.size())) return;
    const SkinButtonState& state = button.states[std::size_t(button.currentState)];
    const CStraightImage* picture = (button.hot ? state.hotImage : state.normalImage).get();
    if (!picture) return;
    // Centred; a picture of the rectangle's size lands exactly on its top-left corner.
    const int width = picture->GetWidth(), height = picture->GetHeight();
    // With rect from 10 to 40 and a picture 21 wide, x = (40 - 21 + 10) / 2 = 14, leaving 4 pixels
    // on the left and 5 on the right.
    DrawImage(frame, picture, (rect.right - width + rect.left) / 2,
              (rect.bottom + rect.top - height) / 2);
}
