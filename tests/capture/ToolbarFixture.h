// Tests of the toolbar and the panels: a fresh settings folder, the UI fonts at scale 1,
// no panels from an earlier test, and a helper for a whole click.
#pragma once

#include "annotation/ToolSettings.h"
#include "capture/ShotToolbar.h"
#include "capture/ToolPanels.h"
#include "kacommon/DpiScale.h"
#include "tests/annotation/SettingsFileFixture.h"
#include "ui/UiFonts.h"

class ToolbarFixture : public SettingsFileFixture {
protected:
    void SetUp() override {
        SettingsFileFixture::SetUp();
        g_dDpiScale = 1.0;
        CreateUiFonts(7, 1.0);
        DestroyToolPanels();
        g_toolSettings = ToolSettings{};
    }
    void TearDown() override {
        DestroyToolPanels();
        g_toolSettings = ToolSettings{};
        DestroyUiFonts();
        SettingsFileFixture::TearDown();
    }

    // The panels (first overlay of a run) and a toolbar laid out beside sel on a
    // 1920 x 1080 screen.
    void MakeToolbar(const RECT& sel, int screenHeight = 1080) {
        PrepareToolPanels(nullptr);
        m_toolbar.Init(nullptr);
        m_toolbar.Layout(sel, screenHeight, 32);
    }

    // Press and release at the centre of rect, as the overlay passes them on.
    int ClickButton(const RECT& rect) {
        const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        m_toolbar.PressButtons(x, y);
        return m_toolbar.ReleaseButton(x, y);
    }
    bool ClickPanel(const RECT& rect, int chosenKind) {
        const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        m_toolbar.PressPanels(x, y, chosenKind);
        return m_toolbar.ReleasePanel(x, y, chosenKind);
    }

    ShotToolbar m_toolbar;
};
