// Text layout and rasterisation in GDI's place: text is laid out as DrawTextW lays it out
// for a format, and rendered as an 8-bit coverage mask that the caller turns into pixels.
// The backend (platform/pango) is the only code that sees the text engine.
//
// Text is a wide string holding code points. Sizes and positions are pixels.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

// DrawTextW format flags that the program passes.
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;  // single line only
constexpr UINT DT_BOTTOM = 0x8;   // single line only
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
// Also breaks a word longer than the line, and leaves out a last line that would only
// partly fit, as a multi-line edit control shows text.
constexpr UINT DT_EDITCONTROL = 0x2000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;  // single line only

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

namespace platform {

// A logical font, the values CreateFontW is given that matter for layout.
// height, as lfHeight: > 0 the cell height (ascent + descent) in pixels, < 0 minus the em
// size in pixels, 0 the size of the default GUI font.
// face: a family name; "微软雅黑" / "Microsoft YaHei", "宋体" / "SimSun" and the default
// GUI face "MS Shell Dlg" are mapped onto installed faces explicitly.
struct LogFont {
    int height = 0;
    int weight = FW_NORMAL;  // 100 ... 1000; 0 (FW_DONTCARE) is normal
    std::wstring face;
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// What the stock DEFAULT_GUI_FONT stands for: "MS Shell Dlg" at an em size of 11 pixels
// (8 points at 96 dots per inch).
inline LogFont DefaultGuiFont() {
    return LogFont{-11, FW_NORMAL, L"MS Shell Dlg"};
}

// Coverage of rendered text: one byte per pixel, 0 = none, 255 = full.
struct TextMask {
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes per row, at least width
    std::vector<BYTE> coverage;
    const BYTE* Row(int y) const { return coverage.data() + std::size_t(y) * pitch; }
};

// Lays text out in a box of width x height at (0, 0) as DrawTextW does with format, and
// renders its coverage; whatever falls outside the box is cut off. The mask is width x
// height. Returns false (mask empty) when the box is empty, longer than 32767 pixels on a
// side, or the memory or the text engine fails.
// With DT_CALCRECT nothing is rendered and the mask stays all zero.
bool RenderTextMask(const std::wstring& text, const LogFont& font, int width, int height,
                    UINT format, TextMask& mask);

// Starts the text engine (its configuration, the font files, the shaper) on a thread of its
// own by rendering sample in font, so that the first text drawn on the user-interface thread
// does not pay for it. Every text call waits for the warm-up to end first. Once per process.
void WarmUpText(const std::wstring& sample, const LogFont& font);
// Waits for the warm-up (if one was started) to end; text calls do this themselves.
void WaitForTextWarmUp();
// Waits for the warm-up and joins its thread: before the program ends.
void EndTextWarmUp();

// DT_CALCRECT: the size of the laid-out text block, width the widest line and height all
// lines. Lines wrap at width when format has DT_WORDBREAK (and not DT_SINGLELINE); with
// DT_END_ELLIPSIS a single line is shortened to width.
SIZE MeasureTextBlock(const std::wstring& text, const LogFont& font, int width, UINT format);

// GetTextExtentPointW: the advance width of the whole string on one line (no prefix
// processing, no wrapping) and the font's cell height.
SIZE MeasureTextExtent(const std::wstring& text, const LogFont& font);

}  // namespace platform
