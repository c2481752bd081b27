/*
 * Turns an integer polygon into alpha by scan lines: its sides, the closing one included, become
 * downward edges, and each row lying in both polygon and image gathers its crossings, sorts them
 * and fills between pairs.
 */
#include "annotation/PolygonFill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "annotation/PixelAccess.h"

namespace {

struct Edge {
    POINT top;     // the end with the smaller y
    POINT bottom;  // bottom.y > top.y
};

// Smallest integer not below n / d, d > 0.
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) {
    // Integer division truncates toward zero, which is already the ceiling for a negative n: 7 / 2
    // must give 4, but -7 / 2 gives -3.
    return n >= 0 ? (n + d - 1) / d : -(-n / d);
}

}  // namespace

void FillPolygonAlpha(CImage& image, const POINT* points, int count) {
    if (!IsPixelImage(image) || !points || count < 3) return;
    std::vector<Edge> edges;
    int yMin = points[0].y, yMax = points[0].y;
    for (int i = 0; i < count; ++i) {
        const POINT a = points[i], b = points[(i + 1) % count];
        yMin = std::min(yMin, a.y);
        yMax = std::max(yMax, a.y);
        if (a.y == b.y) continue;  // horizontal edges cross no scan line
        edges.push_back(a.y < b.y ? Edge{a, b} : Edge{b, a});
    }
    const int width = image.GetWidth();
    const int rowFirst = std::max(yMin, 0), rowEnd = std::min(yMax, image.GetHeight());
    std::vector<std::int64_t> crossings;
    for (int y = rowFirst; y < rowEnd; ++y) {
        crossings.clear();
        for (const Edge& e : edges) {
            // The half-open range counts a vertex joining an upper and a lower edge once, which
            // keeps the crossings paired.
            if (y < e.top.y || y >= e.bottom.y) continue;
            const std::int64_t run = std::int64_t(e.bottom.x) - e.top.x;
            // Widened to 64 bits before multiplying. Edge (0,0)-(4,3) at y = 1 crosses at 4/3, so
            // 2.
            crossings.push_back(e.top.x + CeilDiv(run * (y - e.top.y), e.bottom.y - e.top.y));
        }
        std::sort(crossings.begin(), crossings.end());
        BYTE* row = image.GetPixelAddress(0, y);
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const std::int64_t from = std::max<std::int64_t>(crossings[i], 0);
            const std::int64_t to = std::min<std::int64_t>(crossings[i + 1], width);
            for (std::int64_t x = from; x < to; ++x) row[4 * x + 3] = 255;
        }
    }
}
