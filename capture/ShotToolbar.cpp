/*
 * Lays out, hit-tests and paints the row of icon buttons beside the selection, and passes hover,
 * press, release and redraw on to the tool-option panels. Init comes before Layout, which works
 * from the sizes of the buttons and tooltips. A press leaves a flag in a button; the release
 * clears that flag and yields a command id only if the pointer is still there. CollectDirty turns
 * changed hover and redraw flags into rectangles to repaint, and Draw paints from the same button
 * state. The chosen tool kind is not kept here: callers pass it in, and SelectTool returns the new
 * one.
 */
#include "capture/ShotToolbar.h"

#include "annotation/ImageCreate.h"
#include "annotation/ShotTool_Basic.h"
#include "capture/ToolPanels.h"
#include "capture/ToolbarCommands.h"
#include "kacommon/DpiScale.h"
#include "ui/ScaleKeepParity.h"
#include "ui/UiFonts.h"

namespace {

// One button's fixed data; shortcut stays null when the tooltip names no key.
struct ButtonEntry {
    int command;
    const wchar_t* tooltip;
    unsigned smallId;
    unsigned largeId;
    const wchar_t* shortcut = nullptr;  // the key that runs the command too, named in the tooltip
};

// The row number is the button index and so the position on the strip. kHitOrder and TipIndex
// refer to rows by number, so moving a row means changing them too.
const ButtonEntry kButtons[TOOLBAR_BUTTON_COUNT] = {
    {CMD_RECTANGLE, L"Draw rectangle", 390, 790},
    {CMD_ELLIPSE, L"Draw ellipse", 388, 788},
    {CMD_ARROW, L"Draw an arrow", 387, 787},
    {CMD_LINE, L"Draw a straight line", 389, 789},
    {CMD_CURVE, L"Makecurve", 393, 793},
    {CMD_TEXT, L"Add text", 394, 794},
    {CMD_UNDO, L"Undo the last drawing", 391, 791, L"Ctrl+Z"},
    {CMD_RECOGNITION, L"Print recognition", 395, 795},
    {CMD_TRANSLATION, L"Translation", 397, 797},
    {CMD_PREVIEW, L"Screenshot preview", 392, 792},
    {CMD_SAVE, L"Save", 385, 785, L"Ctrl+S"},
    {CMD_EXIT, L"Exit", 380, 780, L"Esc"},
    {CMD_COMPLETION, L"Completion", 384, 784, L"Ctrl+C"},
};

// Button indexes in the order the overlay tests them: Completion, Exit, Save, Screenshot
// preview, Print recognition, Translation, Undo, line, arrow, ellipse, rectangle, curve, text.
constexpr int kHitOrder[TOOLBAR_BUTTON_COUNT] = {12, 11, 10, 9, 7, 8, 6, 3, 2, 1, 0, 4, 5};

// COLORREF holds red in the low byte, so this is red 0x9D, green 0x9F, blue 0xA0: a nearly neutral
// grey.
constexpr COLORREF kHoverColour = 0x00A09F9D;
constexpr int kIconEdge = 19;

// The m_tips entry of button index: 11 and 12 change places.
int TipIndex(int button) {
    // The swap is its own inverse, so the same function also leads from a tip entry back to its
    // button.
    return button == 11 ? 12 : button == 12 ? 11 : button;
}

// The toolbar button of a tool kind, -1 for none.
int ButtonOfKind(int kind) {
    // This works because the tool buttons come first on the strip, in the order of their panels:
    // panel k belongs to button k.
    return ToolPanelIndexOfKind(kind);
}

}  // namespace

// index is not checked and must lie in 0 to TOOLBAR_BUTTON_COUNT - 1.
int ShotToolbar::CommandOfButton(int index) {
    return kButtons[index].command;
}

int ShotToolbar::ButtonOfCommand(int id) {
    for (int k = 0; k < TOOLBAR_BUTTON_COUNT; ++k)
        if (kButtons[k].command == id) return k;
    return -1;
}

const ToolTipLabel& ShotToolbar::TipOfButton(int index) const {
    return m_tips[std::size_t(TipIndex(index))];
}

// Prepares the pictures and texts from the display scale in force at the call; a later change of
// scale is not picked up by itself.
void ShotToolbar::Init(platform::CWnd* owner) {
    const double scale = g_dDpiScale;
    const int f = ScaleKeepParity(25, scale);
    CImage hover;
    CreateCornerlessFrame(hover, f, f, kHoverColour);
    const int e = ScaleKeepParity(kIconEdge, scale);
    for (int k = 0; k < TOOLBAR_BUTTON_COUNT; ++k) {
        ToolbarButton& button = m_buttons[std::size_t(k)];
        button.SetHoverBackground(owner, hover);
        const ButtonEntry& entry = kButtons[k];
        // Icons only ever grow: at a scale of 1 or less they keep their 19 pixels, even if e came
        // out smaller.
        const int size = scale > 1.0 && e != kIconEdge ? e : kIconEdge;
        button.AddState(entry.smallId, entry.largeId, kIconEdge, size);
    }
    for (int k = 0; k < TOOLBAR_BUTTON_COUNT; ++k) {
        ToolTipLabel& tip = m_tips[std::size_t(TipIndex(k))];
        tip.fontFace = UiFontFace;
        tip.fontHeight = UiFont2.GetHeight();
        std::wstring text = kButtons[k].tooltip;
        // Gives, for example, "Save (Ctrl+S)"; entries without a shortcut keep the bare text.
        if (kButtons[k].shortcut) text = text + L" (" + kButtons[k].shortcut + L")";
        tip.SetText(owner, text);
    }
    // The picture is a single colour, so Draw can stretch it over a toolbar of any size and its
    // own height need not match Layout's H.
    CreateSolid(m_imgToolbarBack, 1, ScaleKeepParity(45, scale), 0x00FFFFFF, 255);
}

void ShotToolbar::Layout(const RECT& sel, int screenHeight, int logoWidth) {
    const int L = sel.left, T = sel.top, R = sel.right, B = sel.bottom, h = screenHeight;
    // All buttons are taken to be as wide as button 0, whose rectangle must already have its size
    // here.
    const int bw = RectWidth(m_buttons[0].rect);
    const int g = ScaleByDpi(6);
    const int H = ScaleKeepParity(35, g_dDpiScale);
    // One gap before each button and one after the last: with bw = 19 and g = 6, W is 13 * 19 + 14
    // * 6 = 331.
    const int W = TOOLBAR_BUTTON_COUNT * bw + (TOOLBAR_BUTTON_COUNT + 1) * g;

    int top;
    m_bToolbarInside = false;
    // B is the last selected row, so a top of B + 3 leaves two rows free. With H = 35 and h =
    // 1080, B = 1042 still fits below (1042 + 3 + 35 = 1080); B = 1043 goes above if T is at least
    // 38, otherwise inside.
    if (B + 3 + H <= h) {
        top = B + 3;
    } else if (T >= H + 3) {
        top = T - H - 3;
    } else {
        top = B - H - 3;
        m_bToolbarInside = true;
    }
    const int lg = ScaleByDpi(50);
    int left;
    // lg is the room kept for the logo, so this test also keeps m_ptLogo.x from going negative:
    // with W = 331 and lg = 50, R = 381 gives left = 50 and a logo at 0. In the other case the
    // logo's right edge ends lg pixels beyond the toolbar's.
    if (R >= W + lg) {
        left = R - W;
        m_ptLogo.x = left - lg;
    } else {
        left = L;
        m_ptLogo.x = L + W + lg - logoWidth;
    }
    m_ptLogo.y = top + ScaleByDpi(5);
    m_rcToolbar = RECT{left, top, left + W, top + H};

    for (int k = 0; k < TOOLBAR_BUTTON_COUNT; ++k)
        m_buttons[std::size_t(k)].Place(left + g + k * (bw + g), top + (H - bw) / 2);

    const int PH = ScaleKeepParity(33, g_dDpiScale);
    int panelTop;
    // A toolbar outside the selection has its panel on the far side, and the panel flips towards
    // the selection only when the screen edge is too near. With PH = 33 a toolbar above needs a
    // top of at least 35; otherwise its bottom may be at most h - 35.
    if (m_rcToolbar.bottom <= T) {  // above the selection
        m_bPanelInside = m_rcToolbar.top < PH + 2;
        panelTop = m_bPanelInside ? m_rcToolbar.bottom + 2 : m_rcToolbar.top - PH - 2;
    } else {
        m_bPanelInside = m_rcToolbar.bottom + PH + 2 > h;
        panelTop = m_bPanelInside ? m_rcToolbar.top - PH - 2 : m_rcToolbar.bottom + 2;
    }
    // Panel k starts one gap to the left of button k, the tool it belongs to.
    for (int k = 0; k < TOOL_PANEL_COUNT; ++k)
        if (ToolOptionPanel* panel = ToolPanelAt(k)) panel->Place(left + k * (bw + g), panelTop);

    const int d = ScaleByDpi(23);
    for (int k = 0; k < TOOLBAR_BUTTON_COUNT; ++k) {
        const RECT& r = m_buttons[std::size_t(k)].rect;
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        ToolTipLabel& tip = m_tips[std::size_t(TipIndex(k))];
        // The tip is centred under its button and moves above it when it would pass the bottom of
        // the screen.
        const int y = cy + d + tip.height > h ? cy - tip.height - d : cy + d;
        tip.Place(cx - tip.width / 2, y);
    }
}

int ShotToolbar::HoverId(int x, int y, int chosenKind) const {
    for (int k : kHitOrder)
        if (m_buttons[std::size_t(k)].HitTest(x, y)) return kButtons[k].command;
    if (const ToolOptionPanel* panel = ToolPanelOfKind(chosenKind)) {
        const int id = panel->HitId(x, y);
        if (id != CMD_NONE) return id;
    }
    return CMD_NONE;
}

// Stops at the first hit, so one press marks at most one button.
bool ShotToolbar::PressButtons(int x, int y) {
    for (int k : kHitOrder)
        if (m_buttons[std::size_t(k)].PressTest(x, y)) return true;
    return false;
}

bool ShotToolbar::PressPanels(int x, int y, int chosenKind) {
    ToolOptionPanel* chosen = ToolPanelOfKind(chosenKind);
    if (chosen && chosen->PressTest(x, y)) return true;
    // The other panels are tried only when the chosen one missed; a hidden panel never reports a
    // hit but drops its old pressed flags.
    for (int k = 0; k < TOOL_PANEL_COUNT; ++k) {
        ToolOptionPanel* panel = ToolPanelAt(k);
        if (panel && panel != chosen && panel->PressTest(x, y)) return true;
    }
    return false;
}

int ShotToolbar::ReleaseButton(int x, int y) {
    for (int k : kHitOrder) {
        ToolbarButton& button = m_buttons[std::size_t(k)];
        if (!button.pressed) continue;
        // The flag is cleared before the hit test, so a press that is dragged off the button is
        // used up without a command, and so is one released over a different button.
        button.pressed = false;
        if (button.HitTest(x, y)) return kButtons[k].command;
    }
    return CMD_NONE;
}

bool ShotToolbar::ReleasePanel(int x, int y, int chosenKind) {
    ToolOptionPanel* panel = ToolPanelOfKind(chosenKind);
    return panel && panel->Release(x, y);
}

// With the arrow chosen, choosing the arrow again returns TOOL_NONE and hides its panel; choosing
// the line instead shows the line's panel, hides the arrow's and marks both buttons for redraw.
int ShotToolbar::SelectTool(int chosenKind, int kind) {
    const int previous = chosenKind;
    const int now = kind == previous ? TOOL_NONE : kind;
    const int button = ButtonOfKind(kind);
    if (button >= 0) m_buttons[std::size_t(button)].redraw = true;
    if (ToolOptionPanel* panel = ToolPanelOfKind(kind)) panel->Show(now == kind);
    if (previous != kind && ButtonOfKind(previous) >= 0) {
        m_buttons[std::size_t(ButtonOfKind(previous))].redraw = true;
        if (ToolOptionPanel* panel = ToolPanelOfKind(previous)) panel->Show(false);
    }
    return now;
}

bool ShotToolbar::IsOverToolbarInside(POINT pt) const {
    return m_bToolbarInside && PtInRect(m_rcToolbar, pt);
}

bool ShotToolbar::IsOverPanelInside(POINT pt, int chosenKind) const {
    const ToolOptionPanel* panel = ToolPanelOfKind(chosenKind);
    return m_bPanelInside && panel && panel->IsVisible() && PtInRect(panel->GetRect(), pt);
}

// Also stores the new hot state and clears the redraw flags, so a second call with the same
// hoverId adds nothing. It has to run before Draw for the buttons to show the current hover.
void ShotToolbar::CollectDirty(int hoverId, std::vector<RECT>& dirty) {
    for (int k = 0; k < TOOLBAR_BUTTON_COUNT; ++k) {
        ToolbarButton& button = m_buttons[std::size_t(k)];
        const bool hot = hoverId == kButtons[k].command;
        if (hot == button.hot && !button.redraw) continue;
        button.hot = hot;
        button.redraw = false;
        dirty.push_back(button.rect);
        // The tooltip appears or vanishes together with the button's hover, so its area has to be
        // repainted as well.
        dirty.push_back(TipOfButton(k).rect);
    }
    // Every panel is asked, not just the chosen one: a panel that SelectTool has closed still has
    // to report the area it covered.
    for (int k = 0; k < TOOL_PANEL_COUNT; ++k)
        if (ToolOptionPanel* panel = ToolPanelAt(k)) panel->CollectDirty(hoverId, dirty);
}

void ShotToolbar::Draw(CImage& frame, int chosenKind, POINT origin) const {
    m_imgToolbarBack.Draw(frame, m_rcToolbar.left - origin.x, m_rcToolbar.top - origin.y,
                          RectWidth(m_rcToolbar), RectHeight(m_rcToolbar));
    // Without a chosen tool lit is -1, which matches no button.
    const int lit = ButtonOfKind(chosenKind);
    for (int k = 0; k < TOOLBAR_BUTTON_COUNT; ++k)
        m_buttons[std::size_t(k)].Draw(frame, k == lit, origin);
    if (const ToolOptionPanel* panel = ToolPanelOfKind(chosenKind)) panel->Draw(frame, origin);
}

void ShotToolbar::DrawTooltip(CImage& frame, int hoverId, int chosenKind, POINT origin) const {
    const int button = ButtonOfCommand(hoverId);
    if (button < 0) return;  // a panel item or nothing
    const int kind = ToolKindOfCommand(hoverId);
    // The test for kind >= 0 keeps a command that has no tool kind from counting as the chosen
    // tool.
    if (kind >= 0 && kind == chosenKind) return;
    TipOfButton(button).Draw(frame, origin);
}
