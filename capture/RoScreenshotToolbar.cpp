// The toolbar's, option panels' and tooltips' hooks into the overlay. Each is called at
// its place in the overlay's own steps; until the toolbar exists they do nothing, and the
// overlay behaves as one without buttons.
//
// For the toolbar's developer, where each hook is called from:
//   CreateToolbar         Create(), after the logo: buttons, icons, tooltips, panels and
//                         their settings
//   LayoutToolbar         Relayout() in SEL_FIXED, after the grips and before the size
//                         label: toolbar, button, panel and tooltip positions; it also
//                         places the logo (m_ptLogo) in that state
//   DrawToolbar           composition in SEL_FIXED, after the label and before the border
//                         lines: toolbar, buttons and the chosen kind's panel
//   DrawTooltip           composition in SEL_FIXED, after the border lines
//                         Both draw into dc, whose top-left pixel is the overlay point
//                         origin: draw at (x - origin.x, y - origin.y). dc may be only a
//                         part of the frame; drawing is clipped to it.
//   CollectToolbarDamage  each redraw tick: hover bookkeeping; append the rectangles of
//                         buttons, tooltips and panel items whose look changed, and of the
//                         toolbar's old and new place after a layout change
//   ToolbarHoverAt        mouse moves in SEL_FIXED: the command id under p, or kHoverNone
//   IsOnToolbarInside     p is on the toolbar while it lies inside the selection
//   IsOnChosenPanel       p is on the chosen kind's panel placed on the selection's side
//   ToolbarPress          left button down in SEL_FIXED: true when a button took it
//   PanelPress            then the panels' press tests
//   ToolbarRelease        left button up: true when a pressed button's command ran
//   PanelRelease          then the open panel: true when it used the release
//   BeginToolAt           left button down inside the selection with a kind chosen:
//                         creates the tool with the chosen swatch and width level
// A change these hooks cannot describe by rectangles (undo, say) sets m_bRedrawAll: the
// next tick then recomposes and pushes the whole frame.
#include "capture/RoScreenshotDlg.h"

void CRoScreenshotDlg::CreateToolbar() {}

void CRoScreenshotDlg::LayoutToolbar() {
    PlaceLogoBySelection();
}

void CRoScreenshotDlg::DrawToolbar(CImage&, POINT) {}

void CRoScreenshotDlg::DrawTooltip(CImage&, POINT) {}

void CRoScreenshotDlg::CollectToolbarDamage(std::vector<RECT>&) {}

int CRoScreenshotDlg::ToolbarHoverAt(POINT) {
    return kHoverNone;
}

bool CRoScreenshotDlg::IsOnToolbarInside(POINT) const {
    return false;
}

bool CRoScreenshotDlg::IsOnChosenPanel(POINT) const {
    return false;
}

bool CRoScreenshotDlg::ToolbarPress(POINT) {
    return false;
}

void CRoScreenshotDlg::PanelPress(POINT) {}

bool CRoScreenshotDlg::ToolbarRelease(POINT) {
    return false;
}

bool CRoScreenshotDlg::PanelRelease(POINT) {
    return false;
}

void CRoScreenshotDlg::BeginToolAt(POINT p) {
    m_toolList.BeginTool(p, m_rcSel, 0, 0);
}
