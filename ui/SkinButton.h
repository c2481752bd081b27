// SkinButton: an icon button drawn from skin pictures (the close buttons of the text
// recognition window and of the confirmation dialog). The owning window keeps one per
// button, sets hot and pressed from its own mouse handling, and draws it on every render.
// Use: set the background colours, InitBackground, one AddStateImages, then DrawSkinButton
// per render; Reset (or destruction) releases the pictures.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "annotation/CImage.h"
#include "platform/WinTypes.h"
#include "ui/StraightImage.h"

struct SkinButtonState {
    std::shared_ptr<const CStraightImage> hotImage;
    std::shared_ptr<const CStraightImage> normalImage;  // may be hotImage itself
};

struct SkinButton {
    bool hot = false;      // the pointer is over the button
    bool pressed = false;  // the left button went down inside
    RECT rect{};           // hit and drawing rectangle, window client coordinates
    // Opaque rectangle drawn behind the icon while hot; null until InitBackground.
    std::unique_ptr<CStraightImage> hoverBackground;
    COLORREF backgroundTop = 0;  // colours of that rectangle, set before InitBackground
    COLORREF backgroundBottom = 0;
    std::vector<SkinButtonState> states;  // in the order added
    int currentState = -1;                // index into states; -1 none

    // Builds hoverBackground (once: kept if already there) as an opaque width x height
    // picture coloured by ApplyButtonBackground with the two colours, and sets rect to
    // {x, y, x + width, y + height}.
    void InitBackground(int x, int y, int width, int height);
    // Adds the close cross (resources 309 / 709, base edge 21) at size x size, straight
    // alpha, and makes it the current state. Without normalColour one white picture serves
    // both states; with it the normal picture is the cross recoloured to normalColour.
    void AddStateImages(int size, std::optional<COLORREF> normalColour = std::nullopt);
    // Releases every picture; no states, currentState -1.
    void Reset();
};

// Draws hoverBackground at rect's top-left corner when hot, then the current state's
// picture (hotImage when hot, else normalImage): at rect's top-left corner when it has
// rect's size, else centred, at x = (rect.right - width + rect.left) / 2 and
// y = (rect.bottom + rect.top - height) / 2, both truncated toward zero.
void DrawSkinButton(const SkinButton& button, CImage& frame);
