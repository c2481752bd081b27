/*
 * Keeps a drag's end point inside the clip, and places, colours and draws the layer that derived
 * tools render. The layer's position is in overlay coordinates, so each drawing call subtracts the
 * origin of its target.
 */
#include "annotation/ShotTool_Image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annotation/ImageColour.h"
#include "annotation/ImageCombine.h"

ShotTool_Image::ShotTool_Image() {
    m_rcClip = RECT{0, 0, 8000, 6000};
    m_crFirst = 0x000000FF;
    m_crSecond = 0x0000FFFF;
}

POINT ClipEndPoint(POINT start, const RECT& clip, int x, int y) {
    const int l = clip.left, t = clip.top, r = clip.right, b = clip.bottom;
    if (l <= x && x <= r && t <= y && y <= b) return POINT{x, y};
    const int sx = start.x, sy = start.y;
    // Vertical and horizontal drags return here because the slopes below divide by dx and by dy.
    if (x == sx) return POINT{x, y >= t ? b : t};
    if (y == sy) return POINT{x < l ? l : r, y};
    const double dx = x - sx, dy = y - sy;
    const double room_x = dx > 0 ? r - sx : sx - l;
    const double room_y = dy > 0 ? b - sy : sy - t;
    // Compares the ray's slope with that of the line to the corner ahead. From (10,10) in a clip
    // of 0 to 100 by 0 to 50, a drag to (210,60) gives 0.25 - 40/90, below zero, so it leaves
    // through the right edge at (100,32).
    const double d = std::abs(dy) / std::abs(dx) - room_y / room_x;
    const int ex = dx > 0 ? r : l, ey = dy > 0 ? b : t;
    if (d > 0.001) return POINT{int(sx + (ey - sy) * dx / dy), ey};  // top or bottom edge
    if (d >= -0.001) return POINT{ex, ey};                           // the corner
    return POINT{ex, int(sy + (ex - sx) * dy / dx)};                 // left or right edge
}

bool ShotTool_Image::SetEndPoint(int x, int y) {
    const POINT e = ClipEndPoint(m_ptStart, m_rcClip, x, y);
    // Compares clipped points, so moving further out along the same ray counts as no change.
    const bool changed = !(e == m_ptEnd);
    m_ptEnd = e;
    return changed;
}

void ShotTool_Image::ApplyTo(CImage& target) const {
    if (IsEmpty()) return;
    CompositeOver(target, *m_pLayer, m_ptLayer.x - m_rcClip.left, m_ptLayer.y - m_rcClip.top, true);
}

void ShotTool_Image::DrawInClip(CImage* dc) const {
    DrawAt(dc, m_rcClip.left, m_rcClip.top);
}

void ShotTool_Image::DrawAt(CImage* dc, int originX, int originY) const {
    if (!dc || IsEmpty()) return;
    m_pLayer->Draw(*dc, m_ptLayer.x - originX, m_ptLayer.y - originY, m_pLayer->GetWidth(),
                   m_pLayer->GetHeight());
}

void ShotTool_Image::PlaceLayerOnDrag() {
    m_ptLayer = POINT{std::min(m_ptStart.x, m_ptEnd.x), std::min(m_ptStart.y, m_ptEnd.y)};
    // Both end pixels belong to the box: 5 to 9 is 5 wide, and a click gives 1 by 1.
    m_szLayer = SIZE{std::abs(m_ptEnd.x - m_ptStart.x) + 1, std::abs(m_ptEnd.y - m_ptStart.y) + 1};
}

void ShotTool_Image::ColourLayer(double centreX, double centreY, int mode, const ColumnSpan* rows) {
    if (rows && m_crFirst == m_crSecond)
        ColorizeColumns(*m_pLayer, m_crFirst, rows);
    else if (rows)
        RadialGradientColumns(*m_pLayer, m_crFirst, m_crSecond, centreX, centreY, mode, rows);
    else if (m_crFirst == m_crSecond)
        Colorize(*m_pLayer, m_crFirst, true);
    else
        RadialGradient(*m_pLayer, m_crFirst, m_crSecond, centreX, centreY, mode);
}
