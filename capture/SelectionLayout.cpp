/*
 * Turns the selection into the rectangles drawn and hit-tested around it, by integer arithmetic on
 * the arguments. SelectionMetrics::Current takes the scaled sizes once and the layout functions
 * receive them. The selection's right and bottom are pixels inside it, while the rectangles
 * produced end one past their last pixel.
 */
#include "capture/SelectionLayout.h"

#include <cwchar>

#include "kacommon/DpiScale.h"

SelectionMetrics SelectionMetrics::Current() {
    SelectionMetrics m;
    m.a = ScaleByDpi(2);
    m.b = ScaleByDpi(1);
    m.c = ScaleByDpi(4);
    m.labelWidth = ScaleByDpi(90);
    m.labelHeight = ScaleByDpi(27);
    m.logoGap = ScaleByDpi(10);
    return m;
}

void LayoutSelection(const RECT& sel, const SelectionMetrics& m, SelectionGeometry& out) {
    const int L = sel.left, T = sel.top, R = sel.right, B = sel.bottom;
    const int a = m.a, b = m.b, c = m.c, e = b + c;
    const int mx = (L + R) / 2, my = (T + B) / 2;
    const POINT centres[8] = {{L, T}, {R, T}, {L, B}, {R, B}, {L, my}, {R, my}, {mx, T}, {mx, B}};
    for (int i = 0; i < 8; ++i) {
        const POINT p = centres[i];
        // With a = 2 and b = 1 a grip centred on x = 100 covers 98 to 102, five pixels.
        out.m_rcGrip[i] = RECT{p.x - a, p.y - a, p.x + a + b, p.y + a + b};
    }
    out.m_rcFrameBand[0] = RECT{L - a, T + a + b, L + a + b, B - a};
    out.m_rcFrameBand[1] = RECT{R - a, T + a + b, R + a + b, B - a};
    out.m_rcFrameBand[2] = RECT{L + a + b, T - a, R - a, T + a + b};
    out.m_rcFrameBand[3] = RECT{L + a + b, B - a, R - a, B + a + b};
    for (int i = 0; i < 4; ++i) {
        const POINT p = centres[i];
        out.m_rcGripHit[i] = RECT{p.x - c, p.y - c, p.x + e, p.y + e};
    }
    // A side can be caught along its whole length between the corner areas, not just at its drawn
    // middle grip.
    out.m_rcGripHit[4] = RECT{L - c, T + e, L + e, B - c};
    out.m_rcGripHit[5] = RECT{R - c, T + e, R + e, B - c};
    out.m_rcGripHit[6] = RECT{L + e, T - c, R - c, T + e};
    out.m_rcGripHit[7] = RECT{L + e, B - c, R - c, B + e};
    out.m_rcBorderLine[0] = RECT{L, T, L + b, B};
    out.m_rcBorderLine[1] = RECT{R, T, R + b, B};
    out.m_rcBorderLine[2] = RECT{L, T, R, T + b};
    out.m_rcBorderLine[3] = RECT{L, B, R, B + b};
}

RECT PlaceSizeLabel(const RECT& sel, const RECT& monitor, const SelectionMetrics& m) {
    const int lw = m.labelWidth, lh = m.labelHeight, gap = m.a + m.b;
    const int x = sel.left + lw <= monitor.right ? sel.left : sel.right - lw;
    int y;
    // With a = 2, b = 1 and a height of 27 this asks for at least 30 pixels above, exactly what
    // the label then takes.
    if (sel.top - monitor.top > lh + m.a)
        y = sel.top - lh - gap;
    else if (sel.bottom < monitor.bottom - lh - m.a)
        y = sel.bottom + gap;
    else
        y = sel.top + gap;
    return RECT{x, y, x + lw, y + lh};
}

std::wstring FormatSizeLabel(const RECT& sel) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%d \u00D7 %d", sel.right - sel.left + 1, sel.bottom - sel.top + 1);
    return text;
}

POINT PlaceLogo(const RECT& sel, SIZE logo, const RECT& monitor, const SelectionMetrics& m) {
    const int lw = logo.cx, lh = logo.cy, d = m.logoGap;
    POINT p;
    p.x = sel.right - monitor.left >= lw ? sel.right - lw : sel.left;
    // The strict test leaves room for the + 1 that steps past the inclusive bottom row.
    if (sel.bottom < monitor.bottom - lh - d)
        p.y = sel.bottom + 1 + d;
    else if (sel.top - monitor.top > lh + d)
        p.y = sel.top - lh - d - 1;
    else
        p.y = sel.bottom - lh - d - 1;
    return p;
}

std::array<RECT, 4> DimBandsAround(const RECT& sel, int width, int height) {
    const int L = sel.left, T = sel.top, R = sel.right, B = sel.bottom;
    // The side bands stop before row B, which belongs to the lower band, so no pixel lies in two
    // bands.
    return {{{0, 0, width, T}, {0, B, width, height}, {0, T, L, B}, {R, T, width, B}}};
}
