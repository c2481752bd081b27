// The preview's picture before any window exists: it takes the picture's size and place,
// keeps one copy of its pixels, and refuses what it cannot show.
#include <gtest/gtest.h>

#include <memory>

#include "ui/ShotPreviewDlg.h"

namespace {

std::unique_ptr<CImage> Picture(int width, int height, int bits = 32) {
    auto picture = std::make_unique<CImage>();
    picture->Create(width, height, bits);  // bottom-up, as the finished picture is
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = picture->GetPixelAddress(x, y);
            p[0] = BYTE(x), p[1] = BYTE(y), p[2] = BYTE(x + y);
            if (bits == 32) p[3] = 255;
        }
    return picture;
}

TEST(ShotPreview, TakesThePicturesSizeAndTheCapturedPlace) {
    CShotPreviewDlg preview;
    preview.SetImage(Picture(7, 5), -1920, 40);
    EXPECT_EQ(preview.m_nX, -1920);  // a monitor left of the primary one
    EXPECT_EQ(preview.m_nY, 40);
    EXPECT_EQ(preview.m_nWidth, 7);
    EXPECT_EQ(preview.m_nHeight, 5);
    ASSERT_TRUE(preview.m_pImage);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const BYTE* p = preview.m_pImage->GetPixelAddress(x, y);
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], x + y);
            EXPECT_EQ(p[3], 255);
        }
}

TEST(ShotPreview, HoldsOneCopyOfThePictureTopDown) {
    CShotPreviewDlg preview;
    preview.SetImage(Picture(4, 3), 0, 0);
    ASSERT_TRUE(preview.m_pImage);
    // A view of the pixels the window shows, not a second picture.
    EXPECT_GT(preview.m_pImage->GetPitch(), 0);
    EXPECT_EQ(preview.m_pImage->GetPitch(), 4 * 4);
}

TEST(ShotPreview, KeepsItsDefaultsWithoutAPictureAndMakesNoWindow) {
    struct Case {
        const char* name;
        std::unique_ptr<CImage> picture;
    };
    Case cases[] = {
        {"missing", nullptr}, {"empty", std::make_unique<CImage>()}, {"24-bit", Picture(6, 4, 24)}};
    for (Case& c : cases) {
        CShotPreviewDlg preview;
        preview.SetImage(std::move(c.picture), 10, 20);
        EXPECT_FALSE(preview.m_pImage) << c.name;
        EXPECT_EQ(preview.m_nWidth, 320) << c.name;
        EXPECT_EQ(preview.m_nHeight, 180) << c.name;
        EXPECT_EQ(preview.m_nX, 0) << c.name;
        EXPECT_FALSE(preview.Create()) << c.name;
        EXPECT_FALSE(preview.IsWindow()) << c.name;
    }
}

}  // namespace
