// The toolbar's, option panels' and tooltips' hooks into the overlay (ShotToolbar and the
// panels of ToolPanels.h do the work), the toolbar's commands, and the start of a new
// annotation from the chosen panel.
//
// Where each hook is called from:
//   CreateToolbar         Create(), after the logo: buttons, icons, tooltips, panels and
//                         their settings
//   LayoutToolbar         Relayout() in SEL_FIXED: toolbar, button, panel and tooltip
//                         positions, and the logo (m_ptLogo) in that state
//   DrawToolbar           composition in SEL_FIXED, after the label and before the border
//                         lines: toolbar, buttons and the chosen kind's panel
//   DrawTooltip           composition in SEL_FIXED, after the border lines
//   CollectToolbarDamage  each redraw tick: hover bookkeeping, the toolbar's old and new
//                         place after a layout change, and what a command changed
//   ToolbarHoverAt        mouse moves in SEL_FIXED: the command id under p, or kHoverNone
//   IsOnToolbarInside     p is on the toolbar while it lies inside the selection
//   IsOnChosenPanel       p is on the chosen kind's panel placed on the selection's side
//   ToolbarPress          left button down in SEL_FIXED: true when a button took it
//   PanelPress            then the panels' press tests
//   ToolbarRelease        left button up: true when a pressed button's command ran
//   PanelRelease          then the open panel: true when it used the release
//   BeginToolAt           left button down inside the selection with a kind chosen
//   UndoAnnotation        the undo button and Control+Z
//   RedoAnnotation        Control+Y and Control+Shift+Z
#include "capture/LiveToolDamage.h"
#include "capture/RoScreenshotDlg.h"
#include "capture/ToolPanels.h"
#include "capture/ToolbarCommands.h"
#include "kacommon/DpiScale.h"

void CRoScreenshotDlg::CreateToolbar() {
    m_toolbar.Init(this);
    PrepareToolPanels(this);
    // New annotations' widths and the line's snapping grow with the display.
    m_toolList.m_dDpiScale = g_dDpiScale;
}

void CRoScreenshotDlg::LayoutToolbar() {
    m_toolbar.Layout(m_rcSel, m_nScreenH, m_imgLogo.GetWidth());
    m_ptLogo = m_toolbar.m_ptLogo;
}

void CRoScreenshotDlg::DrawToolbar(CImage& dc, POINT origin) {
    m_toolbar.Draw(dc, m_toolList.m_nKind, origin);
}

void CRoScreenshotDlg::DrawTooltip(CImage& dc, POINT origin) {
    m_toolbar.DrawTooltip(dc, m_nHoverId, m_toolList.m_nKind, origin);
}

RECT CRoScreenshotDlg::ToolbarExtent() const {
    RECT extent = m_toolbar.m_rcToolbar;
    if (const ToolOptionPanel* panel = ToolPanelOfKind(m_toolList.m_nKind))
        if (panel->IsVisible()) extent = UnionRect(extent, panel->GetRect());
    const int button = ShotToolbar::ButtonOfCommand(m_nHoverId);
    if (button >= 0) extent = UnionRect(extent, m_toolbar.TipOfButton(button).rect);
    return extent;
}

void CRoScreenshotDlg::CollectToolbarDamage(std::vector<RECT>& dirty) {
    if (m_nState != SEL_FIXED) return;
    m_toolbar.CollectDirty(m_nHoverId, dirty);
    // After the selection moved, the toolbar and its panel left their old place.
    const RECT extent = ToolbarExtent();
    if (!(extent == m_rcToolbarShown)) {
        dirty.push_back(m_rcToolbarShown);
        dirty.push_back(extent);
        m_rcToolbarShown = extent;
    }
    dirty.insert(dirty.end(), m_commandDamage.begin(), m_commandDamage.end());
    m_commandDamage.clear();
}

int CRoScreenshotDlg::ToolbarHoverAt(POINT p) {
    return m_toolbar.HoverId(p.x, p.y, m_toolList.m_nKind);
}

bool CRoScreenshotDlg::IsOnToolbarInside(POINT p) const {
    return m_nState == SEL_FIXED && m_toolbar.IsOverToolbarInside(p);
}

bool CRoScreenshotDlg::IsOnChosenPanel(POINT p) const {
    return m_nState == SEL_FIXED && m_toolbar.IsOverPanelInside(p, m_toolList.m_nKind);
}

bool CRoScreenshotDlg::ToolbarPress(POINT p) {
    return m_toolbar.PressButtons(p.x, p.y);
}

void CRoScreenshotDlg::PanelPress(POINT p) {
    m_toolbar.PressPanels(p.x, p.y, m_toolList.m_nKind);
}

bool CRoScreenshotDlg::ToolbarRelease(POINT p) {
    const int command = m_toolbar.ReleaseButton(p.x, p.y);
    if (command == CMD_NONE) return false;
    RunToolbarCommand(command);
    return true;
}

bool CRoScreenshotDlg::PanelRelease(POINT p) {
    return m_toolbar.ReleasePanel(p.x, p.y, m_toolList.m_nKind);
}

void CRoScreenshotDlg::RunToolbarCommand(int command) {
    switch (command) {
        case CMD_COMPLETION:
            CopyAndFinish();
            break;
        case CMD_EXIT:
            EndCapture(true);
            break;
        case CMD_SAVE:
            SaveSelection();
            break;
        case CMD_PREVIEW:
            PinPreview();
            break;
        case CMD_RECOGNITION:
            StartRecognition(0);
            break;
        case CMD_TRANSLATION:
            StartRecognition(7);
            break;
        case CMD_UNDO:
            UndoAnnotation();
            break;
        default: {
            const int kind = ToolKindOfCommand(command);
            if (kind >= 0) m_toolList.m_nKind = m_toolbar.SelectTool(m_toolList.m_nKind, kind);
            break;
        }
    }
}

// Only where the annotation lies is repainted.
void CRoScreenshotDlg::UndoAnnotation() {
    if (m_toolList.m_tools.empty()) return;
    const RECT area = LayerArea(*m_toolList.m_tools.back());
    if (m_toolList.Undo() && !IsRectEmpty(area)) m_commandDamage.push_back(area);
}

void CRoScreenshotDlg::RedoAnnotation() {
    if (!m_toolList.Redo(m_rcSel)) return;
    const RECT area = LayerArea(*m_toolList.m_tools.back());
    if (!IsRectEmpty(area)) m_commandDamage.push_back(area);
}

void CRoScreenshotDlg::BeginToolAt(POINT p) {
    // Text being typed ends at a press here; that press starts nothing else.
    if (m_toolList.m_nKind == TOOL_TEXT && m_toolList.m_pCurrent) {
        CommitTextTool();
        return;
    }
    // A press on the toolbar or on the open panel lying over the selection chose a button
    // or a colour; it does not also start a drawing under them.
    if (IsOnToolbarInside(p)) return;
    ToolOptionPanel* panel = ToolPanelOfKind(m_toolList.m_nKind);
    if (!panel || (panel->IsVisible() && PtInRect(panel->GetRect(), p))) return;
    if (m_toolList.m_nKind == TOOL_TEXT) {
        BeginTextAt(p, panel->GetFirstColour(), panel->GetSecondColour(), panel->GetLevel());
        return;
    }
    m_toolList.CreateTool(p, m_rcSel);
    CShotTool_Basic* tool = m_toolList.m_pCurrent.get();
    if (!tool) return;
    tool->m_crFirst = panel->GetFirstColour();
    tool->m_crSecond = panel->GetSecondColour();
    tool->SetPenWidth(panel->GetWidth());
}
