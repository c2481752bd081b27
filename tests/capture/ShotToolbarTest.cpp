// Where the toolbar, its buttons, tooltips and panels go, and how the buttons answer.
#include <gtest/gtest.h>

#include "annotation/ShotTool_Basic.h"
#include "capture/ToolbarCommands.h"
#include "tests/annotation/PixelTestUtil.h"
#include "tests/capture/ToolbarFixture.h"

namespace {

using ShotToolbarTest = ToolbarFixture;

TEST_F(ShotToolbarTest, BelowTheSelectionAndRightAlignedWithIt) {
    MakeToolbar(RECT{100, 200, 500, 400});
    // Thirteen buttons of 25 pixels and fourteen gaps of 6: 325 + 84 = 409.
    EXPECT_EQ(RectWidth(m_toolbar.m_rcToolbar), 409);
    EXPECT_EQ(RectHeight(m_toolbar.m_rcToolbar), 35);
    // The right side meets the selection's, so the left is 500 - 409 = 91. The top is 3 below the
    // selection's bottom.
    EXPECT_EQ(m_toolbar.m_rcToolbar, (RECT{91, 403, 500, 438}));
    EXPECT_FALSE(m_toolbar.m_bToolbarInside);
    EXPECT_EQ(m_toolbar.m_buttons[0].rect, (RECT{97, 408, 122, 433}));
    EXPECT_EQ(m_toolbar.m_buttons[12].rect.right, 494);  // the last gap closes the strip
    // The logo stands 50 left of the strip, level with the tops of the buttons.
    EXPECT_EQ(m_toolbar.m_ptLogo, (POINT{41, 408}));
    for (int k = 0; k < TOOL_PANEL_COUNT; ++k) {
        const RECT& panel = ToolPanelAt(k)->GetRect();
        // Each panel starts 31 further right than the one before, a button and a gap, which is the
        // step between the buttons too. Its top is 2 below the strip, 438 + 2 = 440.
        EXPECT_EQ(panel, (RECT{91 + 31 * k, 440, 91 + 31 * k + 215, 473})) << k;
    }
    EXPECT_FALSE(m_toolbar.m_bPanelInside);
}

TEST_F(ShotToolbarTest, AboveTheSelectionWhenThereIsNoRoomBelow) {
    MakeToolbar(RECT{100, 600, 500, 1060});
    // Below, the strip would end at 1060 + 3 + 35 = 1098, past the screen's 1080 rows. Above, it
    // ends 3 short of the selection's top, at 597.
    EXPECT_EQ(m_toolbar.m_rcToolbar, (RECT{91, 562, 500, 597}));
    EXPECT_FALSE(m_toolbar.m_bToolbarInside);
    // The panel goes above the strip as well, because under it the panel would cover the
    // selection.
    EXPECT_EQ(ToolPanelAt(0)->GetRect().top, 562 - 33 - 2);
    EXPECT_FALSE(m_toolbar.m_bPanelInside);
}

TEST_F(ShotToolbarTest, InsideTheSelectionWithPanelsAboveWhenNeitherSideHasRoom) {
    // Bottom and top both within 38 pixels of the screen's edges.
    MakeToolbar(RECT{0, 20, 1919, 1060});
    EXPECT_TRUE(m_toolbar.m_bToolbarInside);
    // The strip keeps its distance of 3 from the selection's bottom, now on the inner side: 1060 -
    // 3 = 1057.
    EXPECT_EQ(m_toolbar.m_rcToolbar, (RECT{1510, 1022, 1919, 1057}));
    EXPECT_TRUE(m_toolbar.m_bPanelInside);
    EXPECT_EQ(ToolPanelAt(0)->GetRect().top, 1022 - 33 - 2);
    EXPECT_TRUE(m_toolbar.IsOverToolbarInside(POINT{1600, 1030}));
    EXPECT_FALSE(m_toolbar.IsOverToolbarInside(POINT{1600, 1000}));
    // Tooltips that would leave the screen go above their buttons.
    const ToolTipLabel& tip = m_toolbar.TipOfButton(0);
    // The button's middle is row 1039, so the tooltip ends at 1016. Below the button it would
    // start at 1062, with only 18 rows left on the screen.
    EXPECT_EQ(tip.rect.bottom, (1027 + 1052) / 2 - 23);
}

TEST_F(ShotToolbarTest, NarrowSelectionAtTheLeftEdgeGetsALeftAlignedToolbarAndTheLogoRight) {
    MakeToolbar(RECT{0, 100, 200, 300});
    // Right alignment would put the left side at 200 - 409 = -209, so the strip starts at the
    // screen's edge instead.
    EXPECT_EQ(m_toolbar.m_rcToolbar, (RECT{0, 303, 409, 338}));
    // The usual place, 50 left of the strip, would be off the screen. On the other side the logo's
    // 32 pixels end 50 past the strip.
    EXPECT_EQ(m_toolbar.m_ptLogo, (POINT{409 + 50 - 32, 308}));
}

TEST_F(ShotToolbarTest, TooltipsSwapExitAndCompletionButStayWithTheirButtons) {
    MakeToolbar(RECT{100, 200, 500, 400});
    // The last two entries of m_tips are stored in the opposite order to their buttons. Look a
    // button's tooltip up with TipOfButton, since m_tips[k] is the wrong one for k = 11 and 12.
    EXPECT_EQ(m_toolbar.m_tips[11].text, L"Completion (Ctrl+C)");
    EXPECT_EQ(m_toolbar.m_tips[12].text, L"Exit (Esc)");
    EXPECT_EQ(m_toolbar.TipOfButton(11).text, L"Exit (Esc)");
    EXPECT_EQ(m_toolbar.TipOfButton(12).text, L"Completion (Ctrl+C)");
    // The buttons with a key name it; the others have their text alone.
    EXPECT_EQ(m_toolbar.TipOfButton(0).text, L"Draw rectangle");
    EXPECT_EQ(m_toolbar.TipOfButton(6).text, L"Undo the last drawing (Ctrl+Z)");
    EXPECT_EQ(m_toolbar.TipOfButton(10).text, L"Save (Ctrl+S)");
    EXPECT_EQ(m_toolbar.TipOfButton(9).text, L"Screenshot preview");
    // Centred under each button's centre, 23 pixels below it.
    for (int k = 0; k < TOOLBAR_BUTTON_COUNT; ++k) {
        const RECT& b = m_toolbar.m_buttons[std::size_t(k)].rect;
        const ToolTipLabel& tip = m_toolbar.TipOfButton(k);
        EXPECT_GT(tip.width, 8);
        // For the first button the centre is (109, 420) after integer division, so its tooltip
        // starts at row 443, 10 below the button's bottom side.
        EXPECT_EQ(tip.rect.left, (b.left + b.right) / 2 - tip.width / 2) << k;
        EXPECT_EQ(tip.rect.top, (b.top + b.bottom) / 2 + 23) << k;
    }
}

TEST_F(ShotToolbarTest, HoverFollowsButtonsThenTheOpenPanel) {
    MakeToolbar(RECT{100, 200, 500, 400});
    EXPECT_EQ(m_toolbar.HoverId(97, 408, TOOL_NONE), CMD_RECTANGLE);
    EXPECT_EQ(m_toolbar.HoverId(122, 408, TOOL_NONE), CMD_NONE);  // right edge excluded
    EXPECT_EQ(m_toolbar.HoverId(490, 420, TOOL_NONE), CMD_COMPLETION);
    const RECT swatch = ToolPanelAt(0)->GetSwatch(2).rect;
    EXPECT_EQ(m_toolbar.HoverId(swatch.left, swatch.top, TOOL_NONE), CMD_NONE);  // panel closed
    m_toolbar.SelectTool(TOOL_NONE, TOOL_RECTANGLE);
    // In this panel the swatch ids follow the level ids: swatch k answers 204 + k and level k
    // answers 201 + k.
    EXPECT_EQ(m_toolbar.HoverId(swatch.left, swatch.top, TOOL_RECTANGLE), 200 + 4 + 2);
    const RECT level = ToolPanelAt(0)->GetLevelButton(1).rect;
    EXPECT_EQ(m_toolbar.HoverId(level.left, level.top, TOOL_RECTANGLE), 200 + 1 + 1);
}

TEST_F(ShotToolbarTest, ReleaseRunsTheCommandOnlyOverThePressedButton) {
    MakeToolbar(RECT{100, 200, 500, 400});
    EXPECT_EQ(ClickButton(m_toolbar.m_buttons[6].rect), CMD_UNDO);
    EXPECT_EQ(ClickButton(m_toolbar.m_buttons[12].rect), CMD_COMPLETION);
    const RECT& save = m_toolbar.m_buttons[10].rect;
    EXPECT_TRUE(m_toolbar.PressButtons(save.left, save.top));
    // Three pixels to the left is inside the 6 pixel gap between two buttons, so the release hits
    // none of them.
    EXPECT_EQ(m_toolbar.ReleaseButton(save.left - 3, save.top), CMD_NONE);
    // The pressed look must go even when the release runs no command.
    EXPECT_FALSE(m_toolbar.m_buttons[10].pressed);
    EXPECT_FALSE(m_toolbar.PressButtons(10, 10));
}

TEST_F(ShotToolbarTest, SecondClickDeselectsAndAnotherToolClosesThePanel) {
    MakeToolbar(RECT{100, 200, 500, 400});
    // SelectTool takes the current kind and the clicked one and returns the new current kind. The
    // caller keeps that value and has to pass it in next time, or a second click is not recognised
    // as one.
    int kind = m_toolbar.SelectTool(TOOL_NONE, TOOL_RECTANGLE);
    EXPECT_EQ(kind, TOOL_RECTANGLE);
    EXPECT_TRUE(g_pRectanglePanel->IsVisible());
    kind = m_toolbar.SelectTool(kind, TOOL_RECTANGLE);
    EXPECT_EQ(kind, TOOL_NONE);
    EXPECT_FALSE(g_pRectanglePanel->IsVisible());

    kind = m_toolbar.SelectTool(TOOL_NONE, TOOL_RECTANGLE);
    // Choosing another tool must close the old panel and open the new one in the same call, so
    // that two are not open together.
    kind = m_toolbar.SelectTool(kind, TOOL_ELLIPSE);
    EXPECT_EQ(kind, TOOL_ELLIPSE);
    EXPECT_FALSE(g_pRectanglePanel->IsVisible());
    EXPECT_TRUE(g_pEllipsePanel->IsVisible());
    kind = m_toolbar.SelectTool(kind, TOOL_TEXT);
    EXPECT_EQ(kind, TOOL_TEXT);
    EXPECT_TRUE(g_pTextPanel->IsVisible());
    EXPECT_FALSE(g_pEllipsePanel->IsVisible());
}

TEST_F(ShotToolbarTest, HoverChangesReportTheButtonAndItsTooltipOnce) {
    MakeToolbar(RECT{100, 200, 500, 400});
    std::vector<RECT> dirty;
    m_toolbar.CollectDirty(CMD_NONE, dirty);
    EXPECT_TRUE(dirty.empty());
    // CollectDirty compares with the state at its previous call, so the order of calls matters
    // here: the same hover id reports two rectangles now and none the next time.
    m_toolbar.CollectDirty(CMD_SAVE, dirty);
    ASSERT_EQ(dirty.size(), 2u);
    EXPECT_EQ(dirty[0], m_toolbar.m_buttons[10].rect);
    EXPECT_EQ(dirty[1], m_toolbar.TipOfButton(10).rect);
    dirty.clear();
    m_toolbar.CollectDirty(CMD_SAVE, dirty);
    EXPECT_TRUE(dirty.empty());
    // Choosing a tool repaints its button (and tooltip) and its panel's whole area.
    m_toolbar.SelectTool(TOOL_NONE, TOOL_ARROW);
    m_toolbar.CollectDirty(CMD_SAVE, dirty);
    // The hover has not changed, so all three come from the chosen tool: its button, its tooltip,
    // then the panel.
    ASSERT_EQ(dirty.size(), 3u);
    EXPECT_EQ(dirty[0], m_toolbar.m_buttons[2].rect);
    EXPECT_EQ(dirty[2], g_pArrowPanel->GetRect());
}

TEST_F(ShotToolbarTest, TheChosenToolsOwnTooltipIsHidden) {
    MakeToolbar(RECT{100, 200, 500, 400});
    CImage blank = MakeImage(1920, 1080, {0, 0, 0, 255});
    auto drawn = [&](int hoverId, int kind) {
        // A fresh frame for each case keeps an earlier tooltip from being taken for this one.
        CImage frame = MakeImage(1920, 1080, {0, 0, 0, 255});
        m_toolbar.DrawTooltip(frame, hoverId, kind);
        const RECT& r = m_toolbar.TipOfButton(ShotToolbar::ButtonOfCommand(hoverId)).rect;
        // One pixel just inside the tooltip's corner tells whether anything was drawn there.
        return At(frame, r.left + 2, r.top + 1) != At(blank, 0, 0);
    };
    EXPECT_TRUE(drawn(CMD_ARROW, TOOL_NONE));
    EXPECT_TRUE(drawn(CMD_ARROW, TOOL_LINE));
    EXPECT_FALSE(drawn(CMD_ARROW, TOOL_ARROW));
    // Undo is a command and not a tool, so a chosen tool does not hide its tooltip.
    EXPECT_TRUE(drawn(CMD_UNDO, TOOL_ARROW));
    EXPECT_TRUE(drawn(CMD_EXIT, TOOL_TEXT));
}

TEST_F(ShotToolbarTest, DrawsAWhiteStripWithTheChosenButtonLit) {
    MakeToolbar(RECT{100, 200, 500, 400});
    const int kind = m_toolbar.SelectTool(TOOL_NONE, TOOL_LINE);
    CImage frame = MakeImage(1920, 1080, {0, 0, 0, 255});
    m_toolbar.Draw(frame, kind);
    // One pixel inside the strip, whose corner is at (91, 403).
    EXPECT_EQ(At(frame, 92, 404), (Pixel{255, 255, 255, 255}));
    const RECT& line = m_toolbar.m_buttons[3].rect;
    // The hover frame's top edge (its corner pixel is left out).
    EXPECT_EQ(At(frame, line.left + 1, line.top), (Pixel{0xA0, 0x9F, 0x9D, 255}));
    EXPECT_EQ(At(frame, line.left, line.top), (Pixel{255, 255, 255, 255}));
    const RECT& ellipse = m_toolbar.m_buttons[1].rect;
    // The same spot on a button that is not chosen stays white, so the frame belongs to the chosen
    // one alone.
    EXPECT_EQ(At(frame, ellipse.left + 1, ellipse.top), (Pixel{255, 255, 255, 255}));
    // The line panel is open under the toolbar, in its own colour.
    const RECT& panel = g_pLinePanel->GetRect();
    EXPECT_EQ(At(frame, panel.left + 1, panel.top + 1), (Pixel{0xE5, 0xDE, 0xD7, 255}));
}

TEST_F(ShotToolbarTest, APartDrawnAtItsOriginMatchesTheWholeFrame) {
    MakeToolbar(RECT{100, 200, 500, 400});
    const int kind = m_toolbar.SelectTool(TOOL_NONE, TOOL_ARROW);
    CImage whole = MakeImage(1920, 1080, {10, 20, 30, 255});
    m_toolbar.Draw(whole, kind);
    m_toolbar.DrawTooltip(whole, CMD_SAVE, kind);
    const RECT part{150, 405, 420, 470};  // across buttons, the panel and the tooltip
    CImage piece = MakeImage(RectWidth(part), RectHeight(part), {10, 20, 30, 255});
    // The origin is the frame point that lands on the piece's (0, 0). The strip's corner (91, 403)
    // falls at (-59, -2) in the piece, so the drawing has to be clipped on the left and the top as
    // well.
    m_toolbar.Draw(piece, kind, POINT{part.left, part.top});
    m_toolbar.DrawTooltip(piece, CMD_SAVE, kind, POINT{part.left, part.top});
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            ASSERT_EQ(At(piece, x - part.left, y - part.top), At(whole, x, y)) << x << "," << y;
}

TEST_F(ShotToolbarTest, AtScaleOneAndAHalfEveryEdgeGrows) {
    // Set before MakeToolbar, because the layout is computed there from the current scale.
    g_dDpiScale = 1.5;
    MakeToolbar(RECT{100, 200, 1000, 600});
    EXPECT_EQ(RectWidth(m_toolbar.m_buttons[0].rect), 37);  // 25 * 1.5, kept odd
    EXPECT_EQ(RectHeight(m_toolbar.m_rcToolbar), 53);
    // The gaps grow from 6 to 9, so the strip is 481 + 126 = 607 wide.
    EXPECT_EQ(RectWidth(m_toolbar.m_rcToolbar), 13 * 37 + 14 * 9);
    // The distance of 3 to the selection stays unscaled, as does the 2 between strip and panel
    // below.
    EXPECT_EQ(m_toolbar.m_rcToolbar.top, 603);
    // Icons of 29 pixels, shrunk from the large pictures.
    const ToolbarButton& rectangle = m_toolbar.m_buttons[0];
    EXPECT_EQ(rectangle.states[0].normalImage->GetWidth(), 29);
    const RECT& panel = g_pRectanglePanel->GetRect();
    EXPECT_EQ(panel.top, 603 + 53 + 2);
    // 215 * 1.5 = 322.5 and 33 * 1.5 = 49.5 both lose their half.
    EXPECT_EQ(RectWidth(panel), 322);
    EXPECT_EQ(RectHeight(panel), 49);
    EXPECT_EQ(RectWidth(g_pRectanglePanel->GetSwatch(0).rect), 25);
    // Two rows of swatches share what three spaces of 5 leave of the panel's height: (49 - 15) / 2
    // = 17.
    EXPECT_EQ(RectHeight(g_pRectanglePanel->GetSwatch(0).rect), (49 - 3 * 5) / 2);
    EXPECT_EQ(g_pRectanglePanel->GetWidth(), 1.5);
    EXPECT_EQ(g_pArrowPanel->GetWidth(), 1.5 * 1.5);
    // The scale is a global, so it is put back for the tests that run after this one.
    g_dDpiScale = 1.0;
}

}  // namespace
