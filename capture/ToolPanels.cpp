/*
 * Six global panels are run through one table, so building, handing over, looking up and
 * destroying them walk the same rows. The first prepare call loads the settings and builds each
 * panel; later calls only hide the panels and give them a new owner. Lookups turn a tool kind into
 * a row index and the index into a panel, with null for a kind without a row or panels not built.
 */
#include "capture/ToolPanels.h"

#include "annotation/ShotTool_Basic.h"
#include "annotation/ToolSettings.h"
#include "kacommon/DpiScale.h"

std::unique_ptr<ToolOptionPanel> g_pRectanglePanel;
std::unique_ptr<ToolOptionPanel> g_pEllipsePanel;
std::unique_ptr<ToolOptionPanel> g_pArrowPanel;
std::unique_ptr<ToolOptionPanel> g_pLinePanel;
std::unique_ptr<ToolOptionPanel> g_pCurvePanel;
std::unique_ptr<ToolOptionPanel> g_pTextPanel;

namespace {

struct PanelSlot {
    std::unique_ptr<ToolOptionPanel>* panel;
    int baseId;
    const char* levelKey;
    const char* colourKey;
};

// Row position is the panel index. ToolPanelIndexOfKind returns the kinds from rectangle to curve
// unchanged, so these rows must keep the order of the kinds.
const PanelSlot kSlots[TOOL_PANEL_COUNT] = {
    {&g_pRectanglePanel, 200, "rectangle_cudu", "rectangle_color"},
    {&g_pEllipsePanel, 300, "ellipse_cudu", "ellipse_color"},
    {&g_pArrowPanel, 400, "arrow_cudu", "arrow_color"},
    {&g_pLinePanel, 500, "line_cudu", "line_color"},
    {&g_pCurvePanel, 600, "curve_cudu", "curve_color"},
    {&g_pTextPanel, 700, "word_font", "word_color"},
};

constexpr double kTextHeightFactors[3] = {1.0, 1.9, 3.8};

}  // namespace

void PrepareToolPanels(platform::CWnd* owner) {
    // One panel stands for all six here and in DestroyToolPanels, because they are made and reset
    // together.
    if (g_pArrowPanel) {
        for (const PanelSlot& slot : kSlots) {
            (*slot.panel)->Show(false);
            (*slot.panel)->SetOwner(owner);
        }
        return;
    }
    g_toolSettings.Load();
    for (const PanelSlot& slot : kSlots) {
        auto panel = std::make_unique<ToolOptionPanel>();
        panel->Init(owner, slot.baseId);
        if (slot.panel == &g_pArrowPanel) {
            std::array<double, WIDTH_LEVEL_COUNT> widths{};
            for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k)
                widths[std::size_t(k)] = GetToolPenWidth(TOOL_ARROW, k, g_dDpiScale);
            panel->SetWidths(widths);
            for (int k : {0, 3}) panel->SetSecondColour(k, GetToolSwatch(TOOL_ARROW, k).crSecond);
        }
        panel->AttachSettings(&g_toolSettings, slot.levelKey, slot.colourKey);
        *slot.panel = std::move(panel);
    }
}

ToolOptionPanel* ToolPanelAt(int index) {
    if (index < 0 || index >= TOOL_PANEL_COUNT) return nullptr;
    return kSlots[index].panel->get();
}

int ToolPanelIndexOfKind(int kind) {
    // Text is kind 6 but sits in row 5, so it needs its own case; kind 5 has no panel.
    if (kind >= TOOL_RECTANGLE && kind <= TOOL_CURVE) return kind;
    return kind == TOOL_TEXT ? 5 : -1;
}

ToolOptionPanel* ToolPanelOfKind(int kind) {
    return ToolPanelAt(ToolPanelIndexOfKind(kind));
}

void DestroyToolPanels() {
    if (!g_pArrowPanel) return;
    for (const PanelSlot& slot : kSlots) slot.panel->reset();
}

int TextToolFontHeight(int level, int baseHeight) {
    // A level out of range counts as level 0. A base height of 15 at level 1 gives 28.5, cut to
    // 28.
    if (level < 0 || level > 2) level = 0;
    return int(baseHeight * kTextHeightFactors[level]);
}
