/*
 * Owns or views a block of pixel memory and draws it onto another surface with clipping and
 * scaling. Create and Attach fill the same geometry fields, m_pBits on the top row and a signed
 * m_nPitch, so Draw reaches rows of either orientation through GetPixelAddress. m_pAllocation
 * tells the two apart: Destroy frees it, and it stays null for a view. The shorter Draw forms
 * forward to the longest one, which clips first, then blends an unscaled alpha rectangle in one
 * call and otherwise goes row by row.
 */
#include "annotation/CImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "annotation/BlendRow.h"

// The member initialisers have already made this image empty, so the Destroy inside the assignment
// frees nothing.
CImage::CImage(CImage&& other) noexcept {
    *this = std::move(other);
}

CImage& CImage::operator=(CImage&& other) noexcept {
    // Without this test a self-move would free the image's own pixels.
    if (this != &other) {
        Destroy();
        m_pBits = std::exchange(other.m_pBits, nullptr);
        // Taking the allocation and leaving null behind keeps one owner, so the memory isn't freed
        // twice.
        m_pAllocation = std::exchange(other.m_pAllocation, nullptr);
        m_nWidth = std::exchange(other.m_nWidth, 0);
        m_nHeight = std::exchange(other.m_nHeight, 0);
        m_nPitch = std::exchange(other.m_nPitch, 0);
        m_nBpp = std::exchange(other.m_nBpp, 0);
        m_bHasAlpha = std::exchange(other.m_bHasAlpha, false);
    }
    return *this;
}

bool CImage::Create(int width, int height, int bitsPerPixel, DWORD flags) {
    Destroy();
    // INT32_MIN is refused because it can't be negated for the row count below.
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return false;
    const int rows = height > 0 ? height : -height;
    // DIB rows: padded to whole 32-bit words.
    const std::int64_t rowBytes = (std::int64_t(width) * bitsPerPixel + 31) / 32 * 4;
    // The row size must fit the int pitch, and the total must stay within half the address range
    // so that signed byte offsets can reach every row.
    if (rowBytes > INT32_MAX || rowBytes * rows > std::int64_t(SIZE_MAX / 2)) return false;
    auto* memory = static_cast<BYTE*>(std::calloc(std::size_t(rows), std::size_t(rowBytes)));
    if (!memory) return false;
    m_pAllocation = memory;
    m_nWidth = width;
    m_nHeight = rows;
    m_nBpp = bitsPerPixel;
    m_bHasAlpha = (flags & createAlphaChannel) != 0;
    if (height > 0) {  // bottom-up: the top row is the last one in memory
        m_nPitch = -int(rowBytes);
        // With 3 rows of 16 bytes the top row is at offset 32 and the pitch is -16, so y = 2 lands
        // on offset 0. m_pBits is then not the start of the block, which is why m_pAllocation is
        // kept for free.
        m_pBits = memory + (rows - 1) * rowBytes;
    } else {
        m_nPitch = int(rowBytes);
        m_pBits = memory;
    }
    return true;
}

bool CImage::Attach(void* pTopRow, int width, int height, int pitch, DWORD flags) {
    Destroy();
    if (!pTopRow || width <= 0 || height <= 0 || pitch == INT32_MIN) return false;
    // Compared in 64 bits, as width * 4 can overflow an int.
    if ((pitch < 0 ? -std::int64_t(pitch) : pitch) < std::int64_t(width) * 4) return false;
    m_pBits = static_cast<BYTE*>(pTopRow);
    m_nWidth = width;
    m_nHeight = height;
    m_nPitch = pitch;
    m_nBpp = 32;
    m_bHasAlpha = (flags & createAlphaChannel) != 0;
    return true;
}

void CImage::Destroy() {
    std::free(m_pAllocation);
    m_pAllocation = nullptr;
    m_pBits = nullptr;
    m_nWidth = m_nHeight = m_nPitch = m_nBpp = 0;
    m_bHasAlpha = false;
}

bool CImage::Draw(CImage& dest, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight) const {
    if (&dest == this || IsNull() || dest.IsNull() || m_nBpp != 32 || dest.m_nBpp != 32)
        return false;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
    // Subtracting from the image size avoids the overflow that xSrc + srcWidth could cause; xSrc
    // and ySrc are known not to be negative by then.
    if (xSrc < 0 || ySrc < 0 || srcWidth > m_nWidth - xSrc || srcHeight > m_nHeight - ySrc)
        return false;

    // Destination columns and rows that fall inside dest, relative to (xDest, yDest).
    const std::int64_t u0 = std::max<std::int64_t>(0, -std::int64_t(xDest));
    // For xDest = -3, destWidth = 10 and a dest 5 wide, u0 is 3 and u1 is 8: five columns, landing
    // on dest columns 0 to 4.
    const std::int64_t u1 = std::min<std::int64_t>(destWidth, std::int64_t(dest.m_nWidth) - xDest);
    const std::int64_t v0 = std::max<std::int64_t>(0, -std::int64_t(yDest));
    const std::int64_t v1 =
        std::min<std::int64_t>(destHeight, std::int64_t(dest.m_nHeight) - yDest);
    // A rectangle clipped away entirely counts as success, not as an error.
    if (u0 >= u1 || v0 >= v1) return true;

    const bool stretchX = destWidth != srcWidth;
    const int count = int(u1 - u0);
    // Without scaling, destination offset u is source offset u, so the clipped start is simply
    // added to both corners.
    if (m_bHasAlpha && !stretchX && destHeight == srcHeight) {  // one rectangle to blend
        BlendRowsOver(dest.GetPixelAddress(int(xDest + u0), int(yDest + v0)), dest.m_nPitch,
                      GetPixelAddress(int(xSrc + u0), int(ySrc + v0)), m_nPitch, count,
                      int(v1 - v0));
        return true;
    }
    // Nearest neighbour at pixel centres: destination offset u samples source offset
    // floor((u + 0.5) * srcWidth / destWidth); at equal sizes that is u itself.
    std::vector<BYTE> sampled(stretchX ? std::size_t(count) * 4 : 0);
    for (std::int64_t v = v0; v < v1; ++v) {
        // The pixel-centre formula in whole numbers: 2 source rows drawn on 4 give 0, 0, 1, 1. The
        // quotient stays below srcHeight because 2 * v + 1 is less than 2 * destHeight.
        const int sy = ySrc + int((2 * v + 1) * srcHeight / (2 * std::int64_t(destHeight)));
        const BYTE* srcRow = GetPixelAddress(xSrc, sy);
        const BYTE* from = srcRow + 4 * u0;
        if (stretchX) {
            for (std::int64_t u = u0; u < u1; ++u) {
                const std::int64_t sx = (2 * u + 1) * srcWidth / (2 * std::int64_t(destWidth));
                // The buffer begins at the first visible column, so it is indexed from u0 and
                // reused for each row.
                std::memcpy(&sampled[std::size_t(u - u0) * 4], srcRow + 4 * sx, 4);
            }
            from = sampled.data();
        }
        BYTE* to = dest.GetPixelAddress(int(xDest + u0), int(yDest + v));
        if (m_bHasAlpha)
            BlendRowOver(to, from, count);
        else
            std::memcpy(to, from, std::size_t(count) * 4);
    }
    return true;
}

bool CImage::Draw(CImage& dest, int x, int y, int destWidth, int destHeight) const {
    return Draw(dest, x, y, destWidth, destHeight, 0, 0, m_nWidth, m_nHeight);
}

bool CImage::Draw(CImage& dest, int x, int y) const {
    return Draw(dest, x, y, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}
