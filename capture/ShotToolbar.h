// ShotToolbar: the overlay's white strip of thirteen icon buttons beside the fixed
// selection, their tooltips, and the placing of the tool-option panels (ToolPanels.h)
// under or over it. The overlay drives it from its handlers and its redraw tick:
//   Relayout                 Layout
//   mouse move               HoverId (the overlay keeps the id), IsOverToolbar...
//   left button down / up    PressButtons, PressPanels / ReleaseButton, ReleasePanel
//   a tool button's command  SelectTool
//   redraw tick              CollectDirty, then Draw and DrawTooltip when composing
//
// Buttons, left to right: rectangle, ellipse, arrow, line, curve, text, undo, recognition,
// translation, preview, save, exit, completion.
#pragma once

#include <array>
#include <vector>

#include "annotation/CImage.h"
#include "capture/ToolTipLabel.h"
#include "capture/ToolbarButton.h"
#include "platform/Wnd.h"

constexpr int TOOLBAR_BUTTON_COUNT = 13;

class ShotToolbar {
public:
    // Hover background, icons and tooltips at the current display scale; the tooltips use
    // UiFontFace at the height of UiFont2.
    void Init(platform::CWnd* owner);

    // Places the toolbar beside the selection (last column and row inclusive) on an
    // overlay screenHeight pixels high: below it, else above it, else inside along its
    // bottom; right-aligned with it when there is room for the logo mark (logoWidth
    // pixels wide) to its left, else left-aligned with the logo to its right. Places the
    // buttons, the tooltips and the six panels.
    void Layout(const RECT& sel, int screenHeight, int logoWidth);

    // The command id of the button under (x, y), else the item id of the chosen kind's
    // open panel, else CMD_NONE.
    int HoverId(int x, int y, int chosenKind) const;
    // Marks the first button hit (in the overlay's order) pressed; whether one was hit.
    bool PressButtons(int x, int y);
    // The panels' press test, the chosen kind's panel first; whether one was hit.
    bool PressPanels(int x, int y, int chosenKind);
    // Unmarks the pressed button; its command id when the pointer is still on it, else
    // CMD_NONE.
    int ReleaseButton(int x, int y);
    // The chosen kind's panel gets the release; whether it used it.
    bool ReleasePanel(int x, int y, int chosenKind);

    // A second choice of the chosen kind deselects it (TOOL_NONE). Marks the buttons
    // whose look changes and opens or closes the panels. Returns the new chosen kind.
    int SelectTool(int chosenKind, int kind);

    // Over the toolbar while it lies inside the selection.
    bool IsOverToolbarInside(POINT pt) const;
    // Over the chosen kind's open panel while it lies on the selection's side.
    bool IsOverPanelInside(POINT pt, int chosenKind) const;

    // Adds the rectangles of buttons (with their tooltips) whose hot state no longer
    // matches hoverId or that asked for a redraw, then the panels' own.
    void CollectDirty(int hoverId, std::vector<RECT>& dirty);
    // The strip, the buttons (the chosen kind's lit) and the chosen kind's panel. frame may
    // be a part of the overlay's picture: its top-left pixel is the overlay point origin.
    void Draw(CImage& frame, int chosenKind, POINT origin = {}) const;
    // The tooltip of hoverId, except for the chosen tool's own button and panel items.
    void DrawTooltip(CImage& frame, int hoverId, int chosenKind, POINT origin = {}) const;

    // The tooltip that belongs to button index.
    const ToolTipLabel& TipOfButton(int index) const;
    static int CommandOfButton(int index);
    // The button index of a command id, -1 for none.
    static int ButtonOfCommand(int id);

    std::array<ToolbarButton, TOOLBAR_BUTTON_COUNT> m_buttons;
    // In button order, except that entries 11 and 12 are swapped: 11 is "Completion" and
    // 12 "Exit", the tooltips of buttons 12 and 11.
    std::array<ToolTipLabel, TOOLBAR_BUTTON_COUNT> m_tips;
    CImage m_imgToolbarBack;  // white, stretched over m_rcToolbar
    RECT m_rcToolbar{};
    bool m_bToolbarInside = false;  // along the selection's bottom, inside it
    bool m_bPanelInside = false;    // the panels lie on the selection's side of the toolbar
    POINT m_ptLogo{};               // where the overlay draws its logo mark
};
