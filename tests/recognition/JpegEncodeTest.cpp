/*
 * Encodes small two-colour pictures with EncodeJpeg and decodes the bytes again with TurboJPEG, so
 * the checks rest on an independent decoder. Halves draws the same picture for a given depth and
 * row order, and the first test compares decoded pixels with it. The second test passes in
 * pictures that must be refused.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "recognition/JpegEncode.h"

namespace {

// A picture with a red left half and a blue right half, in either row order.
CImage Halves(int nBpp, bool bTopDown) {
    CImage image;
    // A negative height makes CImage store its rows top-down. GetPixelAddress takes y from the top
    // in both layouts, so the drawing loop needs no case for them.
    image.Create(64, bTopDown ? -32 : 32, nBpp, nBpp == 32 ? CImage::createAlphaChannel : 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            const bool bLeft = x < 32;
            p[0] = bLeft ? 0 : 255;    // blue
            p[1] = y < 16 ? 0 : 128;   // green: the lower half differs, so row order shows
            p[2] = bLeft ? 255 : 0;    // red
            if (nBpp == 32) p[3] = 0;  // alpha is ignored
        }
    }
    return image;
}

TEST(JpegEncodeTest, EncodesEveryDepthAndRowOrderTheSame) {
    for (const int nBpp : {24, 32}) {
        for (const bool bTopDown : {false, true}) {
            std::vector<BYTE> jpeg;
            ASSERT_TRUE(EncodeJpeg(Halves(nBpp, bTopDown), jpeg));
            ASSERT_GT(jpeg.size(), 4u);
            EXPECT_EQ(jpeg[0], 0xFF);
            EXPECT_EQ(jpeg[1], 0xD8);

            tjhandle decoder = tjInitDecompress();
            int nWidth = 0, nHeight = 0, nSubsampling = 0, nColourspace = 0;
            ASSERT_EQ(tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &nWidth, &nHeight,
                                          &nSubsampling, &nColourspace),
                      0);
            EXPECT_EQ(nWidth, 64);
            EXPECT_EQ(nHeight, 32);
            EXPECT_EQ(nSubsampling, TJSAMP_420);
            std::vector<BYTE> rgb(std::size_t(nWidth) * nHeight * 3);
            // Pitch 0 means rows packed without padding, 64 * 3 = 192 bytes here, which the index
            // in at() relies on.
            ASSERT_EQ(tjDecompress2(decoder, jpeg.data(), jpeg.size(), rgb.data(), nWidth, 0,
                                    nHeight, TJPF_RGB, 0),
                      0);
            tjDestroy(decoder);
            // Away from the edges the colours come back within JPEG's error.
            auto at = [&](int x, int y) { return &rgb[(std::size_t(y) * nWidth + x) * 3]; };
            EXPECT_NEAR(at(8, 4)[0], 255, 12);
            EXPECT_NEAR(at(8, 4)[2], 0, 12);
            EXPECT_NEAR(at(56, 4)[2], 255, 12);
            EXPECT_NEAR(at(8, 28)[1], 128, 12);
            // Upside-down rows would put the lower half's green of 128 here.
            EXPECT_NEAR(at(8, 4)[1], 0, 12);
        }
    }
}

TEST(JpegEncodeTest, RefusesWhatJpegCannotHold) {
    // The old bytes show that a refusal empties the output.
    std::vector<BYTE> jpeg{1, 2, 3};
    EXPECT_FALSE(EncodeJpeg(CImage(), jpeg));
    EXPECT_TRUE(jpeg.empty());
    CImage grey;
    grey.Create(4, 4, 8);
    EXPECT_FALSE(EncodeJpeg(grey, jpeg));
}

}  // namespace
