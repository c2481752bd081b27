// ToolbarButton: an icon button of the overlay's toolbar, also the width-level buttons of
// the tool-option panels. It is drawn into the overlay's frame; the overlay sets hot from
// its hover id and pressed from its button presses, and a set redraw asks the next redraw
// tick to repaint the button's rectangle.
#pragma once

#include <memory>
#include <vector>

#include "annotation/CImage.h"
#include "platform/Wnd.h"
#include "ui/StraightImage.h"

struct ToolbarButtonState {
    std::shared_ptr<const CStraightImage> hotImage;
    std::shared_ptr<const CStraightImage> normalImage;  // may be hotImage itself
};

struct ToolbarButton {
    platform::CWnd* owner = nullptr;
    RECT rect{};  // hit and drawing rectangle: the hover background's size
    // Drawn behind the icon while hot or selected; this program gives no button a
    // background of its own otherwise.
    std::unique_ptr<CStraightImage> hoverBackground;
    bool hot = false;
    bool pressed = false;
    bool redraw = false;
    bool visible = true;
    std::vector<ToolbarButtonState> states;
    int currentState = -1;  // index into states, -1 none
    POINT lastPosition{};

    // The first call installs image as the hover background and sizes rect to it at
    // (0, 0); later calls only change the owner.
    void SetHoverBackground(platform::CWnd* pOwner, const CImage& image);
    // A state made from the icon pair (small picture at scale 1, the large one shrunk to
    // size otherwise; straight alpha), made current.
    void AddState(unsigned smallId, unsigned largeId, int baseSize, int size);
    // A state made from a prepared straight-alpha picture, made current.
    void AddState(const CImage& picture);
    // The current state's picture replaced by picture (the panels' recoloured dots).
    void ReplaceCurrentPicture(const CImage& picture);
    // Moves rect's top-left corner to (x, y).
    void Place(int x, int y);
    // Visible and (x, y) inside rect, right and bottom excluded.
    bool HitTest(int x, int y) const;
    // HitTest, remembered in pressed.
    bool PressTest(int x, int y);
    // The hover background when hot or selected, then the current picture (hot form when
    // hot or selected), centred in rect. frame's top-left pixel is the overlay point origin.
    void Draw(CImage& frame, bool selected, POINT origin = {}) const;
};
