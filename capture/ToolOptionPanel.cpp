/*
 * Runs one tool's option panel: three line-width buttons and two rows of colour swatches, one of
 * each chosen. Init makes the pictures and must come before AttachSettings, which may replace them
 * to show a stored colour. A press marks the item under the pointer, and Release makes it the
 * choice, saves it if settings are attached and sets redraw flags. CollectDirty later turns those
 * flags into rectangles to repaint. Items are known outside by ids counted from m_nBaseId, and
 * HitId, PressTest and CollectDirty must number them alike.
 */
#include "capture/ToolOptionPanel.h"

#include <algorithm>

#include "annotation/DiscMask.h"
#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "annotation/ShotTool_Basic.h"
#include "capture/ToolbarCommands.h"
#include "kacommon/DpiScale.h"
#include "ui/ScaleKeepParity.h"

namespace {

// With red in the low byte this is red 0xD7, green 0xDE, blue 0xE5, a light bluish grey.
constexpr COLORREF kPanelColour = 0x00E5DED7;
constexpr COLORREF kLevelHoverColour = 0x006E6D6B;

// 3 at scale 1; otherwise trunc(3 * scale) made odd.
int OddGap() {
    // At scale 1.5, 4.5 is cut to 4 and becomes 5; at 2 the result is 7.
    if (g_dDpiScale <= 1.0) return 3;
    const int v = int(3 * g_dDpiScale);
    return v % 2 == 0 ? v + 1 : v;
}

// 16 at scale 1; otherwise trunc(16 * scale) made odd.
int SwatchWidth() {
    // At scale 1.25 the width 20 becomes 21; at 1.5, 24 becomes 25.
    if (g_dDpiScale <= 1.0) return 16;
    const int w = int(16 * g_dDpiScale);
    return w % 2 == 0 ? w + 1 : w;
}

// The hover picture, the dots and Place all take the edge from here, so they stay the same size.
int LevelEdge() {
    return ScaleKeepParity(21, g_dDpiScale);
}

// Overwrites the pixels without blending and steps four bytes at a time, so frame must have 32
// bits per pixel in blue, green, red, alpha order. Parts outside the frame are cut off.
void FillRect(CImage& frame, const RECT& rect, COLORREF colour) {
    RECT visible;
    if (!IntersectRect(&visible, rect, RECT{0, 0, frame.GetWidth(), frame.GetHeight()})) return;
    const BYTE pixel[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
    for (int y = visible.top; y < visible.bottom; ++y) {
        BYTE* p = frame.GetPixelAddress(visible.left, y);
        for (int x = visible.left; x < visible.right; ++x, p += 4) std::copy(pixel, pixel + 4, p);
    }
}

}  // namespace

void ToolOptionPanel::Init(platform::CWnd* pOwner, int nBaseId) {
    const double scale = g_dDpiScale;
    m_nBaseId = nBaseId;
    m_nHoverNone = CMD_NONE;
    m_nWidth = ScaleByDpi(215);
    m_nHeight = ScaleKeepParity(33, scale);
    for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k)
        m_dWidths[std::size_t(k)] = GetToolPenWidth(TOOL_RECTANGLE, k, scale);
    for (int k = 0; k < SWATCH_COUNT; ++k)
        m_crSecond[std::size_t(k)] = GetToolSwatch(TOOL_RECTANGLE, k).crSecond;

    const int q = LevelEdge();
    CImage hover;
    CreateCornerlessFrame(hover, q, q, kLevelHoverColour);
    for (ToolbarButton& level : m_levels) level.SetHoverBackground(pOwner, hover);

    const int swatchWidth = SwatchWidth();
    // Two rows and three gaps fill the height: with a height of 33 and gaps of 3, each swatch is
    // (33 - 9) / 2 = 12 high.
    const int swatchHeight = (m_nHeight - 3 * ScaleKeepParity(3, scale)) / 2;
    for (int k = 0; k < SWATCH_COUNT; ++k) {
        ColorSwatch& swatch = m_swatches[std::size_t(k)];
        if (!swatch.IsInitialised())
            swatch.Init(pOwner, swatchWidth, swatchHeight, GetToolSwatch(TOOL_RECTANGLE, k).crFirst,
                        ScaleByDpi(1));
    }
    MakeDots(false);
}

// Draws the three width dots in the current first colour. With replace false it adds each button's
// picture, as Init needs; with true it exchanges the picture already there.
void ToolOptionPanel::MakeDots(bool replace) {
    const double scale = g_dDpiScale;
    const int q = LevelEdge();
    // At scale 1 the radii are 1, 2.5 and 4.5. Only the smallest is kept from shrinking at lower
    // scales, so that it stays visible.
    const double radii[WIDTH_LEVEL_COUNT] = {std::max(scale, 1.0) * 1.0, 2.5 * scale, 4.5 * scale};
    for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k) {
        CImage dot;
        CreateDiscMask(dot, q, q, q * 0.5, q * 0.5, radii[k]);
        Colorize(dot, GetFirstColour(), false);
        ToolbarButton& level = m_levels[std::size_t(k)];
        if (replace)
            level.ReplaceCurrentPicture(dot);
        else
            level.AddState(dot);
    }
}

void ToolOptionPanel::AttachSettings(ToolSettings* pSettings, const char* pszLevelKey,
                                     const char* pszColourKey) {
    // The pointer is used at once and again on each later change of choice, so it must not be null
    // and must stay valid.
    m_pSettings = pSettings;
    m_strLevelKey = pszLevelKey;
    m_strColourKey = pszColourKey;
    const int level = pSettings->GetInt(pszLevelKey, m_nLevel);
    // The level and the colour index arrays, so a stored value outside the accepted range is
    // ignored and the current choice stays.
    if (level >= 1 && level <= 2 && level != m_nLevel) m_nLevel = level;
    const int colour = pSettings->GetInt(pszColourKey, m_nColour);
    if (colour >= 1 && colour <= 9 && colour != m_nColour) {
        m_nColour = colour;
        // The dots show the stored colour from the start.
        MakeDots(true);
    }
}

void ToolOptionPanel::Place(int x, int y) {
    m_rect = RECT{x, y, x + m_nWidth, y + m_nHeight};
    const int m = ScaleByDpi(6);
    const int q = LevelEdge();
    for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k)
        m_levels[std::size_t(k)].Place(x + m + k * (q + m), y + (m_nHeight - q) / 2);
    // The swatches begin a wider gap after the third width button. With m = 6, q = 21 and a gap of
    // 22, the buttons start at x + 6, x + 33 and x + 60, and the first swatch at x + 60 + 21 + 22
    // = x + 103.
    const int x0 = x + m + 2 * (q + m) + ScaleByDpi(22) + q;
    const int v = OddGap();
    for (int k = 0; k < SWATCH_COUNT / 2; ++k) {
        ColorSwatch& top = m_swatches[std::size_t(k)];
        const int sx = x0 + k * (m + RectWidth(top.rect));
        top.Place(sx, y + v);
        // Swatches 5 to 9 form the lower row, each directly under swatch k. With v = 3 and a
        // height of 12 the rows start at y + 3 and y + 18.
        m_swatches[std::size_t(k + 5)].Place(sx, y + 2 * v + RectHeight(top.rect));
    }
}

void ToolOptionPanel::Show(bool bVisible) {
    if (m_bVisible == bVisible) return;
    m_bVisible = bVisible;
    // Set only on a real change, and on hiding too, because the uncovered area has to be
    // repainted.
    m_bRedraw = true;
}

// The width buttons take base + 1 to base + 3 and the swatches follow from base + 4: with a base
// of 100, 102 is the second width and 104 the first swatch.
int ToolOptionPanel::HitId(int x, int y) const {
    if (!m_bVisible) return CMD_NONE;
    for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k)
        if (m_levels[std::size_t(k)].HitTest(x, y)) return m_nBaseId + 1 + k;
    for (int k = 0; k < SWATCH_COUNT; ++k)
        if (m_swatches[std::size_t(k)].HitTest(x, y)) return m_nBaseId + 4 + k;
    return CMD_NONE;
}

// Sets every flag anew, so at most one item is pressed and a press that misses, or finds the panel
// hidden, clears an older one.
bool ToolOptionPanel::PressTest(int x, int y) {
    const int id = HitId(x, y);
    for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k)
        m_levels[std::size_t(k)].pressed = id == m_nBaseId + 1 + k;
    for (int k = 0; k < SWATCH_COUNT; ++k)
        m_swatches[std::size_t(k)].pressed = id == m_nBaseId + 4 + k;
    return id != CMD_NONE;
}

bool ToolOptionPanel::Release(int x, int y) {
    for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k) {
        ToolbarButton& level = m_levels[std::size_t(k)];
        if (!level.pressed) continue;
        level.pressed = false;
        // The press is used up without a choice when the pointer has left the item.
        if (!level.HitTest(x, y)) break;
        if (k != m_nLevel) {
            // The old button is marked before m_nLevel changes, since both lose or gain the chosen
            // look.
            m_levels[std::size_t(m_nLevel)].redraw = true;
            level.redraw = true;
            m_nLevel = k;
            if (m_pSettings) m_pSettings->SetInt(m_strLevelKey.c_str(), k);
        }
        // Choosing the current width again also counts as used, but nothing is saved or redrawn.
        return true;
    }
    for (int k = 0; k < SWATCH_COUNT; ++k) {
        ColorSwatch& swatch = m_swatches[std::size_t(k)];
        if (!swatch.pressed) continue;
        swatch.pressed = false;
        if (!swatch.HitTest(x, y)) break;
        SelectColour(k);
        return true;
    }
    return false;
}

void ToolOptionPanel::SelectColour(int index) {
    if (index < 0 || index >= SWATCH_COUNT || index == m_nColour) return;
    m_swatches[std::size_t(m_nColour)].redraw = true;
    m_nColour = index;
    // The new choice changes its own frame and the dots' colour: both are repainted.
    m_swatches[std::size_t(index)].redraw = true;
    // Must follow the change of m_nColour so that the dots take the new colour; all three width
    // buttons then need a redraw.
    MakeDots(true);
    for (ToolbarButton& level : m_levels) level.redraw = true;
    if (m_pSettings) m_pSettings->SetInt(m_strColourKey.c_str(), index);
}

void ToolOptionPanel::Draw(CImage& frame, POINT origin) const {
    if (!m_bVisible) return;
    // m_rect is in overlay coordinates; subtracting origin gives the position in frame. The
    // background goes first because the items are drawn over it.
    FillRect(frame,
             RECT{m_rect.left - origin.x, m_rect.top - origin.y, m_rect.right - origin.x,
                  m_rect.bottom - origin.y},
             kPanelColour);
    for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k)
        m_levels[std::size_t(k)].Draw(frame, k == m_nLevel, origin);
    for (int k = 0; k < SWATCH_COUNT; ++k) {
        const ColorSwatch& swatch = m_swatches[std::size_t(k)];
        if (swatch.visible) swatch.Draw(frame, k == m_nColour, origin);
    }
}

void ToolOptionPanel::CollectDirty(int hoverId, std::vector<RECT>& dirty) {
    // While the panel is hidden, its items keep their flags until it is shown again.
    if (m_bVisible) {
        for (int k = 0; k < WIDTH_LEVEL_COUNT; ++k) {
            ToolbarButton& level = m_levels[std::size_t(k)];
            const bool hot = hoverId == m_nBaseId + 1 + k;
            if (hot == level.hot && !level.redraw) continue;
            level.hot = hot;
            level.redraw = false;
            dirty.push_back(level.rect);
        }
        for (int k = 0; k < SWATCH_COUNT; ++k) {
            ColorSwatch& swatch = m_swatches[std::size_t(k)];
            const bool hot = hoverId == m_nBaseId + 4 + k;
            if (!swatch.visible) {
                // A swatch that is not shown reports its area once, so that it can be painted
                // over.
                if (swatch.redraw) dirty.push_back(swatch.rect);
                swatch.redraw = false;
                continue;
            }
            if (hot == swatch.hot && !swatch.redraw) continue;
            swatch.hot = hot;
            swatch.redraw = false;
            dirty.push_back(swatch.rect);
        }
    }
    // Outside the visibility test on purpose: a panel just hidden must still report its rectangle
    // once, or its picture would stay on the screen.
    if (m_bRedraw) {
        m_bRedraw = false;
        dirty.push_back(m_rect);
    }
}

// Replaces the owner that Init gave to the buttons and swatches; nothing else changes.
void ToolOptionPanel::SetOwner(platform::CWnd* pOwner) {
    for (ToolbarButton& level : m_levels) level.owner = pOwner;
    for (ColorSwatch& swatch : m_swatches) swatch.owner = pOwner;
}
