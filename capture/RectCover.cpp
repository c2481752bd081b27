/*
 * Tests coverage by cutting each cover out of the pieces still uncovered. SubtractRect splits one
 * piece into non-overlapping remainders, and IsCoveredBy feeds those to the next cover until none
 * are left or the covers run out.
 */
#include "capture/RectCover.h"

#include <algorithm>

void SubtractRect(const RECT& r, const RECT& cover, std::vector<RECT>& out) {
    RECT overlap;
    if (!IntersectRect(&overlap, r, cover)) {
        if (!IsRectEmpty(r)) out.push_back(r);
        return;
    }
    // The bands above and below the overlap span r's width; left and right of it only its
    // height.
    if (overlap.top > r.top) out.push_back(RECT{r.left, r.top, r.right, overlap.top});
    if (overlap.bottom < r.bottom) out.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
    if (overlap.left > r.left)
        out.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < r.right)
        out.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
}

bool IsCoveredBy(const RECT& r, const std::vector<RECT>& covers) {
    std::vector<RECT> left, next;
    if (!IsRectEmpty(r)) left.push_back(r);
    for (const RECT& cover : covers) {
        if (left.empty()) break;
        next.clear();
        // For columns 0 to 10, a cover of 0 to 6 leaves 6 to 10, which a second of 4 to 10
        // removes.
        for (const RECT& piece : left) SubtractRect(piece, cover, next);
        std::swap(left, next);
    }
    return left.empty();
}
