// The two annotations the capture demo draws, shared with the tests that check its
// pictures: an arrow and a rectangle inside the selection sel (client coordinates).
#pragma once

#include "annotation/ShotToolList.h"

inline void AddDemoAnnotations(CShotToolList& tools, const RECT& sel) {
    const int l = sel.left, t = sel.top;
    tools.m_nKind = 2;  // arrow, first swatch, middle width
    tools.BeginTool(POINT{l + 12, t + 14}, sel, 0, 1);
    tools.DragTo(l + 90, t + 60);
    tools.FinishTool(l + 90, t + 60);
    tools.m_nKind = 0;  // rectangle, third swatch, widest
    tools.BeginTool(POINT{l + 30, t + 70}, sel, 2, 2);
    tools.DragTo(l + 120, t + 110);
    tools.FinishTool(l + 120, t + 110);
    tools.m_nKind = 7;  // no tool chosen
}
