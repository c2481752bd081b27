// TextButton: a push button with a text label, drawn from two prepared faces (normal and
// hot). The owning window sets its colours, text and font, makes the faces once, keeps
// hot and pressed from its own mouse handling and draws it on every render.
#pragma once

#include <memory>
#include <string>

#include "annotation/CImage.h"
#include "platform/WinTypes.h"
#include "ui/StraightImage.h"

struct TextButton {
    bool hot = false;
    bool pressed = false;
    std::unique_ptr<CStraightImage> faceHot;
    std::unique_ptr<CStraightImage> faceNormal;
    COLORREF textColourHot = 0;
    COLORREF textColourNormal = 0;
    COLORREF fillHotTop = 0;
    COLORREF fillHotBottom = 0;
    COLORREF fillNormalTop = 0;
    COLORREF fillNormalBottom = 0;
    COLORREF borderHot = 0;
    COLORREF borderNormal = 0;
    std::wstring text;
    std::wstring fontFace;
    int fontHeight = 0;  // 0: the default GUI font
    RECT rect{};

    // Makes both faces (once): opaque, filled by the button-background rule with the
    // face's two fill colours, framed by one pixel of its border colour. Sets rect.
    void CreateFaces(int x, int y, int width, int height);
    // The face for the hot state at rect's top-left corner, then the label centred on one
    // line in the rectangle less its bottom row.
    void DrawTextButton(CImage& frame) const;
};

// One face: width x height, opaque, filled top to bottom, framed in border.
CImage MakeButtonFace(int width, int height, COLORREF top, COLORREF bottom, COLORREF border);
