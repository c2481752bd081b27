/*
 * Builds the loupe's pictures once and refreshes them as the pointer moves. Init must come first,
 * since it sets the zoom and sizes and makes the disc and ring. Update then places the box,
 * refills the lens and recolours the ring for m_ptMouse; Draw runs it itself if m_bMouseMoved is
 * still set, then stacks the pictures. The readout's text picture is made only when drawing needs
 * it.
 */
#include "capture/Magnifier.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "annotation/DiscMask.h"
#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "kacommon/DpiScale.h"
#include "platform/TextRaster.h"
#include "ui/TextAlpha.h"
#include "ui/UiFont.h"

namespace {
constexpr int kSamples = 25;  // pixels across the lens
// 12 samples lie on either side of the pointer's own; the odd kSamples is what gives the lens a
// centre pixel.
constexpr int kHalf = kSamples / 2;
constexpr double kLensInset = 0.15;
constexpr COLORREF kCrossColour = 0x00FFAE00;
constexpr COLORREF kRingInner = 0x00FF0000;
constexpr COLORREF kRingOuter = 0x000000FF;
constexpr int kRingGradientMode = 3;
constexpr BYTE kInfoAlpha = 204;
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Stores blue, green and red scaled by alpha: kCrossColour's green of 174 at alpha 204 becomes 174
// * 204 / 255 = 139.
void PutPremultiplied(BYTE* pixel, COLORREF colour, unsigned alpha) {
    pixel[0] = BYTE(GetBValue(colour) * alpha / 255);
    pixel[1] = BYTE(GetGValue(colour) * alpha / 255);
    pixel[2] = BYTE(GetRValue(colour) * alpha / 255);
    pixel[3] = BYTE(alpha);
}
}  // namespace

COLORREF PixelColour(const CImage& image, int x, int y) {
    if (image.IsNull() || x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return 0;
    const BYTE* p = image.GetPixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

void Magnifier::Init(int boundW, int boundH, const COverlayMonitors* monitors,
                     const std::wstring& face, int fontHeight) {
    m_nBoundW = boundW;
    m_nBoundH = boundH;
    // Kept as a pointer and read on each Update, so the monitors must outlive the magnifier's use
    // of them.
    m_pMonitors = monitors;
    m_strFace = face;
    m_nFontHeight = fontHeight;
    // Set before LensSize is called, which multiplies it by 25: zoom 4 gives a lens 100 pixels
    // across.
    m_nZoom = std::max(4, ScaleByDpi(4));
    const int d = LensSize();
    m_nWidth = d + 2 * ScaleByDpi(5);
    m_nHeight = d + ScaleByDpi(34);

    CreateDisc(m_imgLens, d, kLensInset, 0);
    CreateRingMask(m_imgRing, d, kLensInset, ScaleByDpiF(0.9));
    CreateSolid(m_imgInfo, m_nWidth, m_nHeight - ScaleByDpi(9) - d, 0, kInfoAlpha);
    CreateUiFont(m_font, m_nFontHeight, m_strFace);

    // The crosshair marks the pointer's column and row, as opaque as the ring is where
    // each band meets it.
    m_imgCross.Create(d, d, 32, CImage::createAlphaChannel);
    if (m_imgRing.IsNull() || m_imgCross.IsNull()) return;
    // The block of the centre sample: at zoom 4, pixels 48 to 51 of 100.
    const int from = kHalf * m_nZoom, to = (kHalf + 1) * m_nZoom;
    for (int x = from; x < to; ++x) {
        const unsigned alpha = m_imgRing.GetPixelAddress(x, 0)[3];
        for (int y = 1; y <= d - 2; ++y)
            PutPremultiplied(m_imgCross.GetPixelAddress(x, y), kCrossColour, alpha);
    }
    for (int y = from; y < to; ++y) {
        const unsigned alpha = m_imgRing.GetPixelAddress(0, y)[3];
        for (int x = 1; x <= d - 2; ++x)
            PutPremultiplied(m_imgCross.GetPixelAddress(x, y), kCrossColour, alpha);
    }
}

void Magnifier::Update(const CImage& screen) {
    m_bMouseMoved = false;
    const POINT p = m_ptMouse;
    const RECT monitor = m_pMonitors ? m_pMonitors->At(p) : RECT{0, 0, m_nBoundW, m_nBoundH};
    const int oldX = m_nX, oldY = m_nY;
    // Flips left when the box would reach the monitor's right edge: with a width of 110 and an
    // edge at 1920, a pointer at 1850 puts the box at 1740.
    m_nX = p.x + m_nWidth < monitor.right ? p.x : p.x - m_nWidth;
    const int gap = ScaleByDpi(30);
    m_nY = p.y + gap + m_nHeight <= monitor.bottom ? p.y + gap : p.y - m_nHeight - gap;

    FillLens(screen, p);
    const COLORREF c = PixelColour(screen, p.x, p.y);
    wchar_t text[40];
    std::swprintf(text, 40, L"RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    m_strInfo = text;

    const double theta = m_nAngle * 3.1415926 / 180;
    const double r = ScaleByDpiF(50);
    // The gradient's centre travels clockwise on a circle of radius r: with r = 50 it is (50, 0)
    // at 0 degrees and (100, 50) at 90.
    RadialGradient(m_imgRing, kRingInner, kRingOuter, r + r * std::sin(theta),
                   r - r * std::cos(theta), kRingGradientMode);
    // Steps of 8 degrees from 0 to 352 give 45 positions before the turn starts over.
    m_nAngle = m_nAngle >= 352 ? 0 : m_nAngle + 8;

    m_rcDirty = RECT{std::min(oldX, m_nX), std::min(oldY, m_nY), std::max(oldX, m_nX) + m_nWidth,
                     std::max(oldY, m_nY) + m_nHeight};
}

void Magnifier::FillLens(const CImage& screen, POINT p) {
    if (m_imgLens.IsNull()) return;
    const int z = m_nZoom;
    for (int by = 0; by < kSamples; ++by) {
        for (int bx = 0; bx < kSamples; ++bx) {
            // Pixels outside the frozen picture show black.
            const COLORREF c = PixelColour(screen, p.x - kHalf + bx, p.y - kHalf + by);
            for (int y = by * z; y < (by + 1) * z; ++y) {
                BYTE* pixel = m_imgLens.GetPixelAddress(bx * z, y);
                for (int x = 0; x < z; ++x, pixel += 4) {
                    // The alpha made by CreateDisc is the lens's shape. It is read and written
                    // back unchanged, so the same picture can be refilled on every Update; pixels
                    // outside the disc are skipped.
                    const unsigned a = pixel[3];
                    if (a == 0) continue;
                    PutPremultiplied(pixel, c, a);
                }
            }
        }
    }
}

void Magnifier::RenderInfoText() {
    // A null picture is tried again even for the same text, so a failed rendering is not
    // remembered as done.
    if (m_strInfo == m_strInfoRendered && !m_imgInfoText.IsNull()) return;
    m_strInfoRendered = m_strInfo;
    m_imgInfoText.Destroy();
    const int d = LensSize(), p9 = ScaleByDpi(9);
    platform::TextMask mask;
    if (platform::RenderTextMask(m_strInfo, LogFontOf(&m_font), m_nWidth, m_nHeight - d - p9,
                                 kCentred, mask))
        CoverageToPixels(mask, RGB(255, 255, 255), m_imgInfoText);
}

void Magnifier::Draw(CImage& dc, const CImage& screen, POINT origin) {
    // The flag is cleared by Update, so when a frame is drawn in several parts the position and
    // ring angle advance once, not once per part.
    if (m_bMouseMoved) Update(screen);
    RenderInfoText();
    const int d = LensSize(), p5 = ScaleByDpi(5), p9 = ScaleByDpi(9);
    const int x = m_nX - origin.x, y = m_nY - origin.y;
    m_imgLens.Draw(dc, x + p5, y);
    m_imgCross.Draw(dc, x + p5, y);
    m_imgRing.Draw(dc, x + p5, y);
    m_imgInfo.Draw(dc, x, y + d + p9);
    if (!m_imgInfoText.IsNull()) m_imgInfoText.Draw(dc, x, y + d + p9);
}

void Magnifier::Release() {
    m_imgLens.Destroy();
    m_imgCross.Destroy();
    m_imgRing.Destroy();
    m_imgInfo.Destroy();
    m_imgInfoText.Destroy();
    m_strInfoRendered.clear();
    m_font.DeleteObject();
}
