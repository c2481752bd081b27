/*
 * Builds one opaque bitmap by layering in a fixed order: screen pixels, then annotations, then
 * alpha.
 */
#include "annotation/FinishedPicture.h"

#include <algorithm>

#include "annotation/PixelAccess.h"

void ComposeFinishedPicture(const CImage& screen, const RECT& sel, const CShotToolList& tools,
                            CImage& out) {
    const int width = sel.right - sel.left + 1, height = sel.bottom - sel.top + 1;
    if (!out.Create(width, height, 32)) return;
    // The screen's part of the selection, blended onto transparent black like AlphaBlend.
    RECT shown;
    // The +1 turns the inclusive selection into the exclusive right and bottom edges that
    // IntersectRect works with.
    if (IntersectRect(&shown, RECT{sel.left, sel.top, sel.right + 1, sel.bottom + 1},
                      RECT{0, 0, screen.GetWidth(), screen.GetHeight()})) {
        const int w = shown.right - shown.left, h = shown.bottom - shown.top;
        screen.Draw(out, shown.left - sel.left, shown.top - sel.top, w, h, shown.left, shown.top, w,
                    h);
    }
    for (const auto& tool : tools.m_tools) tool->DrawInClip(&out);
    // Runs last, so that whatever alpha the drawing left is overridden.
    ForEachPixel(out, [](BYTE* p, int, int) { p[3] = 255; });
}
