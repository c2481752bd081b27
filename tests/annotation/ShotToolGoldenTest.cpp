// Each tool drawn from a fixed sequence of pointer positions into a small selection, the
// layer compared byte for byte with a picture under tests/data/annotation, once in a plain
// colour and once with two colours. TESSEL_WRITE_GOLDEN=1 in the environment writes the
// pictures instead (to be looked at before they are committed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "annotation/ShotToolList.h"
#include "annotation/ShotTool_Image.h"
#include "tests/annotation/GoldenPng.h"

namespace {

const RECT kSel{0, 0, 47, 35};  // 48 x 36, last column and row inclusive

struct GoldenCase {
    const char* name;
    int kind;
    int widthLevel;
    std::vector<POINT> pointer;  // button down, moves, button up at the last
};

const GoldenCase kGoldenCases[] = {
    {"rectangle", TOOL_RECTANGLE, 1, {{6, 5}, {20, 15}, {33, 24}, {40, 29}}},
    {"ellipse", TOOL_ELLIPSE, 1, {{4, 4}, {30, 20}, {43, 31}}},
    {"arrow", TOOL_ARROW, 1, {{6, 30}, {20, 20}, {35, 12}, {42, 8}}},
    {"line", TOOL_LINE, 1, {{5, 30}, {25, 20}, {42, 6}}},
    {"curve", TOOL_CURVE, 1, {{5, 5}, {15, 20}, {25, 10}, {35, 28}, {44, 12}, {44, 14}}},
};

struct Colouring {
    const char* name;
    COLORREF first, second;
};
const Colouring kColourings[] = {{"plain", 0x000000FF, 0x000000FF},
                                 {"gradient", 0x000000FF, 0x00FF0000}};

// The filed tool's layer after the pointer sequence.
const CImage* DrawLayer(CShotToolList& list, const GoldenCase& c, const Colouring& colour) {
    list.m_nKind = c.kind;
    if (!list.BeginTool(c.pointer[0], kSel, 0, c.widthLevel)) return nullptr;
    list.m_pCurrent->m_crFirst = colour.first;
    list.m_pCurrent->m_crSecond = colour.second;
    for (std::size_t i = 1; i < c.pointer.size(); ++i) {
        list.DragTo(c.pointer[i].x, c.pointer[i].y);
        list.Paint(nullptr);  // the live renders the overlay would ask for
    }
    list.FinishTool(c.pointer.back().x, c.pointer.back().y);
    if (list.m_tools.size() != 1) return nullptr;
    const auto& tool = static_cast<const ShotTool_Image&>(*list.m_tools[0]);
    return tool.m_pLayer.get();
}

// Empty when the images hold the same bytes; otherwise how they differ: the sizes, or how
// many pixels differ and the first of them (row by row from the top) with both values.
std::string DescribeDifference(const CImage& actual, const CImage& expected) {
    char text[200];
    if (actual.GetWidth() != expected.GetWidth() || actual.GetHeight() != expected.GetHeight()) {
        std::snprintf(text, sizeof text, "size %d x %d instead of %d x %d", actual.GetWidth(),
                      actual.GetHeight(), expected.GetWidth(), expected.GetHeight());
        return text;
    }
    long count = 0;
    int firstX = 0, firstY = 0;
    for (int y = 0; y < actual.GetHeight(); ++y)
        for (int x = 0; x < actual.GetWidth(); ++x)
            if (std::memcmp(actual.GetPixelAddress(x, y), expected.GetPixelAddress(x, y), 4) != 0 &&
                count++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (count == 0) return {};
    const BYTE* a = actual.GetPixelAddress(firstX, firstY);
    const BYTE* e = expected.GetPixelAddress(firstX, firstY);
    std::snprintf(text, sizeof text,
                  "%ld pixels differ, the first at (%d, %d): BGRA %02x %02x %02x %02x instead of "
                  "%02x %02x %02x %02x",
                  count, firstX, firstY, a[0], a[1], a[2], a[3], e[0], e[1], e[2], e[3]);
    return text;
}

TEST(ShotToolGolden, LayersMatchThePictures) {
    const bool write = std::getenv("TESSEL_WRITE_GOLDEN") != nullptr;
    for (const GoldenCase& c : kGoldenCases)
        for (const Colouring& colour : kColourings) {
            const std::string path =
                std::string(TESSEL_GOLDEN_DIR) + "/" + c.name + "_" + colour.name + ".png";
            CShotToolList list;
            const CImage* layer = DrawLayer(list, c, colour);
            ASSERT_NE(layer, nullptr) << path;
            if (write) {
                EXPECT_TRUE(WriteGoldenPng(path, *layer)) << path;
                continue;
            }
            CImage golden;
            ASSERT_TRUE(ReadGoldenPng(path, golden)) << path;
            EXPECT_EQ(DescribeDifference(*layer, golden), "") << path;
        }
}

}  // namespace
