// A layer drawn anew at every step of a drag (the arrow's outline): one buffer is kept from
// one drawing to the next instead of a new zeroed image each time, and only the columns
// each row was drawn in are cleared again. At the size of a 4K screen that is the
// difference between touching a few thousand pixels and allocating and zeroing megabytes.
#pragma once

#include <vector>

#include "annotation/CImage.h"
#include "annotation/ColumnSpan.h"

class ReusedLayer {
public:
    // Makes layer a view of width x height pixels of the buffer, every pixel zero, with
    // every row's span empty; the previous view must be gone. The buffer grows when too
    // small. False, with layer empty, when there is no memory for it.
    bool Start(CImage& layer, int width, int height);
    // One span per row of the view made last; whoever draws widens them (every pixel
    // outside a row's span must stay all zero). Null when layer is not that view.
    ColumnSpan* Rows(const CImage& layer);
    const ColumnSpan* Rows(const CImage& layer) const;
    // Frees the buffer; views of it must be gone.
    void Release();

private:
    CImage m_buffer;                 // all zero outside m_rows' spans
    std::vector<ColumnSpan> m_rows;  // of the last view, one per row
    int m_nWidth = 0;                // of the last view
};
