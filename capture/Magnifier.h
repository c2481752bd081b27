// Magnifier: the loupe that follows the pointer while the selection is not fixed. A disc
// shows the 25 x 25 frozen pixels around the pointer, each as an m_nZoom x m_nZoom block,
// with a crosshair over the pointer's row and column and a ring whose colours turn as the
// pointer moves; below it a dark box reads "RGB(r,g,b)" of the pixel under the pointer.
//
// Box: m_nWidth = D + 2 * ScaleByDpi(5) by m_nHeight = D + ScaleByDpi(34), D = 25 * m_nZoom.
// It sits below and right of the pointer and flips left or up at the edges of the monitor
// the pointer is on.
#pragma once

#include <string>

#include "annotation/CImage.h"
#include "capture/OverlayMonitors.h"
#include "platform/WinTypes.h"
#include "ui/CFont.h"

class Magnifier {
public:
    // Makes the lens, crosshair, ring and info pictures for an overlay of boundW x boundH
    // whose monitors (client coordinates) are monitors (null: the whole overlay); the
    // readout is drawn in face at fontHeight.
    void Init(int boundW, int boundH, const COverlayMonitors* monitors, const std::wstring& face,
              int fontHeight);
    // New position, lens pixels, readout and ring colours for m_ptMouse; clears
    // m_bMouseMoved. screen is the frozen picture (24 or 32 bits per pixel).
    void Update(const CImage& screen);
    // Update when the pointer moved, then the box into dc, whose top-left pixel is the
    // overlay point origin.
    void Draw(CImage& dc, const CImage& screen, POINT origin = POINT{});
    // Where the box is now (right/bottom exclusive).
    RECT Box() const { return RECT{m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight}; }
    int LensSize() const { return 25 * m_nZoom; }
    // Frees the pictures.
    void Release();

    RECT m_rcDirty{};  // the box's previous and current place together
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBoundW = 0;
    int m_nBoundH = 0;
    CImage m_imgLens;   // D x D disc holding the magnified pixels, premultiplied
    CImage m_imgCross;  // D x D crosshair
    CImage m_imgRing;   // D x D ring, recoloured on every update
    CImage m_imgInfo;   // the readout's dark box
    std::wstring m_strInfo;
    POINT m_ptMouse{-1, -1};
    bool m_bMouseMoved = false;
    int m_nAngle = 0;  // degrees the ring's colours have turned
    int m_nZoom = 4;
    std::wstring m_strFace;
    int m_nFontHeight = 0;

private:
    void FillLens(const CImage& screen, POINT p);
    void RenderInfoText();

    const COverlayMonitors* m_pMonitors = nullptr;
    CFont m_font;
    // m_strInfo as premultiplied white pixels of the readout box's size, remade only
    // when the text changes.
    CImage m_imgInfoText;
    std::wstring m_strInfoRendered;
};

// The colour of pixel (x, y) of a 24- or 32-bit picture; black outside it.
COLORREF PixelColour(const CImage& image, int x, int y);
