/*
 * Turns the difference between two scenes into rectangles to repaint. AddSceneDamage compares them
 * value by value and adds the old and the new place of whatever changed; for the selection it adds
 * two rings, each a decorated selection minus the interior that both scenes share.
 */
#include "capture/FrameDamage.h"

namespace {

// Inside this the picture is the frozen screen and the annotations only.
RECT PlainInterior(const RECT& sel, int reach) {
    // sel.right is inclusive but the result's right is exclusive, so the last reach + 1 columns
    // stay out. A selection too small for its decorations gives an inverted, empty rectangle, and
    // nothing is kept.
    return RECT{sel.left + reach, sel.top + reach, sel.right - reach, sel.bottom - reach};
}

void AddIfNotEmpty(const RECT& r, std::vector<RECT>& out) {
    if (!IsRectEmpty(r)) out.push_back(r);
}

}  // namespace

RECT DecoratedSelection(const RECT& sel, int reach) {
    // The + 1 turns inclusive edges into exclusive ones: columns 10 to 19 with reach 3 become 7 to
    // 23.
    return RECT{sel.left - reach, sel.top - reach, sel.right + 1 + reach, sel.bottom + 1 + reach};
}

void AddRectMinus(const RECT& outer, const RECT& inner, std::vector<RECT>& out) {
    RECT common;
    if (IsRectEmpty(outer)) return;
    if (!IntersectRect(&common, outer, inner)) {
        out.push_back(outer);
        return;
    }
    // Full-width bands above and below, then side pieces of the common height only, so the pieces
    // do not overlap.
    AddIfNotEmpty(RECT{outer.left, outer.top, outer.right, common.top}, out);
    AddIfNotEmpty(RECT{outer.left, common.bottom, outer.right, outer.bottom}, out);
    AddIfNotEmpty(RECT{outer.left, common.top, common.left, common.bottom}, out);
    AddIfNotEmpty(RECT{common.right, common.top, outer.right, common.bottom}, out);
}

void AddSceneDamage(const OverlayScene& before, const OverlayScene& after, int reach,
                    std::vector<RECT>& out) {
    if (before.sel != after.sel || before.state != after.state) {
        // Dimming, grips, frame and border change only near the old and new edges:
        // what lies well inside both selections stays.
        RECT keep{};
        IntersectRect(&keep, PlainInterior(before.sel, reach), PlainInterior(after.sel, reach));
        AddRectMinus(DecoratedSelection(before.sel, reach), keep, out);
        AddRectMinus(DecoratedSelection(after.sel, reach), keep, out);
    }
    // A new selection changes the label's text even when its box stays put.
    if (before.label != after.label || before.sel != after.sel) {
        AddIfNotEmpty(before.label, out);
        AddIfNotEmpty(after.label, out);
    }
    if (before.logo != after.logo) {
        AddIfNotEmpty(before.logo, out);
        AddIfNotEmpty(after.logo, out);
    }
    if (before.magnifier != after.magnifier) {
        AddIfNotEmpty(before.magnifier, out);
        AddIfNotEmpty(after.magnifier, out);
    }
}

long long TotalArea(const std::vector<RECT>& rects) {
    long long area = 0;
    for (const RECT& r : rects) area += (long long)RectWidth(r) * RectHeight(r);
    return area;
}
