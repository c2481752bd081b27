// Boxes drawn in the frozen picture: for applications that tell nothing about their
// controls (no child windows, no accessibility), the panels, frames, fields and bordered
// buttons they paint are found from the pixels themselves. A box is a rectangle whose four
// sides are straight lines of one colour that differ from the inside next to them; the
// edge of a filled area (a white field on a grey panel without a border line) counts too,
// and then the box is the filled area.
//
// The search runs at hover time on the UI thread: from the pointer it looks along the row
// and the column through it for the nearest few dozen changes of colour, follows each as
// a line as far as it stays one colour, and combines the lines into the smallest box. Its
// work is bounded by the window's width and height, not by its area.
#pragma once

#include <optional>

#include "annotation/CImage.h"
#include "platform/WinTypes.h"

// The smallest box around p inside bounds (both in the picture's coordinates; bounds and
// the box with right and bottom inclusive, as window rectangles are kept) in the 24-bit
// picture. Never smaller than 8 x 8 and never bounds itself; none when p lies outside
// bounds or the picture is not a 24-bit one.
std::optional<RECT> FindPictureBox(const CImage& picture, POINT p, const RECT& bounds);
