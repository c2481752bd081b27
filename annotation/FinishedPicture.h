// The finished picture of a capture: what copying, saving, pinning and recognition start from.
#pragma once

#include "annotation/CImage.h"
#include "annotation/ShotToolList.h"

// The finished picture: the pixels of the selection sel (right and bottom inclusive) of
// screen, every filed annotation of tools drawn over them oldest first, alpha then 255.
// out becomes (right - left + 1) x (bottom - top + 1), 32 bits; the part of sel outside
// screen stays black. The annotation being drawn is not included.
void ComposeFinishedPicture(const CImage& screen, const RECT& sel, const CShotToolList& tools,
                            CImage& out);
