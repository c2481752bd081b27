// Where the toast and the popup menu open beside the pointer: to its right and below it
// when they fit inside the work area, flipped to its left or above it when they would
// cross the work area's right or bottom edge. Only those two edges are checked; all values
// are signed screen coordinates, so a monitor left of or above the work area's one works.
#pragma once

#include "platform/WinTypes.h"

// The toast's top-left corner for a toast of size, with gap d between it and the pointer
// (ScaleByDpi(15)).
POINT PlaceToastNearCursor(POINT cursor, SIZE size, const RECT& workArea, int d);

// The menu's top-left corner: 10 pixels right of the pointer, its top at the pointer's y.
POINT PlaceMenuAtCursor(POINT cursor, SIZE size, const RECT& workArea);
