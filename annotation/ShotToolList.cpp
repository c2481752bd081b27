/*
 * Carries annotations from press to filing. A press creates the current tool, moves shift its end,
 * and release or a text commit transfers it to the filed list or drops it when empty. Undo and
 * Redo pass ownership between the filed and undone lists, and filing something new empties the
 * latter. m_nKind decides what the next press creates, while the current tool's own kind decides
 * how it is finished.
 */
#include "annotation/ShotToolList.h"

#include <cmath>

#include "annotation/ShotToolPalette.h"
#include "annotation/ShotTool_01_DrawArrow.h"
#include "annotation/ShotTool_02_DrawRectangle.h"
#include "annotation/ShotTool_03_DrawEllipse.h"
#include "annotation/ShotTool_04_DrawLine.h"
#include "annotation/ShotTool_05_DrawCurve.h"
#include "annotation/ShotTool_AddText.h"

namespace {

constexpr double kSnapDistance = 5.0;  // pixels at scale 1

std::unique_ptr<CShotTool_Basic> MakeTool(int kind) {
    switch (kind) {
        case TOOL_RECTANGLE:
            return std::make_unique<CShotTool_02_DrawRectangle>();
        case TOOL_ELLIPSE:
            return std::make_unique<CShotTool_03_DrawEllipse>();
        case TOOL_ARROW:
            return std::make_unique<CShotTool_01_DrawArrow>();
        case TOOL_LINE:
            return std::make_unique<CShotTool_04_DrawLine>();
        case TOOL_CURVE:
            return std::make_unique<CShotTool_05_DrawCurve>();
        default:
            return nullptr;  // the text tool is made by its own path
    }
}

// The display's rule for sizes: n at scale 1, else n * scale rounded, a fraction counting
// as a half only above 0.50001.
int ScaleByDpi(int n, double scale) {
    if (scale <= 1.0) return n;
    const double v = n * scale;
    const int i = int(v);
    // At scale 1.25, 6 becomes 7.5 and stays 7; at 1.3 it becomes 7.8 and gives 8.
    return v - i > 0.50001 ? i + 1 : i;
}

bool IsNear(POINT a, int x, int y, double distance) {
    // Strictly less: with distance 5, a point offset by (3, 4) is not near.
    return std::hypot(double(a.x) - x, double(a.y) - y) < distance;
}

}  // namespace

void CShotToolList::CreateTool(POINT pt, RECT clip) {
    if (m_nKind == TOOL_TEXT) {
        if (m_pCurrent) {
            CommitText();
            return;
        }
        auto text = std::make_unique<CShotTool_AddText>();
        text->m_rcClip = clip;
        m_pCurrent = std::move(text);
        m_pCurrent->SetStartPoint(pt.x, pt.y);
        return;
    }
    if (m_pCurrent) return;
    auto tool = MakeTool(m_nKind);
    if (!tool) return;
    tool->m_rcClip = clip;
    if (m_nKind == TOOL_LINE) pt = SnapToLineEnds(pt.x, pt.y);
    tool->SetStartPoint(pt.x, pt.y);
    m_pCurrent = std::move(tool);
}

POINT CShotToolList::SnapToLineEnds(int x, int y) const {
    // Scales below 1 do not shrink the distance; scale 2 doubles it to 10.
    const double distance = m_dDpiScale > 1.0 ? kSnapDistance * m_dDpiScale : kSnapDistance;
    for (const auto& tool : m_tools) {
        if (tool->m_nKind != TOOL_LINE) continue;
        // The first match in filing order wins, even if a later line has a nearer end.
        if (IsNear(tool->m_ptStart, x, y, distance)) return tool->m_ptStart;
        if (IsNear(tool->GetEndPoint(), x, y, distance)) return tool->GetEndPoint();
    }
    return POINT{x, y};
}

bool CShotToolList::IsIdle() const {
    return !m_pCurrent && m_tools.empty() && m_nKind == TOOL_NONE;
}

bool CShotToolList::BeginTool(POINT pt, RECT clip, int swatch, int widthLevel) {
    if (m_pCurrent) {
        // A click while text is typed ends the entry and begins nothing.
        if (m_nKind == TOOL_TEXT) CreateTool(pt, clip);
        return false;
    }
    CreateTool(pt, clip);
    // CreateTool returns nothing, but m_pCurrent was null before the call, so a non-null value now
    // means a new tool.
    if (!m_pCurrent) return false;
    const ShotSwatch colours = GetToolSwatch(m_nKind, swatch);
    m_pCurrent->m_crFirst = colours.crFirst;
    m_pCurrent->m_crSecond = colours.crSecond;
    m_pCurrent->SetPenWidth(GetToolPenWidth(m_nKind, widthLevel, m_dDpiScale));
    return true;
}

bool CShotToolList::DragTo(int x, int y) {
    return m_pCurrent && m_pCurrent->SetEndPoint(x, y);
}

void CShotToolList::FinishTool(int x, int y) {
    // The release of the click that began a text must not file it; only CommitText ends an entry.
    if (!m_pCurrent || m_pCurrent->m_nKind == TOOL_TEXT) return;
    if (m_pCurrent->m_nKind == TOOL_LINE) {
        // The search covers filed tools alone, so a line cannot snap to its own start.
        const POINT snapped = SnapToLineEnds(x, y);
        x = snapped.x;
        y = snapped.y;
    }
    m_pCurrent->SetEndPoint(x, y);
    // The release point is set first so that this render includes it. False asks for the final
    // form, where Paint passes true during the drag; an arrow gets it whatever NeedsRender says.
    if (m_pCurrent->m_nKind == TOOL_ARROW || m_pCurrent->NeedsRender()) m_pCurrent->Render(false);
    // Moving the tool out first leaves no current tool on either path: an empty one is destroyed
    // on return, any other is filed.
    auto tool = std::move(m_pCurrent);
    if (tool->IsEmpty()) return;
    File(std::move(tool));
}

void CShotToolList::Paint(CImage* dc) {
    for (const auto& tool : m_tools) {
        tool->Render(false);
        tool->Draw(dc);
    }
    if (m_pCurrent) {
        m_pCurrent->Render(true);
        m_pCurrent->Draw(dc);
    }
}

bool CShotToolList::Undo() {
    if (m_tools.empty()) return false;
    m_undone.push_back(std::move(m_tools.back()));
    m_tools.pop_back();
    return true;
}

bool CShotToolList::Redo(const RECT& clip) {
    if (m_undone.empty()) return false;
    // Only the newest undone tool is compared, yet a mismatch drops the whole list.
    if (m_undone.back()->m_rcClip != clip) {
        m_undone.clear();
        return false;
    }
    // Pushed directly rather than through File, which would clear m_undone and lose the remaining
    // redo steps.
    m_tools.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return true;
}

void CShotToolList::File(std::unique_ptr<CShotTool_Basic> tool) {
    m_tools.push_back(std::move(tool));
    m_undone.clear();
    // Undo does not reset this, so it stays true even when the list is empty again.
    m_bModified = true;
}

void CShotToolList::CreateTextEdit(CEditParent* parent) {
    CShotTool_AddText* text = CurrentText();
    if (m_nKind != TOOL_TEXT || !text) return;
    const int margin = ScaleByDpi(6, m_dDpiScale), minimum = ScaleByDpi(20, m_dDpiScale);
    const int right = text->m_rcClip.right - margin, bottom = text->m_rcClip.bottom - margin;
    // At scale 1.5 the margin is 9 and the minimum 30: with a clip ending at x = 1000, a start at
    // 961 still fits and 962 does not.
    if (right - text->m_ptStart.x < minimum || bottom - text->m_ptStart.y < minimum) return;
    text->m_pFont = std::make_unique<CFont>();
    CreateUiFont(*text->m_pFont, text->m_nFontHeight, text->m_strFace);
    text->m_rcText = RECT{text->m_ptStart.x, text->m_ptStart.y, right, bottom};
    // Without a parent the font and rectangle are still set, but no edit box exists and CommitText
    // keeps m_strText as it is.
    if (parent)
        text->m_pEdit = parent->CreateEditControl(text->m_rcText, TEXT_EDIT_ID, TEXT_EDIT_STYLE,
                                                  *text->m_pFont);
}

void CShotToolList::CommitText() {
    CShotTool_AddText* text = CurrentText();
    if (!text) return;
    if (text->m_pEdit) {
        // The text has to be read before the edit is let go. An empty result leaves m_strText
        // unchanged, and IsEmpty then decides whether the tool is filed.
        std::wstring typed = text->m_pEdit->GetWindowText();
        text->m_pEdit.reset();
        if (!typed.empty()) text->m_strText = std::move(typed);
    }
    auto tool = std::move(m_pCurrent);
    if (tool->IsEmpty()) return;
    File(std::move(tool));
}

CShotTool_AddText* CShotToolList::CurrentText() const {
    if (!m_pCurrent || m_pCurrent->m_nKind != TOOL_TEXT) return nullptr;
    // The cast relies on TOOL_TEXT being carried by CShotTool_AddText objects alone; a new tool
    // class must not reuse that kind.
    return static_cast<CShotTool_AddText*>(m_pCurrent.get());
}
