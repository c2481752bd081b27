#include <gtest/gtest.h>

#include "recognition/OcrLine.h"
#include "ui/TextMeasure.h"
#include "ui/UiFont.h"

namespace {

// A text that is nWidthAt[h] pixels wide at font height h (linear unless told otherwise).
struct FakeText {
    int nFitsAt;  // the largest height at which the text is narrower than the box
    int nBoxWidth;
};

int FakeMeasure(const void* pContext, int nHeight) {
    const auto* p = static_cast<const FakeText*>(pContext);
    return nHeight <= p->nFitsAt ? p->nBoxWidth - 1 : p->nBoxWidth + 10;
}

int Fit(int nWidth, int nHeight, int nFitsAt, bool bTranslated = false, bool* pAutoFit = nullptr) {
    bool bAutoFit = true;
    const FakeText text{nFitsAt, nWidth};
    const int nResult =
        FitFontHeight(nWidth, nHeight, 17, bTranslated, &bAutoFit, FakeMeasure, &text);
    if (pAutoFit) *pAutoFit = bAutoFit;
    return nResult;
}

TEST(OcrLineFontTest, VerticalLineTakesTheWidthWithoutFitting) {
    bool bAutoFit = true;
    EXPECT_EQ(Fit(40, 100, 0, false, &bAutoFit), 40);
    EXPECT_FALSE(bAutoFit);
    EXPECT_EQ(Fit(40, 80, 0, false, &bAutoFit), 40);  // exactly twice as high counts
    EXPECT_FALSE(bAutoFit);
    EXPECT_EQ(Fit(40, 79, 79, false, &bAutoFit), 79);
    EXPECT_TRUE(bAutoFit);
}

TEST(OcrLineFontTest, HeightCases) {
    EXPECT_EQ(Fit(200, 15, 100), 17);  // low boxes get the minimum
    EXPECT_EQ(Fit(200, 17, 100), 17);
    EXPECT_EQ(Fit(200, 30, 30), 30);       // fits at the box height
    EXPECT_EQ(Fit(200, 30, 21), 21);       // fits only at 21
    EXPECT_EQ(Fit(200, 30, 0), 17);        // never fits: the minimum is the last tried
    EXPECT_EQ(Fit(200, 30, 0, true), 30);  // translated: the box height, whatever the width
    EXPECT_EQ(Fit(200, 30, 18), 18);
}

TEST(OcrLineFontTest, LayoutMeasuresTheRealText) {
    OcrLine line;
    line.Layout(nullptr, L"A line of text to fit", 5, 6, 200, 30, 1);
    EXPECT_EQ(line.m_rcBox, (RECT{5, 6, 205, 36}));
    EXPECT_EQ(line.m_strText, L"A line of text to fit");
    EXPECT_TRUE(line.m_bAutoFit);
    // The text is too wide at the box height and fits at some smaller one: the largest.
    ASSERT_GT(line.m_nFontHeight, 17);
    ASSERT_LT(line.m_nFontHeight, 30);
    CFont font;
    CreateUiFont(font, line.m_nFontHeight, line.m_strFontFace);
    EXPECT_LT(MeasureTextWidth(line.m_strText, &font), 200);
    CreateUiFont(font, line.m_nFontHeight + 1, line.m_strFontFace);
    EXPECT_GE(MeasureTextWidth(line.m_strText, &font), 200);

    OcrLine shortLine;
    shortLine.Layout(nullptr, L"ok", 0, 0, 200, 30, 1);
    EXPECT_EQ(shortLine.m_nFontHeight, 30);
}

TEST(OcrLineTest, BackgroundsAreBuiltForTheBoxAndRebuiltForCopies) {
    OcrLine line;
    line.Layout(nullptr, L"text", 10, 10, 60, 20, 1);
    ASSERT_NE(line.m_pHoverImage, nullptr);
    ASSERT_NE(line.m_pSelectImage, nullptr);
    EXPECT_EQ(line.m_pHoverImage->GetWidth(), 60);
    EXPECT_EQ(line.m_pHoverImage->GetHeight(), 20);
    // The centre: hover grey and selection crimson at the peak alpha 200, straight colour.
    const BYTE* pHover = line.m_pHoverImage->GetPixels().GetPixelAddress(30, 10);
    EXPECT_EQ(pHover[0], 0x33);
    EXPECT_EQ(pHover[3], 200);
    const BYTE* pSelect = line.m_pSelectImage->GetPixels().GetPixelAddress(30, 10);
    EXPECT_EQ(pSelect[0], 0x37);  // blue of 0x371DE6
    EXPECT_EQ(pSelect[2], 0xE6);
    EXPECT_EQ(pSelect[3], 200);

    line.m_bSelected = true;
    const OcrLine copy = line;
    EXPECT_TRUE(copy.m_bSelected);
    EXPECT_EQ(copy.m_rcBox, line.m_rcBox);
    ASSERT_NE(copy.m_pHoverImage, nullptr);
    EXPECT_NE(copy.m_pHoverImage.get(), line.m_pHoverImage.get());
    EXPECT_EQ(copy.m_pSelectImage->GetWidth(), 60);

    const OcrLine fresh;
    const OcrLine freshCopy = fresh;
    EXPECT_EQ(freshCopy.m_pHoverImage, nullptr);
    EXPECT_EQ(freshCopy.m_nFontHeight, 17);
    EXPECT_EQ(freshCopy.m_strFontFace, L"微软雅黑");
}

}  // namespace
