// ToolOptionPanel: the strip that opens under (or over) the toolbar when a tool is chosen:
// three width levels shown as dots of growing size and ten colour swatches. One panel per
// tool lives from the first overlay to the end of the program (ToolPanels.h), so its
// choices carry over between captures; through ToolSettings they carry over between runs.
//
// Item ids (ToolbarCommands.h): levels base + 1 ... base + 3, swatches base + 4 ... base + 13.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "annotation/CImage.h"
#include "annotation/ShotToolPalette.h"
#include "annotation/ToolSettings.h"
#include "capture/ColorSwatch.h"
#include "capture/ToolbarButton.h"
#include "platform/Wnd.h"

class ToolOptionPanel {
public:
    // Sizes, widths, level buttons and swatches for the panel of base id nBaseId (200
    // rectangle ... 700 text), at the current display scale.
    void Init(platform::CWnd* pOwner, int nBaseId);
    // Connects the panel to the settings under its two keys and takes the choices stored
    // there (a level of 1 or 2, a swatch of 1 to 9; anything else leaves the default).
    void AttachSettings(ToolSettings* pSettings, const char* pszLevelKey, const char* pszColourKey);
    // The arrow's own size factors and second colours.
    void SetWidths(const std::array<double, WIDTH_LEVEL_COUNT>& widths) { m_dWidths = widths; }
    void SetSecondColour(int index, COLORREF colour) { m_crSecond[std::size_t(index)] = colour; }

    // Moves the panel's top-left corner to (x, y), with its items.
    void Place(int x, int y);
    // Shows or hides the panel; a change repaints its area.
    void Show(bool bVisible);
    bool IsVisible() const { return m_bVisible; }
    // The id of the item under (x, y), CMD_NONE when none (or the panel is hidden).
    int HitId(int x, int y) const;
    // The same search, remembering the hit item as pressed and every other as not;
    // whether something was hit.
    bool PressTest(int x, int y);
    // Button released at (x, y): a pressed item released over itself is chosen and saved.
    // Whether the release was the panel's.
    bool Release(int x, int y);
    // Chooses swatch index: the level dots take its colour, the choice is saved.
    void SelectColour(int index);
    // The panel's background, level buttons and swatches, when visible; frame's top-left
    // pixel is the overlay point origin.
    void Draw(CImage& frame, POINT origin = {}) const;
    // Adds the rectangles to repaint: items whose hot state no longer matches hoverId or
    // that asked for a redraw, and the whole panel when it did.
    void CollectDirty(int hoverId, std::vector<RECT>& dirty);
    void SetOwner(platform::CWnd* pOwner);

    // What a new annotation takes from the panel.
    int GetLevel() const { return m_nLevel; }
    int GetColourIndex() const { return m_nColour; }
    COLORREF GetFirstColour() const { return m_swatches[std::size_t(m_nColour)].colour; }
    COLORREF GetSecondColour() const { return m_crSecond[std::size_t(m_nColour)]; }
    double GetWidth() const { return m_dWidths[std::size_t(m_nLevel)]; }
    const RECT& GetRect() const { return m_rect; }
    int GetBaseId() const { return m_nBaseId; }
    const ToolbarButton& GetLevelButton(int k) const { return m_levels[std::size_t(k)]; }
    const ColorSwatch& GetSwatch(int k) const { return m_swatches[std::size_t(k)]; }

private:
    // The three dots recoloured with the chosen swatch's colour, as the level pictures.
    void MakeDots(bool replace);

    RECT m_rect{};
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bVisible = false;
    bool m_bRedraw = false;
    int m_nBaseId = 0;
    int m_nHoverNone = 10086;
    std::array<ToolbarButton, WIDTH_LEVEL_COUNT> m_levels;
    std::array<double, WIDTH_LEVEL_COUNT> m_dWidths{};
    int m_nLevel = 0;
    std::array<ColorSwatch, SWATCH_COUNT> m_swatches;
    std::array<COLORREF, SWATCH_COUNT> m_crSecond{};
    int m_nColour = 0;
    std::string m_strLevelKey;
    std::string m_strColourKey;
    ToolSettings* m_pSettings = nullptr;
};
