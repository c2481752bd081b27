// The six tool-option panels of the program, made by the first overlay and kept to the
// end, when the host destroys them (DestroyToolPanels).
#pragma once

#include <memory>

#include "capture/ToolOptionPanel.h"
#include "platform/Wnd.h"

constexpr int TOOL_PANEL_COUNT = 6;

extern std::unique_ptr<ToolOptionPanel> g_pRectanglePanel;
extern std::unique_ptr<ToolOptionPanel> g_pEllipsePanel;
extern std::unique_ptr<ToolOptionPanel> g_pArrowPanel;
extern std::unique_ptr<ToolOptionPanel> g_pLinePanel;
extern std::unique_ptr<ToolOptionPanel> g_pCurvePanel;
extern std::unique_ptr<ToolOptionPanel> g_pTextPanel;

// The first time: reads the tool settings (g_toolSettings) and makes the six panels with
// the choices stored there. Later: hides the panels still shown and hands them to owner.
void PrepareToolPanels(platform::CWnd* owner);
// Panel index 0 to 5 in the order rectangle, ellipse, arrow, line, curve, text; null
// before PrepareToolPanels.
ToolOptionPanel* ToolPanelAt(int index);
// The panel of a tool kind (0 to 4, 6); null for other kinds.
ToolOptionPanel* ToolPanelOfKind(int kind);
// The panel index of a tool kind, -1 for other kinds.
int ToolPanelIndexOfKind(int kind);
void DestroyToolPanels();

// The text tool's font height for a size level of the text panel: the base height (the
// height of UiFont4) times 1.0, 1.9 or 3.8, truncated.
int TextToolFontHeight(int level, int baseHeight);
