// The menu's rows: hover tracking, what a refresh redraws, text changes and choosing.
#include <gtest/gtest.h>

#include <vector>

#include "ui/RoMenuDlg.h"

namespace {

std::vector<int> g_chosen;
void Record(platform::CWnd*, int index) {
    g_chosen.push_back(index);
}

class MenuRows : public testing::Test {
protected:
    void SetUp() override {
        g_chosen.clear();
        // No display in unit tests: the rows exist without a window.
        menu.Init(nullptr, &Record, 200, 4, 36);
        menu.AddItem(0, CImage(), L"Copy", false);
        menu.AddItem(1, CImage(), L"Save", true);
    }
    RoMenuDlg menu;
};

}  // namespace

TEST_F(MenuRows, RowsFillTheAreaInsideTheShadowMargin) {
    EXPECT_EQ(menu.m_nMargin, 7);
    EXPECT_EQ(menu.m_nWidth, 214);
    EXPECT_EQ(menu.m_nHeight, 158);
    EXPECT_EQ(menu.m_items[0].rect, (RECT{7, 7, 207, 43}));
    EXPECT_EQ(menu.m_items[3].rect, (RECT{7, 115, 207, 151}));
    EXPECT_EQ(menu.m_items[1].text, L"Save");
    EXPECT_TRUE(menu.m_items[1].runBeforeClose);
}

TEST_F(MenuRows, HoverFollowsThePointerAndARefreshRedrawsOnlyWhatChanged) {
    EXPECT_EQ(menu.m_nHotItem, RoMenuDlg::kNoItem);
    menu.OnMouseMove(0, POINT{50, 50});  // row 1
    EXPECT_EQ(menu.m_nHotItem, 1);
    EXPECT_TRUE(menu.m_items[1].hot == false);  // nothing is drawn by the move itself
    EXPECT_EQ(menu.Refresh(), (std::vector<RECT>{menu.m_items[1].rect}));
    EXPECT_TRUE(menu.Refresh().empty());
    menu.OnMouseMove(0, POINT{50, 43});  // the first pixel of row 1 belongs to it
    EXPECT_EQ(menu.m_nHotItem, 1);
    menu.OnMouseMove(0, POINT{50, 42});
    EXPECT_EQ(menu.m_nHotItem, 0);
    EXPECT_EQ(menu.Refresh(), (std::vector<RECT>{menu.m_items[0].rect, menu.m_items[1].rect}));
    menu.OnMouseMove(0, POINT{3, 60});  // the margin: no highlight
    EXPECT_EQ(menu.m_nHotItem, RoMenuDlg::kNoItem);
    menu.OnMouseMove(0, POINT{207, 60});  // right edge excluded
    EXPECT_EQ(menu.m_nHotItem, RoMenuDlg::kNoItem);
    EXPECT_EQ(menu.Refresh(), (std::vector<RECT>{menu.m_items[0].rect}));
}

TEST_F(MenuRows, ChangedTextIsRedrawnAtTheNextRefresh) {
    menu.SetItemText(3, L"Hide shadow");
    EXPECT_EQ(menu.m_items[3].text, L"Hide shadow");
    EXPECT_EQ(menu.Refresh(), (std::vector<RECT>{menu.m_items[3].rect}));
    menu.SetItemText(3, L"Hide shadow");  // the same text: nothing to redraw
    EXPECT_TRUE(menu.Refresh().empty());
    menu.SetItemText(9, L"none");  // outside the list
    menu.AddItem(-1, CImage(), L"none", false);
    EXPECT_EQ(menu.m_items.size(), 4u);
}

TEST_F(MenuRows, ReleasingOverARowRunsItsCommandOnceAndOverTheMarginNone) {
    menu.OnLButtonUp(0, POINT{100, 20});
    menu.OnLButtonUp(0, POINT{100, 3});
    menu.OnLButtonUp(0, POINT{100, 60});
    EXPECT_EQ(g_chosen, (std::vector<int>{0, 1}));
    EXPECT_FALSE(menu.m_bBusy);
}

TEST_F(MenuRows, UpAndDownMoveTheHighlightRoundTheEndsAndEnterChoosesIt) {
    menu.OnKeyDown(VK_RETURN);  // nothing highlighted: nothing chosen
    menu.OnKeyDown(VK_UP);
    EXPECT_EQ(menu.m_nHotItem, 3);  // from none, Up starts at the last row
    EXPECT_TRUE(menu.m_items[3].hot) << "drawn at once, not at the next tick";
    menu.OnKeyDown(VK_DOWN);
    EXPECT_EQ(menu.m_nHotItem, 0);
    menu.OnKeyDown(VK_DOWN);
    menu.OnKeyDown(VK_RETURN);
    menu.OnMouseMove(0, POINT{50, 130});  // the pointer takes the highlight over
    menu.OnKeyDown(VK_UP);
    EXPECT_EQ(menu.m_nHotItem, 2);
    menu.OnKeyDown(VK_RETURN);
    menu.OnKeyDown('A');
    menu.OnKeyDown(VK_ESCAPE);
    EXPECT_EQ(g_chosen, (std::vector<int>{1, 2}));
}

TEST_F(MenuRows, ACopiedRowHasItsOwnIcon) {
    CImage icon;
    icon.Create(4, 4, 32, CImage::createAlphaChannel);
    menu.AddItem(2, icon, L"Close", false);
    RoMenuItem copy = menu.m_items[2];
    ASSERT_NE(copy.icon, nullptr);
    EXPECT_NE(copy.icon.get(), menu.m_items[2].icon.get());
    EXPECT_EQ(copy.icon->GetWidth(), 4);
}
