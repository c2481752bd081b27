/*
 * Draws text in one colour or in a horizontal gradient. Both entry points go through DrawTextWith,
 * which has the platform render a coverage mask of the rectangle's size, lets the given conversion
 * turn it into premultiplied pixels, and blends those over the destination.
 */
#include "annotation/TextAlpha.h"

#include <cstdint>
#include <string>

namespace {

// Step common to both rules: out sized like the mask, top-down, with an alpha channel.
bool CreateLike(const platform::TextMask& mask, CImage& out) {
    // The negative height makes the bitmap top-down, so its row y matches mask row y.
    return out.Create(mask.width, -mask.height, 32, CImage::createAlphaChannel);
}

// Renders text into a mask of the rectangle's size, turns it into premultiplied pixels
// with toPixels and blends them over dest at (left, top).
template <class ToPixels>
void DrawTextWith(CImage& dest, const wchar_t* text, int left, int top, int right, int bottom,
                  const CFont* font, UINT format, ToPixels toPixels) {
    if (!text || *text == L'\0' || right <= left || bottom <= top) return;
    // DT_CALCRECT asks only for measuring, so nothing is drawn.
    if (format & DT_CALCRECT) return;
    // Subtracting in 64 bits avoids int overflow: from -2000000000 to 2000000000 the width is
    // 4000000000, which the limit below rejects.
    const std::int64_t width = std::int64_t(right) - left;
    const std::int64_t height = std::int64_t(bottom) - top;
    if (width > INT32_MAX || height > INT32_MAX) return;

    platform::TextMask mask;
    if (!platform::RenderTextMask(std::wstring(text), LogFontOf(font), int(width), int(height),
                                  format, mask))
        return;
    CImage pixels;
    toPixels(mask, pixels);
    pixels.Draw(dest, left, top);
}

}  // namespace

// Scales each channel by the coverage, which also becomes the alpha. The integer division rounds
// down, so no channel exceeds alpha: 200 at coverage 128 gives 100.
void CoverageToPixels(const platform::TextMask& mask, COLORREF colour, CImage& out) {
    if (!CreateLike(mask, out)) return;
    const unsigned b = GetBValue(colour), g = GetGValue(colour), r = GetRValue(colour);
    for (int y = 0; y < mask.height; ++y) {
        const BYTE* coverage = mask.Row(y);
        BYTE* pixel = out.GetPixelAddress(0, y);
        for (int x = 0; x < mask.width; ++x, pixel += 4) {
            const unsigned a = coverage[x];
            // Bytes are stored blue, green, red, alpha, the reverse of COLORREF's red-first order.
            pixel[0] = BYTE(b * a / 255);
            pixel[1] = BYTE(g * a / 255);
            pixel[2] = BYTE(r * a / 255);
            pixel[3] = BYTE(a);
        }
    }
}

void CoverageToGradient(const platform::TextMask& mask, COLORREF leftColour, COLORREF rightColour,
                        CImage& out) {
    if (!CreateLike(mask, out)) return;
    const double from[3] = {double(GetBValue(leftColour)), double(GetGValue(leftColour)),
                            double(GetRValue(leftColour))};
    const double to[3] = {double(GetBValue(rightColour)), double(GetGValue(rightColour)),
                          double(GetRValue(rightColour))};
    for (int y = 0; y < mask.height; ++y) {
        const BYTE* coverage = mask.Row(y);
        BYTE* pixel = out.GetPixelAddress(0, y);
        for (int x = 0; x < mask.width; ++x, pixel += 4) {
            const unsigned a = coverage[x];
            // Sampled at the pixel's centre: a mask 4 wide gives 0.125, 0.375, 0.625 and 0.875.
            // The gradient spans the whole mask, so short text shows only part of it.
            const double t = (x + 0.5) / mask.width;
            // Mixes first, then premultiplies and truncates once: from 0 to 200 at t 0.625 is 125,
            // and coverage 128 makes it 62.
            for (int k = 0; k < 3; ++k)
                pixel[k] = BYTE(int((from[k] * (1 - t) + to[k] * t) * a / 255.0));
            pixel[3] = BYTE(a);
        }
    }
}

void DrawTextAlpha(CImage& dest, const wchar_t* text, int left, int top, int right, int bottom,
                   const CFont* font, COLORREF colour, UINT drawTextFormat) {
    DrawTextWith(dest, text, left, top, right, bottom, font, drawTextFormat,
                 [colour](const platform::TextMask& mask, CImage& pixels) {
                     CoverageToPixels(mask, colour, pixels);
                 });
}

void DrawTextGradient(CImage& dest, const wchar_t* text, int left, int top, int right, int bottom,
                      const CFont* font, COLORREF leftColour, COLORREF rightColour) {
    // The fixed format wraps at words, shows an ampersand as typed and lays lines out as a
    // multi-line edit control does, leaving out a last line that fits only partly.
    DrawTextWith(dest, text, left, top, right, bottom, font,
                 DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL,
                 [leftColour, rightColour](const platform::TextMask& mask, CImage& pixels) {
                     CoverageToGradient(mask, leftColour, rightColour, pixels);
                 });
}
