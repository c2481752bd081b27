// CImage: the program's pixel surface. Every picture, annotation layer and mask is one.
//
// Pixels live in ordinary memory (no platform bitmap); the interface follows ATL's CImage
// where the program uses it. Pixel format of every image the program makes: 32 bits,
// 4 bytes per pixel in the order blue, green, red, alpha.
//
// Geometry: pixel (x, y) counts x from the left edge and y from the top edge and sits at
// GetBits() + y * GetPitch() + x * bytes per pixel. GetBits() is always the first byte of
// the TOP row; GetPitch() is the signed byte distance from one row to the row below it:
//   - Create(w, h, ...) with h > 0 makes a bottom-up image (like a DIB section): the top
//     row is the last row in memory and the pitch is negative;
//   - Create(w, -h, ...) makes a top-down image of height h with a positive pitch.
// Code that addresses pixels through bits + y * pitch works for both.
//
// An image either owns its pixels (Create) or views memory someone else owns (Attach),
// for example a frame buffer in a shared-memory segment held by the platform layer.
// Images are move-only; use CloneImage for a deep copy.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

class CImage {
public:
    // Create flag: the image has an alpha channel (Draw then blends instead of copying).
    static constexpr DWORD createAlphaChannel = 0x01;

    CImage() = default;
    ~CImage() { Destroy(); }
    CImage(CImage&& other) noexcept;
    CImage& operator=(CImage&& other) noexcept;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Allocates width x |height| pixels, all bytes zero (transparent black). bitsPerPixel is
    // 8, 16, 24 or 32; rows are padded to a multiple of 4 bytes as in a DIB. height > 0 gives
    // bottom-up memory, height < 0 top-down. Destroys the previous image first. On failure
    // (zero or negative width, zero height, unsupported depth, no memory) returns false and
    // the image stays empty.
    bool Create(int width, int height, int bitsPerPixel, DWORD flags = 0);

    // Views existing 32-bit memory without copying or taking ownership. pTopRow is the first
    // byte of the top row, pitch the signed byte distance to the row below (positive for
    // top-down memory, negative for bottom-up); |pitch| must be at least 4 * width. The
    // memory must outlive the view. Destroys the previous image first; returns false (and
    // stays empty) for a null pointer or a bad size.
    bool Attach(void* pTopRow, int width, int height, int pitch, DWORD flags = 0);

    // Frees owned pixels (a view just forgets its memory); every property returns to the
    // empty state: null bits, width, height, pitch and depth 0, no alpha channel.
    void Destroy();

    bool IsNull() const { return m_pBits == nullptr; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetPitch() const { return m_nPitch; }  // bytes, signed
    int GetBPP() const { return m_nBpp; }      // bits per pixel
    bool HasAlphaChannel() const { return m_bHasAlpha; }
    BYTE* GetBits() { return m_pBits; }  // first byte of the top row
    const BYTE* GetBits() const { return m_pBits; }
    // First byte of pixel (x, y); no bounds check.
    BYTE* GetPixelAddress(int x, int y) {
        return m_pBits + std::ptrdiff_t(y) * m_nPitch + std::ptrdiff_t(x) * (m_nBpp / 8);
    }
    const BYTE* GetPixelAddress(int x, int y) const {
        return const_cast<CImage*>(this)->GetPixelAddress(x, y);
    }

    // Draws the source rectangle (xSrc, ySrc, srcWidth x srcHeight) of this image onto dest,
    // scaled to the destination rectangle (xDest, yDest, destWidth x destHeight), with
    // nearest-neighbour sampling at pixel centres; the part outside dest is clipped.
    // With an alpha channel this is the premultiplied source-over of AlphaBlend with
    // constant alpha 255: every byte d of dest (alpha included) becomes
    //     min(255, s + d * (255 - sa) / 255)     (integer division)
    // with s the source byte and sa the source alpha. Without an alpha channel the source
    // pixels are copied (all four bytes). Both images must be 32 bits per pixel and the
    // source rectangle must lie inside this image; otherwise, and for empty rectangles,
    // nothing is drawn and false is returned. The two images must not share memory.
    bool Draw(CImage& dest, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
              int srcWidth, int srcHeight) const;
    // The whole image, scaled to destWidth x destHeight at (x, y).
    bool Draw(CImage& dest, int x, int y, int destWidth, int destHeight) const;
    // The whole image at its own size at (x, y).
    bool Draw(CImage& dest, int x, int y) const;

private:
    BYTE* m_pBits = nullptr;        // top row
    BYTE* m_pAllocation = nullptr;  // owned memory, null for a view
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPitch = 0;
    int m_nBpp = 0;
    bool m_bHasAlpha = false;
};
