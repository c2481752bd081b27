// ToolTipLabel: the small label shown under (or over) a hovered toolbar button: dark text
// on a light box whose four corner pixels are a little transparent.
#pragma once

#include <memory>
#include <string>

#include "annotation/CImage.h"
#include "platform/Wnd.h"
#include "ui/CFont.h"
#include "ui/StraightImage.h"

struct ToolTipLabel {
    platform::CWnd* owner = nullptr;
    RECT rect{};  // where the label is drawn
    std::wstring text;
    int x = 0, y = 0;  // drawn position
    int width = 0, height = 0;
    COLORREF backgroundColour = 0x00FBF9F7;
    COLORREF textColour = 0;
    std::unique_ptr<CStraightImage> background;
    std::wstring fontFace;  // set before SetText
    int fontHeight = 0;
    CFont font;

    // Stores the text, makes the font, measures the text (single line) and builds the
    // background: the text's size plus a margin, at (0, 0) until placed.
    void SetText(platform::CWnd* pOwner, const std::wstring& strText);
    // Moves the label to (x, y) when it is not there yet.
    void Place(int nX, int nY);
    // frame's top-left pixel is the overlay point origin.
    void Draw(CImage& frame, POINT origin = {}) const;
};
