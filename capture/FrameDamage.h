// Which parts of the overlay's picture change between two ticks. The picture is a function
// of a few values (state, selection, label, logo, magnifier); comparing the values of the
// last composed picture with the new ones gives the rectangles to recompose and push,
// instead of the whole frame.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

// The size label's text follows from sel, so its box is all the scene keeps of it.
struct OverlayScene {
    int state = -1;
    RECT sel{};  // inclusive right/bottom
    RECT label{};
    RECT logo{};
    RECT magnifier{};  // empty while no magnifier is shown
    friend bool operator==(const OverlayScene&, const OverlayScene&) = default;
};

// Appends the rectangles where the pictures of before and after can differ. reach is how
// far the selection's decorations (grips, frame, border) extend from its edge lines.
void AddSceneDamage(const OverlayScene& before, const OverlayScene& after, int reach,
                    std::vector<RECT>& out);

// The parts of outer not inside inner: up to four rectangles, outer itself when they do
// not meet.
void AddRectMinus(const RECT& outer, const RECT& inner, std::vector<RECT>& out);

// The selection sel with everything drawn around it, right/bottom exclusive.
RECT DecoratedSelection(const RECT& sel, int reach);

// Sum of the areas (overlaps counted twice).
long long TotalArea(const std::vector<RECT>& rects);
