#include "annotation/ShotTool_01_DrawArrow.h"

#include <algorithm>
#include <cmath>

#include "annotation/ImageCombine.h"
#include "annotation/LineMask.h"
#include "annotation/PixelAccess.h"
#include "annotation/PolygonFill.h"

namespace {

constexpr double kHeadLength = 9.5;            // times s
constexpr double kNeckLength = 6.5;            // times s
constexpr double kHeadAngle = 3.1415926 / 7;   // radians either side of the shaft
constexpr double kNeckAngle = 3.1415926 / 18;  // radians
constexpr double kMinMargin = 0.1;             // pixels of shaft the head must leave
constexpr double kOutlineWidth = 1.0;          // pixels

// Corner indexes in ArrowShape.
enum { TAIL, Q1, P1, TIP, P2, Q2 };

// Pixel centre of the pixel holding v.
double SnapToCentre(double v) {
    return std::trunc(v) + 0.5;
}

}  // namespace

bool ComputeArrowShape(POINT tail, POINT tip, double sizeFactor, ArrowShape& shape) {
    const double dx = double(tail.x) - tip.x, dy = double(tail.y) - tip.y;  // tip to tail
    const double len = std::sqrt(dx * dx + dy * dy);
    const double head = kHeadLength * sizeFactor, neck = kNeckLength * sizeFactor;
    if (len - head < kMinMargin) return false;
    // The tip-to-tail vector turned by angle and scaled to length, from the tip.
    const auto corner = [&](int i, double angle, double length) {
        const double c = std::cos(angle), s = std::sin(angle), k = length / len;
        shape.x[i] = tip.x + (dx * c - dy * s) * k;
        shape.y[i] = tip.y + (dx * s + dy * c) * k;
    };
    shape.x[TAIL] = tail.x;
    shape.y[TAIL] = tail.y;
    shape.x[TIP] = tip.x;
    shape.y[TIP] = tip.y;
    corner(P1, kHeadAngle, head);
    corner(P2, -kHeadAngle, head);
    corner(Q1, kNeckAngle, neck);
    corner(Q2, -kNeckAngle, neck);
    return true;
}

void CShotTool_01_DrawArrow::Render(bool live) {
    if (!live) {
        if (m_bFinal) return;
        m_bFinal = true;
    } else if (!NeedsRender()) {
        return;
    }
    m_ptRendered = m_ptEnd;
    m_pLayer.reset();
    if (!live) m_outline.Release();
    ArrowShape shape;
    if (!ComputeArrowShape(m_ptStart, m_ptEnd, m_dPenWidth, shape)) return;

    // Outline: one-pixel lines between the pixel centres of the corners, merged straight
    // into the layer (each as if its own mask were merged with the larger alpha).
    static constexpr int kSides[6][2] = {{P1, TIP},  {P2, TIP}, {Q1, TAIL},
                                         {Q2, TAIL}, {P1, Q1},  {P2, Q2}};
    double ends[6][4];
    RECT box{};
    for (int i = 0; i < 6; ++i) {
        const int a = kSides[i][0], b = kSides[i][1];
        double* e = ends[i];
        e[0] = SnapToCentre(shape.x[a]);
        e[1] = SnapToCentre(shape.y[a]);
        e[2] = SnapToCentre(shape.x[b]);
        e[3] = SnapToCentre(shape.y[b]);
        const RECT r = SubpixelLineBox(e[0], e[1], e[2], e[3], kOutlineWidth);
        box = i == 0 ? r
                     : RECT{std::min(box.left, r.left), std::min(box.top, r.top),
                            std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
    }
    m_ptLayer = POINT{box.left, box.top};
    m_szLayer = SIZE{box.right - box.left, box.bottom - box.top};
    auto layer = std::make_unique<CImage>();
    // While dragged, the layer is a view of the reused outline buffer and only the pixels
    // the outline covers are visited, here and when it is coloured.
    if (live ? !m_outline.Start(*layer, m_szLayer.cx, m_szLayer.cy)
             : !CreateLayer(*layer, m_szLayer.cx, m_szLayer.cy))
        return;
    ColumnSpan* rows = live ? m_outline.Rows(*layer) : nullptr;
    for (const double* e : ends)
        MergeSubpixelLineMask(*layer, box.left, box.top, e[0], e[1], e[2], e[3], kOutlineWidth,
                              rows);

    // Fill: the pixels a polygon region of the truncated corners contains become opaque.
    if (!live) {
        POINT corners[6];
        for (int i = 0; i < 6; ++i)
            corners[i] = POINT{int(shape.x[i]) - box.left, int(shape.y[i]) - box.top};
        FillPolygonAlpha(*layer, corners, 6);
    }
    m_pLayer = std::move(layer);
    ColourLayer(m_ptEnd.x - box.left, m_ptEnd.y - box.top, 4, rows);  // first colour at the tip
}

const ColumnSpan* CShotTool_01_DrawArrow::DrawnColumns() const {
    return m_pLayer ? m_outline.Rows(*m_pLayer) : nullptr;
}
