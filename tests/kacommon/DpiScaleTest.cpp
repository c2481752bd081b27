#include "kacommon/DpiScale.h"

#include <gtest/gtest.h>

namespace {

class ScaleGuard {
public:
    explicit ScaleGuard(double scale) : m_saved(g_dDpiScale) { g_dDpiScale = scale; }
    ~ScaleGuard() { g_dDpiScale = m_saved; }

private:
    double m_saved;
};

TEST(ScaleByDpi, RoundsOnlyAboveAHalf) {
    struct Case {
        double scale;
        int n;
        int expected;
    } cases[] = {
        {1.0, 25, 25},  {1.5, 25, 37},  // 37.5: a half is not enough
        {1.51, 25, 38}, {1.25, 10, 12}, // 12.5 stays 12
        {1.25, 3, 4},                   // 3.75
        {2.0, -7, -14}, {1.5, 0, 0},
    };
    for (const Case& c : cases) {
        ScaleGuard guard(c.scale);
        EXPECT_EQ(ScaleByDpi(c.n), c.expected) << c.scale << " x " << c.n;
    }
}

TEST(ScaleByDpiF, MultipliesAboveOne) {
    ScaleGuard one(1.0);
    EXPECT_DOUBLE_EQ(ScaleByDpiF(3.5), 3.5);
    ScaleGuard big(1.5);
    EXPECT_DOUBLE_EQ(ScaleByDpiF(3.5), 5.25);
}

TEST(ComputeDpiScale, DesktopDpiOrPhysicalDensityWhicheverIsLarger) {
    struct Case {
        double dpi;
        int width;
        int mm;
        double expected;
    } cases[] = {
        {96, 1920, 0, 1.0},
        {120, 1920, 0, 1.25},
        {144, 1920, 508, 1.5},              // 1920 px over 508 mm is only 0.63
        {72, 1920, 0, 1.0},                 // below 96 still counts as 1.0
        {96, 3840, 344, 3840 / 2064.0},     // a dense panel wins over its DPI
        {96, 3840, 100, 1.0},               // 100 mm or less is not believed
        {96, 2000, 101, 2000 / 606.0},      // just above it
        {96, 7680, 150, 4.0},               // 8.53, capped at 4
        {192, 3840, 344, 2.0},              // a large DPI beats the density
        {144.9, 1920, 0, 1.5},              // the DPI counts as a whole number
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ComputeDpiScale(c.dpi, c.width, c.mm), c.expected)
            << c.dpi << " dpi, " << c.width << " px, " << c.mm << " mm";
    }
}

}  // namespace
