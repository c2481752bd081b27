// The tool-option panels: their items, their choices, what they read from the settings
// file and what they write to it.
#include <gtest/gtest.h>

#include "annotation/ShotTool_Basic.h"
#include "capture/ToolbarCommands.h"
#include "tests/annotation/PixelTestUtil.h"
#include "tests/capture/ToolbarFixture.h"

namespace {

using ToolOptionPanelTest = ToolbarFixture;

// The colour bytes and alpha of the centre of a level button's dot.
Pixel DotCentre(const ToolOptionPanel& panel, int level) {
    const ToolbarButton& button = panel.GetLevelButton(level);
    // The dot comes from the picture of the button's current state, so the result follows a
    // recolouring as well as a change of state.
    const CImage& dot = button.states[std::size_t(button.currentState)].normalImage->GetPixels();
    return At(dot, dot.GetWidth() / 2, dot.GetHeight() / 2);
}

TEST_F(ToolOptionPanelTest, ItemsAtScaleOne) {
    MakeToolbar(RECT{100, 200, 500, 400});
    const ToolOptionPanel& panel = *g_pRectanglePanel;
    EXPECT_EQ(panel.GetRect(), (RECT{91, 440, 306, 473}));
    EXPECT_EQ(panel.GetLevelButton(0).rect, (RECT{97, 446, 118, 467}));
    // Level buttons are 21 wide and repeat every 27, so button 2 starts at 97 + 54 = 151.
    EXPECT_EQ(panel.GetLevelButton(2).rect.left, 97 + 2 * 27);
    EXPECT_EQ(panel.GetSwatch(0).rect, (RECT{194, 443, 210, 455}));
    // Swatches are 16 by 12 and repeat every 22 along a row. After five of them swatch 5 goes back
    // to left 194, 15 lower at top 458.
    EXPECT_EQ(panel.GetSwatch(4).rect, (RECT{194 + 4 * 22, 443, 210 + 4 * 22, 455}));
    EXPECT_EQ(panel.GetSwatch(5).rect, (RECT{194, 458, 210, 470}));
    // Defaults: level 0 and the red swatch, its dots red.
    EXPECT_EQ(panel.GetLevel(), 0);
    EXPECT_EQ(panel.GetColourIndex(), 0);
    EXPECT_EQ(panel.GetWidth(), 1.0);
    // A Pixel holds blue, green, red, alpha, while a COLORREF has red in its lowest byte, so this
    // is opaque red.
    EXPECT_EQ(DotCentre(panel, 2), (Pixel{0, 0, 255, 255}));
}

TEST_F(ToolOptionPanelTest, SwatchPicturesShowTheirState) {
    MakeToolbar(RECT{100, 200, 500, 400});
    m_toolbar.SelectTool(TOOL_NONE, TOOL_ELLIPSE);
    // The panel draws at its place on the screen, so the frame has to be as large as the screen.
    CImage frame = MakeImage(1920, 1080, {0, 0, 0, 255});
    g_pEllipsePanel->Draw(frame);
    const RECT chosen = g_pEllipsePanel->GetSwatch(0).rect;
    const RECT other = g_pEllipsePanel->GetSwatch(1).rect;
    // Going inwards from the corner, the chosen swatch shows a border, a white ring and then its
    // own colour; an unchosen one has a grey border at the same offset.
    EXPECT_EQ(At(frame, chosen.left, chosen.top), (Pixel{0x36, 0x94, 0xFF, 255}));
    EXPECT_EQ(At(frame, chosen.left + 1, chosen.top + 1), (Pixel{0xFF, 0xFF, 0xFF, 255}));
    EXPECT_EQ(At(frame, chosen.left + 2, chosen.top + 2), (Pixel{0, 0, 0xFF, 255}));
    EXPECT_EQ(At(frame, other.left, other.top), (Pixel{0xA0, 0xA0, 0xA0, 255}));
    EXPECT_EQ(At(frame, other.left + 5, other.top + 5), (Pixel{0xFF, 0x7C, 0x00, 255}));
}

TEST_F(ToolOptionPanelTest, ChoosingSwatchThreeOfTheLinePanelWritesItAndBlackensTheDots) {
    MakeToolbar(RECT{100, 200, 500, 400});
    const int kind = m_toolbar.SelectTool(TOOL_NONE, TOOL_LINE);
    EXPECT_TRUE(ClickPanel(g_pLinePanel->GetSwatch(3).rect, kind));
    EXPECT_EQ(ReadSettingsFile(), (std::vector<std::string>{"line_color=3"}));
    EXPECT_EQ(g_pLinePanel->GetColourIndex(), 3);
    EXPECT_EQ(g_pLinePanel->GetFirstColour(), 0x00000000u);
    EXPECT_EQ(g_pLinePanel->GetSecondColour(), 0x00515151u);
    for (int level = 0; level < 3; ++level) {
        const Pixel dot = DotCentre(*g_pLinePanel, level);
        // The expected alpha is taken from the dot itself, so this compares the colour bytes
        // alone. The next check rules out an invisible dot, whose black would prove nothing.
        EXPECT_EQ(dot, (Pixel{0, 0, 0, dot[3]})) << level;
        EXPECT_GT(dot[3], 0) << level;
    }
    // The old and the new swatch and the recoloured dots are repainted.
    std::vector<RECT> dirty;
    // The search below compares whole rectangles, so each item must be reported with its exact
    // bounds and not merged into a larger area.
    m_toolbar.CollectDirty(CMD_NONE, dirty);
    for (const RECT& r : {g_pLinePanel->GetSwatch(0).rect, g_pLinePanel->GetSwatch(3).rect,
                          g_pLinePanel->GetLevelButton(0).rect})
        EXPECT_NE(std::find(dirty.begin(), dirty.end(), r), dirty.end());
}

TEST_F(ToolOptionPanelTest, LevelsAreChosenAndSavedOnlyWhenReleasedOverThemselves) {
    MakeToolbar(RECT{100, 200, 500, 400});
    const int kind = m_toolbar.SelectTool(TOOL_NONE, TOOL_RECTANGLE);
    const RECT level2 = g_pRectanglePanel->GetLevelButton(2).rect;
    EXPECT_TRUE(m_toolbar.PressPanels(level2.left, level2.top, kind));
    // Button 2 starts at 151 and button 1 ends at 145, so a release at 149 falls in the gap
    // between them: the press is given up and the level stays 0.
    EXPECT_FALSE(m_toolbar.ReleasePanel(level2.left - 2, level2.top, kind));
    EXPECT_EQ(g_pRectanglePanel->GetLevel(), 0);
    EXPECT_TRUE(ClickPanel(level2, kind));
    EXPECT_EQ(g_pRectanglePanel->GetLevel(), 2);
    EXPECT_EQ(g_pRectanglePanel->GetWidth(), 8.0);
    EXPECT_EQ(ReadSettingsFile(), (std::vector<std::string>{"rectangle_cudu=2"}));
    // A closed panel takes no press, even where it would lie.
    const RECT swatch = g_pEllipsePanel->GetSwatch(5).rect;
    EXPECT_FALSE(g_pEllipsePanel->PressTest(swatch.left, swatch.top));
}

TEST_F(ToolOptionPanelTest, StoredChoicesOpenThePanelsAsTheyWereLeft) {
    // The file has to be written before MakeToolbar, since the panels take their choices from it
    // once and ignore later changes to it.
    WriteSettingsFile({"arrow_color=3", "arrow_cudu=2", "word_font=1", "word_color=9"});
    MakeToolbar(RECT{100, 200, 500, 400});
    EXPECT_EQ(g_pArrowPanel->GetColourIndex(), 3);
    EXPECT_EQ(g_pArrowPanel->GetLevel(), 2);
    EXPECT_EQ(g_pArrowPanel->GetWidth(), 2.7);  // the arrow's own size factors
    // The second colour depends on the panel as well as the swatch: swatch 3 gives 0x00999999 here
    // but 0x00515151 on the line panel.
    EXPECT_EQ(g_pArrowPanel->GetSecondColour(), 0x00999999u);
    EXPECT_EQ(DotCentre(*g_pArrowPanel, 1), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(g_pTextPanel->GetLevel(), 1);
    EXPECT_EQ(g_pTextPanel->GetFirstColour(), 0x0000FF00u);
    EXPECT_EQ(TextToolFontHeight(g_pTextPanel->GetLevel(), 20), 38);
    // The arrow's first swatch is red into yellow; the others keep the common pairs.
    EXPECT_EQ(g_pRectanglePanel->GetSecondColour(), 0x000000C1u);
    g_pArrowPanel->SelectColour(0);
    EXPECT_EQ(g_pArrowPanel->GetSecondColour(), 0x0000FFFFu);
}

// A stored level of 5 has no button, so the panel shows level 0. The 5 still survives a save
// caused by another setting, so showing the default must not overwrite the stored number.
TEST_F(ToolOptionPanelTest, OutOfRangeValuesAreKeptAndWrittenBackUnchanged) {
    WriteSettingsFile({"line_cudu=5"});
    MakeToolbar(RECT{100, 200, 500, 400});
    EXPECT_EQ(g_pLinePanel->GetLevel(), 0);
    g_pLinePanel->SelectColour(2);
    EXPECT_EQ(ReadSettingsFile(), (std::vector<std::string>{"line_color=2", "line_cudu=5"}));
}

// A minus sign or a letter makes a value unreadable, and its panel starts at the default. The save
// made by the curve panel rewrites the file without both arrow lines, while the valid curve_cudu
// stays.
TEST_F(ToolOptionPanelTest, ValuesThatAreNotAllDigitsAreDroppedAtTheNextSave) {
    WriteSettingsFile({"arrow_color=-1", "arrow_cudu=x", "curve_cudu=1"});
    MakeToolbar(RECT{100, 200, 500, 400});
    EXPECT_EQ(g_pArrowPanel->GetColourIndex(), 0);
    EXPECT_EQ(g_pCurvePanel->GetLevel(), 1);
    g_pCurvePanel->SelectColour(4);
    EXPECT_EQ(ReadSettingsFile(), (std::vector<std::string>{"curve_color=4", "curve_cudu=1"}));
}

TEST_F(ToolOptionPanelTest, GarbageFileGivesTheDefaults) {
    // The second line would be valid alone, yet the line panel must also end at colour 0: after
    // such a first line nothing in the file counts.
    WriteRawSettingsFile(std::string(300, '\x5a') + "\r\nline_color=3\r\n");
    MakeToolbar(RECT{100, 200, 500, 400});
    for (int k = 0; k < TOOL_PANEL_COUNT; ++k) {
        EXPECT_EQ(ToolPanelAt(k)->GetLevel(), 0) << k;
        EXPECT_EQ(ToolPanelAt(k)->GetColourIndex(), 0) << k;
    }
}

TEST_F(ToolOptionPanelTest, PanelsOutliveTheOverlayAndAreReadOnce) {
    MakeToolbar(RECT{100, 200, 500, 400});
    m_toolbar.SelectTool(TOOL_NONE, TOOL_ARROW);
    g_pArrowPanel->SelectColour(6);
    const ToolOptionPanel* arrow = g_pArrowPanel.get();
    WriteSettingsFile({"arrow_color=1"});  // not read again in this run
    // Preparing again must hide the open panel but keep the same object and its colour 6, though
    // the file now says 1.
    PrepareToolPanels(nullptr);            // the next overlay
    EXPECT_EQ(g_pArrowPanel.get(), arrow);
    EXPECT_FALSE(g_pArrowPanel->IsVisible());
    EXPECT_EQ(g_pArrowPanel->GetColourIndex(), 6);
}

}  // namespace
