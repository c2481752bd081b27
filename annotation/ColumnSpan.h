// The columns of one image row outside which every pixel of the row is all zero: those
// from first up to last, last excluded. first >= last when the whole row is zero.
#pragma once

struct ColumnSpan {
    int first;
    int last;

    bool IsEmpty() const { return first >= last; }
    // Widens the span to hold column x.
    void Add(int x) {
        if (x < first) first = x;
        if (x >= last) last = x + 1;
    }
};
