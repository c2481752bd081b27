// The frozen screen's 24-bit copy and its way back into 32-bit frames.
#include <gtest/gtest.h>

#include <cstring>

#include "capture/FrozenScreen.h"

namespace {

TEST(FrozenScreen, TheTwentyFourBitCopyGivesBackTheOpaquePixelsAtAnyWidthAndOffset) {
    // A 24-bit row is padded to a multiple of four bytes: width 4 fills 12 bytes exactly, width 5
    // needs 15 and takes 16. The widths cover both cases.
    for (int width : {1, 3, 4, 5, 7, 8, 13}) {
        auto dib = platform::CDib::Create(width, 3);
        ASSERT_TRUE(dib);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* p = dib->Row(y) + x * 4;
                p[0] = BYTE(x * 37 + y), p[1] = BYTE(x * 11 + 100), p[2] = BYTE(255 - x - y);
                // The 24-bit copy has no room for alpha, so the four-byte comparison below holds
                // only if CopyFrozenRow writes 255 itself.
                p[3] = 255;
            }
        CImage copy;
        ASSERT_TRUE(Make24BitCopy(*dib, copy));
        EXPECT_EQ(copy.GetBPP(), 24);
        for (int y = 0; y < 3; ++y)
            for (int from = 0; from < width; ++from) {
                std::vector<BYTE> row(std::size_t(width - from) * 4);
                CopyFrozenRow(copy, from, y, width - from, row.data());
                ASSERT_EQ(0, std::memcmp(row.data(), dib->Row(y) + from * 4, row.size()))
                    << "width " << width << " row " << y << " from " << from;
            }
    }
}

}  // namespace
