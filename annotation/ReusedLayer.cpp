/*
 * Hands out zeroed layers as views of one growing buffer: Start wipes the columns recorded for the
 * previous view, resets the record and attaches the new view, and drawing code widens the record
 * through Rows.
 */
#include "annotation/ReusedLayer.h"

#include <algorithm>
#include <cstring>

#include "annotation/PixelAccess.h"

bool ReusedLayer::Start(CImage& layer, int width, int height) {
    layer.Destroy();
    // Leaving before m_rows changes keeps the record of drawn columns for the next Start.
    if (width <= 0 || height <= 0) return false;
    if (width > m_buffer.GetWidth() || height > m_buffer.GetHeight()) {
        // Grown with some room, so that a drag that slowly widens the layer does not
        // reallocate at every step.
        const int w = std::max(m_buffer.GetWidth(), width + width / 8);
        const int h = std::max(m_buffer.GetHeight(), height + height / 8);
        m_rows.clear();
        // The exact size is the fallback when the roomier one fails: width 800 first asks for at
        // least 900.
        if (!CreateLayer(m_buffer, w, h) && !CreateLayer(m_buffer, width, height)) {
            Release();
            return false;
        }
    } else {
        for (std::size_t y = 0; y < m_rows.size(); ++y) {
            const ColumnSpan& span = m_rows[y];
            if (!span.IsEmpty())
                std::memset(m_buffer.GetPixelAddress(span.first, int(y)), 0,
                            std::size_t(span.last - span.first) * 4);
        }
    }
    // Must follow the clearing above, which needs the old spans.
    m_rows.assign(std::size_t(height), ColumnSpan{width, 0});
    m_nWidth = width;
    // The view takes the buffer's pitch because buffer rows may be longer than its own.
    return layer.Attach(m_buffer.GetBits(), width, height, m_buffer.GetPitch(),
                        CImage::createAlphaChannel);
}

ColumnSpan* ReusedLayer::Rows(const CImage& layer) {
    const bool view = !layer.IsNull() && layer.GetBits() == m_buffer.GetBits() &&
                      layer.GetWidth() == m_nWidth &&
                      std::size_t(layer.GetHeight()) == m_rows.size();
    return view ? m_rows.data() : nullptr;
}

const ColumnSpan* ReusedLayer::Rows(const CImage& layer) const {
    return const_cast<ReusedLayer*>(this)->Rows(layer);
}

void ReusedLayer::Release() {
    m_buffer.Destroy();
    m_rows.clear();
    m_nWidth = 0;
}
