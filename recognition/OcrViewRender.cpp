// COcrViewDlg's picture: the darkened region, the status box or the lines, the selection
// frame and the close button, composed into one opaque frame.
#include "annotation/ImageCreate.h"
#include "kacommon/DpiScale.h"
#include "recognition/OcrViewDlg.h"
#include "ui/DrawImage.h"
#include "ui/LayeredFrame.h"
#include "ui/TextAlpha.h"
#include "ui/UiFont.h"
#include "ui/UiFonts.h"

namespace {

// A view of the part r of frame, for drawing that starts at its own (0, 0).
bool AttachPart(CImage& part, CImage& frame, const RECT& r) {
    // The view is bare memory inside the frame, so a part reaching past any edge is refused rather
    // than attached; callers then skip what they would have drawn there.
    if (r.left < 0 || r.top < 0 || r.right > frame.GetWidth() || r.bottom > frame.GetHeight() ||
        IsRectEmpty(r))
        return false;
    // The frame's own pitch is passed on, so that stepping one row down in the part steps one
    // whole row in the frame.
    return part.Attach(frame.GetPixelAddress(r.left, r.top), RectWidth(r), RectHeight(r),
                       frame.GetPitch(), CImage::createAlphaChannel);
}

// Sets the fourth byte of each pixel, so the frame must have 32 bits per pixel.
void MakeOpaque(CImage& frame) {
    for (int y = 0; y < frame.GetHeight(); ++y) {
        BYTE* p = frame.GetPixelAddress(0, y);
        for (int x = 0; x < frame.GetWidth(); ++x) p[4 * x + 3] = 255;
    }
}

}  // namespace

// Composes the frame from back to front: picture, dimming mask, status box or lines, selection
// frame, close button. The order matters, because each layer is drawn over the ones before it,
// which keeps the button visible above lines and selection.
void COcrViewDlg::Render() {
    LayeredFrame frame;
    if (!BeginLayeredFrame(*this, frame)) return;
    CImage& image = frame.image;
    // The picture as it was, then darkened; beyond it (a region smaller than the window)
    // the frame stays black.
    if (!m_image.IsNull()) {
        // Limits the copy to the area shared by picture and window, so neither buffer is overrun
        // when their sizes differ.
        CImage opaque;
        if (AttachPart(opaque, image,
                       RECT{0, 0, std::min(m_image.GetWidth(), m_nWidth),
                            std::min(m_image.GetHeight(), m_nHeight)}))
            for (int y = 0; y < opaque.GetHeight(); ++y) {
                const BYTE* src = m_image.GetPixelAddress(0, y);
                BYTE* dst = opaque.GetPixelAddress(0, y);
                // The source step follows the picture's depth, 3 bytes at 24 bits and 4 at 32,
                // while the frame always steps by 4. A fourth source byte is ignored and 255
                // written instead.
                const int nBytes = m_image.GetBPP() / 8;
                for (int x = 0; x < opaque.GetWidth(); ++x) {
                    dst[4 * x] = src[nBytes * x];
                    dst[4 * x + 1] = src[nBytes * x + 1];
                    dst[4 * x + 2] = src[nBytes * x + 2];
                    dst[4 * x + 3] = 255;
                }
            }
    }
    MakeOpaque(image);
    if (!m_dimMask.IsNull())
        m_dimMask.Draw(image, 0, 0, m_nWidth, m_nHeight, 0, 0, m_dimMask.GetWidth(),
                       m_dimMask.GetHeight());

    if (m_bIdentifying) {
        DrawStatus(image);
    } else {
        for (const OcrLine& line : m_lines) DrawLine(line, image);
    }
    DrawSelectionFrame(image);
    DrawSkinButton(m_btnClose, image);
    // Done a second time because the drawing since the first pass may have changed alpha bytes,
    // and the finished window must not show what lies behind it.
    MakeOpaque(image);
    UpdateLayeredFrame(frame);
}

void COcrViewDlg::DrawStatus(CImage& frame) {
    CImage band;
    // The glow is drawn from (0, 0) of its target, hence the view of the box's area. If the box
    // does not fit in the frame only the glow is left out; panel, icon and text are still drawn.
    if (AttachPart(band, frame, m_status.rcStatus)) {
        m_pStatusFrame->SetDrawSize(RectWidth(m_status.rcStatus), RectHeight(m_status.rcStatus));
        m_pStatusFrame->DrawShadowFrame(band);
    }
    DrawImageScaled(frame, m_statusBack.get(), m_status.rcStatusInner, nullptr);
    if (!m_statusIcon.IsNull())
        m_statusIcon.Draw(frame, m_status.rcStatusIcon.left, m_status.rcStatusIcon.top,
                          RectWidth(m_status.rcStatusIcon), RectHeight(m_status.rcStatusIcon), 0, 0,
                          m_statusIcon.GetWidth(), m_statusIcon.GetHeight());
    const RECT& r = m_status.rcStatusText;
    const UINT nFormat = m_status.bSingleLine ? DT_CENTER | DT_VCENTER | DT_SINGLELINE
                                              : DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
    DrawTextAlpha(frame, m_strStatus.c_str(), r.left, r.top, r.right, r.bottom, &UiFont3, 0x000000,
                  nFormat);
}

void COcrViewDlg::DrawLine(const OcrLine& line, CImage& frame) {
    const RECT& r = line.m_rcBox;
    // Selection wins over hover, so a line that is both shows its selected background.
    if (line.m_bSelected && line.m_pSelectImage)
        DrawImage(frame, line.m_pSelectImage.get(), r.left, r.top);
    else if (line.m_bHover && line.m_pHoverImage)
        DrawImage(frame, line.m_pHoverImage.get(), r.left, r.top);
    CFont font;
    CreateUiFont(font, line.m_nFontHeight, line.m_strFontFace);
    // The default holds for lines neither translated nor auto-fitted. Translated is tested first
    // and so overrides auto-fit: such a line stays on one row, starts at the left and ends in an
    // ellipsis when too long for its box.
    UINT nFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;  // vertical text
    if (line.m_bTranslated)
        nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    else if (line.m_bAutoFit)
        nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    DrawTextAlpha(frame, line.m_strText.c_str(), r.left, r.top, r.right, r.bottom, &font, 0xFFFFFF,
                  nFormat);
}

void COcrViewDlg::DrawSelectionFrame(CImage& frame) {
    const RECT& r = m_selection.m_rcSelection;
    if (m_selection.m_nSelectState == OcrSelection::kNone || IsRectEmpty(r)) return;
    // The border image is kept between frames and rebuilt only when the size changes: moving a 200
    // x 50 selection reuses it, widening it to 201 makes a new one.
    if (m_selectionFrame.IsNull() || m_selectionFrame.GetWidth() != RectWidth(r) ||
        m_selectionFrame.GetHeight() != RectHeight(r))
        CreateBorder(m_selectionFrame, RectWidth(r), RectHeight(r), ScaleByDpi(1), 0xFFFFFF);
    m_selectionFrame.Draw(frame, r.left, r.top, RectWidth(r), RectHeight(r), 0, 0, RectWidth(r),
                          RectHeight(r));
}
