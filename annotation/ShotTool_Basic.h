// CShotTool_Basic: one annotation on the capture. The base of the raster tools
// (ShotTool_Image) and of the text tool. Coordinates are overlay client pixels.
//
// The picture a tool draws into stands in for a device context: every Draw* operation
// blends the tool onto a CImage (a null pointer draws nothing).
#pragma once

#include "annotation/CImage.h"
#include "platform/WinTypes.h"

// Tool kinds; the same numbers are the toolbar's current tool. 5 is not used.
enum ShotToolKind : int {
    TOOL_RECTANGLE = 0,
    TOOL_ELLIPSE = 1,
    TOOL_ARROW = 2,
    TOOL_LINE = 3,
    TOOL_CURVE = 4,
    TOOL_TEXT = 6,
    TOOL_NONE = 7,
};

class CShotTool_Basic {
public:
    CShotTool_Basic() = default;
    CShotTool_Basic(const CShotTool_Basic&) = delete;
    CShotTool_Basic& operator=(const CShotTool_Basic&) = delete;

    // Virtual operations, in the order every tool keeps them.
    virtual ~CShotTool_Basic() = default;
    virtual void SetPenWidth(double width) = 0;
    virtual bool IsEmpty() const = 0;
    virtual POINT GetEndPoint() const = 0;
    // Returns whether the end point changed.
    virtual bool SetEndPoint(int x, int y) = 0;
    virtual bool NeedsRender() = 0;
    // Composites the tool into target, whose top-left pixel is the clip's top-left corner.
    virtual void ApplyTo(CImage& target) const = 0;
    // Draws into a picture of the selection: origin at the clip's top-left corner.
    virtual void DrawInClip(CImage* dc) const = 0;
    // Draws with overlay point (originX, originY) at the picture's top-left pixel.
    virtual void DrawAt(CImage* dc, int originX, int originY) const = 0;
    // Draws into a picture in overlay coordinates.
    virtual void Draw(CImage* dc) const = 0;
    // Rebuilds what the tool shows; live is true while the user still drags.
    virtual void Render(bool live) = 0;
    virtual void SetStartPoint(int x, int y) { m_ptStart = POINT{x, y}; }

    RECT m_rcClip{};    // the selection at creation; right and bottom are its last pixels
    POINT m_ptStart{};  // where the button went down
    COLORREF m_crFirst = 0;
    COLORREF m_crSecond = 0;  // equal to m_crFirst for a plain colour
    int m_nKind = TOOL_NONE;
};
