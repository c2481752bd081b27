#include "capture/PictureBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMinSize = 8;
// Changes of colour kept in each direction from the pointer as sides: enough to get past a
// line of text to the frame around it. Lines too short to be the side of the smallest box
// do not count; of all changes, the first kMaxCrossings are looked at.
constexpr std::size_t kMaxSides = 64;
constexpr std::size_t kMaxCrossings = 4 * kMaxSides;
// Largest difference of a channel between two pixels of one line.
constexpr int kSame = 12;
// Smallest difference of a channel between a line and the inside next to it.
constexpr int kDiffer = 24;
// A side may fall short of a corner by this much (rounded and anti-aliased corners), but
// by no more than a quarter of its length.
constexpr int kCornerSlack = 6;
// Lines of one colour thicker than this are a filled area, not a border.
constexpr int kMaxBorder = 3;

int Distance(const BYTE* a, const BYTE* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

struct Span {
    int lo, hi;  // inclusive
    bool Holds(int v) const { return v >= lo && v <= hi; }
};

// The rows (top and bottom sides) or the columns (left and right sides) of the picture:
// "along" runs the length of a line, "across" from one line to the next.
struct Lines {
    const BYTE* bits;
    int pitch;
    bool columns;
    const BYTE* At(int along, int across) const {
        const int x = columns ? across : along, y = columns ? along : across;
        return bits + std::ptrdiff_t(y) * pitch + std::ptrdiff_t(x) * 3;
    }
};

// A line where the colour changes on the way out from the pointer.
struct Side {
    int at;        // its row or column
    int from, to;  // along it, through the pointer's row or column: one colour, differing
                   // from the inside next to it at every pixel
    int edge;      // the row or column where the box's side lies
};

// For a change of colour at line at, seen from its inside at - step: the outer edge of a
// border up to kMaxBorder lines thick, with a fringe of anti-aliasing beyond it (one line
// of a colour still farther from the inside, unlike what lies beyond it); or, where the
// colour goes on, the first line of the inside: the edge of a filled area.
int EdgeOf(const Lines& lines, int along, int at, int step, Span across) {
    const BYTE* colour = lines.At(along, at);
    int width = 1;
    while (width <= kMaxBorder && across.Holds(at + width * step) &&
           Distance(lines.At(along, at + width * step), colour) <= kSame)
        ++width;
    if (width > kMaxBorder) return at - step;
    const int last = at + (width - 1) * step, fringe = last + step, beyond = fringe + step;
    if (!across.Holds(beyond)) return last;
    const BYTE* inside = lines.At(along, at - step);
    const BYTE* f = lines.At(along, fringe);
    const bool isFringe = Distance(f, lines.At(along, beyond)) >= kDiffer &&
                          Distance(f, inside) > Distance(colour, inside);
    return isFringe ? fringe : last;
}

// The lines where the colour changes going from line start in direction step (-1 or +1)
// along the pointer's row or column, nearest first.
std::vector<int> Crossings(const Lines& lines, int along, int start, int step, Span across) {
    std::vector<int> crossings;
    for (int at = start;
         across.Holds(at) && across.Holds(at - step) && crossings.size() < kMaxCrossings;
         at += step)
        if (Distance(lines.At(along, at), lines.At(along, at - step)) >= kDiffer)
            crossings.push_back(at);
    return crossings;
}

// The sides at crossings (seen from step's side, as Crossings found them), each followed
// along from the pointer's crossing within alongRange.
std::vector<Side> FindSides(const Lines& lines, int along, const std::vector<int>& crossings,
                            int step, Span across, Span alongRange) {
    std::vector<Side> sides;
    for (int at : crossings) {
        if (sides.size() == kMaxSides) break;
        const BYTE* colour = lines.At(along, at);
        auto continues = [&](int a) {
            const BYTE* pixel = lines.At(a, at);
            return Distance(pixel, colour) <= kSame &&
                   Distance(pixel, lines.At(a, at - step)) >= kDiffer;
        };
        Side side{at, along, along, EdgeOf(lines, along, at, step, across)};
        while (side.from > alongRange.lo && continues(side.from - 1)) --side.from;
        while (side.to < alongRange.hi && continues(side.to + 1)) ++side.to;
        if (side.to - side.from + 1 >= kMinSize - 2) sides.push_back(side);
    }
    return sides;
}

// What a side between the lines first and last must cover of the lines across it.
Span Between(int first, int last) {
    const int slack = std::min(kCornerSlack, (last - first) / 4);
    return Span{first + slack, last - slack};
}

bool Covers(const Side& side, Span span) {
    return side.from <= span.lo && side.to >= span.hi;
}

// One end of a side: its low end (left or top) or its high one.
struct End {
    const Side& side;
    bool low;
    bool Passes(int line) const { return low ? side.from < line - 1 : side.to > line + 1; }
    bool Reaches(int line) const { return low ? side.from <= line + 1 : side.to >= line - 1; }
};

// At a corner where one side runs on past the other's line, the other must reach it: lines
// that meet or cross, not a line that stops short inside a box (a text caret).
bool Meet(End horizontal, End vertical) {
    return (!horizontal.Passes(vertical.side.at) || vertical.Reaches(horizontal.side.at)) &&
           (!vertical.Passes(horizontal.side.at) || horizontal.Reaches(vertical.side.at));
}

// The nearest of sides within reach that fits.
template <typename Fits>
const Side* Nearest(const std::vector<Side>& sides, Span reach, Fits fits) {
    for (const Side& side : sides) {
        if (!reach.Holds(side.at)) return nullptr;  // the rest lie farther out still
        if (fits(side)) return &side;
    }
    return nullptr;
}

long long Area(const RECT& r) {
    return (long long)(r.right - r.left + 1) * (r.bottom - r.top + 1);
}

}  // namespace

std::optional<RECT> FindPictureBox(const CImage& picture, POINT p, const RECT& bounds) {
    if (picture.IsNull() || picture.GetBPP() != 24) return std::nullopt;
    const RECT area{std::max(bounds.left, 0), std::max(bounds.top, 0),
                    std::min(bounds.right, picture.GetWidth() - 1),
                    std::min(bounds.bottom, picture.GetHeight() - 1)};
    const Span xs{area.left, area.right}, ys{area.top, area.bottom};
    if (!xs.Holds(p.x) || !ys.Holds(p.y)) return std::nullopt;

    const Lines rows{picture.GetBits(), picture.GetPitch(), false};
    const Lines columns{picture.GetBits(), picture.GetPitch(), true};
    const std::vector<int> up = Crossings(rows, p.x, p.y, -1, ys);
    const std::vector<int> down = Crossings(rows, p.x, p.y, +1, ys);
    const std::vector<int> left = Crossings(columns, p.y, p.x, -1, xs);
    const std::vector<int> right = Crossings(columns, p.y, p.x, +1, xs);
    if (up.empty() || down.empty() || left.empty() || right.empty()) return std::nullopt;
    // A side is followed no farther than the farthest line across it could stand: long
    // lines without any across them (stripes) cost little.
    const Span xReach{std::max(left.back() - kCornerSlack, xs.lo),
                      std::min(right.back() + kCornerSlack, xs.hi)};
    const Span yReach{std::max(up.back() - kCornerSlack, ys.lo),
                      std::min(down.back() + kCornerSlack, ys.hi)};
    const std::vector<Side> tops = FindSides(rows, p.x, up, -1, ys, xReach);
    const std::vector<Side> bottoms = FindSides(rows, p.x, down, +1, ys, xReach);
    const std::vector<Side> lefts = FindSides(columns, p.y, left, -1, xs, yReach);
    const std::vector<Side> rights = FindSides(columns, p.y, right, +1, xs, yReach);

    // For a top and a bottom side, the nearest left and right sides that span them make
    // the smallest box: farther ones only make it wider.
    std::optional<RECT> best;
    for (const Side& top : tops) {
        for (const Side& bottom : bottoms) {
            if (top.edge > p.y || bottom.edge < p.y || bottom.edge - top.edge + 1 < kMinSize)
                continue;
            const Span down = Between(top.at, bottom.at);
            const Side* left =
                Nearest(lefts, Span{std::max(top.from, bottom.from) - kCornerSlack, p.x},
                        [&](const Side& s) {
                            return s.edge <= p.x && Covers(s, down) &&
                                   Meet({top, true}, {s, true}) && Meet({bottom, true}, {s, false});
                        });
            if (!left) continue;
            const Side* right = Nearest(
                rights, Span{p.x, std::min(top.to, bottom.to) + kCornerSlack}, [&](const Side& s) {
                    return s.edge >= std::max(p.x, left->edge + kMinSize - 1) && Covers(s, down) &&
                           Meet({top, false}, {s, true}) && Meet({bottom, false}, {s, false});
                });
            if (!right) continue;
            const Span across = Between(left->at, right->at);
            if (!Covers(top, across) || !Covers(bottom, across)) continue;
            const RECT box{left->edge, top.edge, right->edge, bottom.edge};
            if (box == area) continue;
            if (!best || Area(box) < Area(*best)) best = box;
        }
    }
    return best;
}
