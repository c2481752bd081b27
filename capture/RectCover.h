// Whether a rectangle is wholly covered by others: the region test behind
// IsWindowCovered (CombineRgn RGN_OR of the covers, then RGN_DIFF), done with rectangle
// lists instead of regions.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

// What is left of r (right and bottom exclusive) once cover is taken away: at most four
// rectangles, appended to out.
void SubtractRect(const RECT& r, const RECT& cover, std::vector<RECT>& out);

// True when nothing of r is left outside the union of covers. An empty r is covered.
bool IsCoveredBy(const RECT& r, const std::vector<RECT>& covers);
