#include "capture/LiveToolDamage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "annotation/ShotTool_05_DrawCurve.h"
#include "annotation/ShotTool_AddText.h"
#include "annotation/ShotTool_Image.h"

namespace {

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// First and one past the last pixel of the row that is not all zero (a premultiplied
// pixel with colour has alpha too); first == last when there is none.
void RowExtent(const BYTE* row, int width, int& first, int& last) {
    auto drawn = [row](int x) {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * std::size_t(x), 4);
        return v != 0;
    };
    first = 0;
    while (first < width && !drawn(first)) ++first;
    last = width;
    while (last > first && !drawn(last - 1)) --last;
}

}  // namespace

RECT LayerArea(const CShotTool_Basic& tool) {
    // Text has no layer: it is drawn in its box, which reaches the selection's last row.
    if (const auto* text = dynamic_cast<const CShotTool_AddText*>(&tool)) {
        if (text->m_strText.empty()) return RECT{};
        return RECT{text->m_rcText.left, text->m_rcText.top, text->m_rcText.right,
                    text->m_rcClip.bottom};
    }
    const auto* image = dynamic_cast<const ShotTool_Image*>(&tool);
    if (!image || image->IsEmpty()) return RECT{};
    const POINT p = image->m_ptLayer;
    return RECT{p.x, p.y, p.x + image->m_pLayer->GetWidth(), p.y + image->m_pLayer->GetHeight()};
}

void AddDrawnBands(const CShotTool_Basic& tool, std::vector<RECT>& bands) {
    const auto* image = dynamic_cast<const ShotTool_Image*>(&tool);
    if (!image || image->IsEmpty()) return;
    const CImage& layer = *image->m_pLayer;
    // Spans the tool keeps spare reading the whole layer (megabytes for a long arrow).
    const ColumnSpan* known = image->DrawnColumns();
    const POINT at = image->m_ptLayer;
    const int width = layer.GetWidth(), height = layer.GetHeight();
    RECT band{};
    int bandIndex = 0;
    bool open = false;
    for (int y = 0; y < height; ++y) {
        const int row = at.y + y;
        const int index = FloorDiv(row, LiveToolDamage::kBandRows);
        if (open && index != bandIndex) {
            bands.push_back(band);
            open = false;
        }
        int first = 0, last = 0;
        if (known) {
            first = known[y].first;
            last = known[y].last;
            if (first >= last) continue;
        } else {
            RowExtent(layer.GetPixelAddress(0, y), width, first, last);
            if (first == last) continue;
        }
        if (!open) {
            band = RECT{at.x + first, row, at.x + last, row + 1};
            bandIndex = index;
            open = true;
        } else {
            band.left = std::min(band.left, at.x + first);
            band.right = std::max(band.right, at.x + last);
            band.bottom = row + 1;
        }
    }
    if (open) bands.push_back(band);
}

void LiveToolDamage::Collect(CShotTool_Basic* current, bool rendered, std::vector<RECT>& dirty) {
    if (current != m_pTool) {
        // The last tool was filed or dropped: its live form goes where it was.
        dirty.insert(dirty.end(), m_bands.begin(), m_bands.end());
        m_bands.clear();
        m_pTool = current;
        rendered = true;
    }
    if (!current || !rendered) return;
    if (auto* curve = dynamic_cast<CShotTool_05_DrawCurve*>(current)) {
        const RECT strokes = curve->TakeStrokeArea();
        if (!IsRectEmpty(strokes)) dirty.push_back(strokes);
        return;
    }
    std::vector<RECT> now;
    AddDrawnBands(*current, now);
    // Band by band, the old and the new drawn columns in one rectangle when they share the
    // band, each alone otherwise.
    std::size_t i = 0, j = 0;
    auto band = [](const RECT& r) { return FloorDiv(r.top, kBandRows); };
    while (i < m_bands.size() || j < now.size()) {
        if (j == now.size() || (i < m_bands.size() && band(m_bands[i]) < band(now[j]))) {
            dirty.push_back(m_bands[i++]);
        } else if (i == m_bands.size() || band(now[j]) < band(m_bands[i])) {
            dirty.push_back(now[j++]);
        } else {
            dirty.push_back(UnionRect(m_bands[i++], now[j++]));
        }
    }
    m_bands = std::move(now);
}
