// Relayout, the composition of the overlay's picture and the 20 ms redraw tick.
//
// The picture, from the bottom up: the frozen screen, the annotations, black at 154/255
// outside the selection, the grips, the size label, then by state (following windows:
// the thick frame and the magnifier; dragging: the magnifier; fixed: toolbar and panel),
// the border lines, the tooltip (fixed) and the logo.
//
// One frame buffer lives as long as the overlay. A tick recomposes only the rectangles
// whose pixels can have changed (found by comparing the values the picture is made of
// with those of the last composed one, plus the magnifier's old and new box and what the
// toolbar reports) and pushes just those; every part is composed with exactly the steps
// of the whole picture, clipped to it, so the pixels are the same as a full composition.
#include <algorithm>
#include <cstring>

#include "capture/FrozenScreen.h"
#include "capture/RoScreenshotDlg.h"
#include "capture/SolidFill.h"
#include "platform/TextRaster.h"
#include "ui/TextAlpha.h"
#include "ui/UiFonts.h"

namespace {
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// Beyond this share of the frame, one full composition is cheaper than many parts.
constexpr double kFullFrameShare = 0.5;

RECT Offset(const RECT& r, POINT origin) {
    return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

const BYTE* SolidPixel(const CImage& image) {
    static const BYTE kNothing[4] = {0, 0, 0, 0};
    return image.IsNull() ? kNothing : image.GetPixelAddress(0, 0);
}
}  // namespace

void CRoScreenshotDlg::Relayout() {
    // 1-4. Grips, frame bands, hit areas, border lines.
    LayoutSelection(m_rcSel, m_metrics, m_geometry);
    std::copy(std::begin(m_geometry.m_rcGripHit), std::end(m_geometry.m_rcGripHit), m_rcGripHit);
    // 5. Toolbar, buttons, panels and tooltips.
    if (m_nState == SEL_FIXED) LayoutToolbar();
    // 6. The size label stays on the monitor of the selection's top-left corner.
    m_rcLabel = PlaceSizeLabel(m_rcSel, m_monitors.At(POINT{m_rcSel.left, m_rcSel.top}), m_metrics);
    m_strLabel = FormatSizeLabel(m_rcSel);
    // 7. The logo, while no toolbar places it.
    if (m_nState != SEL_FIXED) PlaceLogoBySelection();
    m_bSceneChanged = true;
}

void CRoScreenshotDlg::PlaceLogoBySelection() {
    const SIZE logo{m_imgLogo.GetWidth(), m_imgLogo.GetHeight()};
    m_ptLogo =
        PlaceLogo(m_rcSel, logo, m_monitors.At(POINT{m_rcSel.right, m_rcSel.bottom}), m_metrics);
}

OverlayScene CRoScreenshotDlg::CurrentScene() const {
    OverlayScene scene;
    scene.state = m_nState;
    scene.sel = m_rcSel;
    scene.label = m_rcLabel;
    scene.logo = RECT{m_ptLogo.x, m_ptLogo.y, m_ptLogo.x + m_imgLogo.GetWidth(),
                      m_ptLogo.y + m_imgLogo.GetHeight()};
    if (m_nState != SEL_FIXED) scene.magnifier = m_magnifier.Box();
    return scene;
}

void CRoScreenshotDlg::RenderLabelText() {
    if (m_strLabel == m_strLabelRendered && !m_imgLabelText.IsNull()) return;
    m_strLabelRendered = m_strLabel;
    m_imgLabelText.Destroy();
    platform::TextMask mask;
    if (platform::RenderTextMask(m_strLabel, LogFontOf(&UiFont2), RectWidth(m_rcLabel),
                                 RectHeight(m_rcLabel), kCentred, mask))
        CoverageToPixels(mask, RGB(255, 255, 255), m_imgLabelText);
}

void CRoScreenshotDlg::RenderAnnotations() {
    for (const auto& tool : m_toolList.m_tools) tool->Render(false);
    if (m_toolList.m_pCurrent) m_toolList.m_pCurrent->Render(true);
}

void CRoScreenshotDlg::ComposePart(const RECT& part) {
    RECT area;
    if (!m_frame || !IntersectRect(&area, part, m_rcClient)) return;
    const POINT origin{area.left, area.top};
    const int width = RectWidth(area), height = RectHeight(area);
    CImage dc;
    dc.Attach(m_frame->Row(area.top) + std::size_t(area.left) * 4, width, height, m_frame->Pitch(),
              CImage::createAlphaChannel);

    // The frozen screen (black without one). Right after the grab the frame holds it
    // already.
    if (!m_bFrameHoldsScreen || area != m_rcClient) {
        for (int y = 0; y < height; ++y) {
            BYTE* to = dc.GetPixelAddress(0, y);
            if (!m_imgScreen.IsNull())
                CopyFrozenRow(m_imgScreen, area.left, area.top + y, width, to);
            else
                std::memset(to, 0, std::size_t(width) * 4);
        }
    }
    m_bFrameHoldsScreen = false;
    // Annotations.
    for (const auto& tool : m_toolList.m_tools) tool->DrawAt(&dc, origin.x, origin.y);
    if (m_toolList.m_pCurrent) m_toolList.m_pCurrent->DrawAt(&dc, origin.x, origin.y);
    // Dimming around the selection.
    for (const RECT& band : DimBandsAround(m_rcSel, m_nScreenW, m_nScreenH))
        if (!IsRectEmpty(band)) BlendSolidRect(dc, Offset(band, origin), SolidPixel(m_imgDim));
    // Grips.
    for (const RECT& grip : m_geometry.m_rcGrip)
        BlendSolidRect(dc, Offset(grip, origin), SolidPixel(m_imgBorder));
    // Size label.
    RECT label = Offset(m_rcLabel, origin);
    if (!IsRectEmpty(label) && label.right > 0 && label.bottom > 0 && label.left < width &&
        label.top < height) {
        BlendSolidRect(dc, label, SolidPixel(m_imgLabelBack));
        RenderLabelText();
        if (!m_imgLabelText.IsNull()) m_imgLabelText.Draw(dc, label.left, label.top);
    }
    // By state.
    const RECT box = Offset(m_magnifier.Box(), origin);
    const bool magnifierHere =
        box.right > 0 && box.bottom > 0 && box.left < width && box.top < height;
    if (m_nState == SEL_AUTO) {
        for (const RECT& band : m_geometry.m_rcFrameBand)
            if (!IsRectEmpty(band))
                BlendSolidRect(dc, Offset(band, origin), SolidPixel(m_imgBorder));
        if (magnifierHere) m_magnifier.Draw(dc, m_imgScreen, origin);
    } else if (m_nState == SEL_FIXED) {
        DrawToolbar(dc, origin);
    } else if (magnifierHere) {
        m_magnifier.Draw(dc, m_imgScreen, origin);
    }
    // Border lines.
    for (const RECT& line : m_geometry.m_rcBorderLine)
        if (!IsRectEmpty(line)) BlendSolidRect(dc, Offset(line, origin), SolidPixel(m_imgBorder));
    if (m_nState == SEL_FIXED) DrawTooltip(dc, origin);
    // Logo.
    if (!m_imgLogo.IsNull()) m_imgLogo.Draw(dc, m_ptLogo.x - origin.x, m_ptLogo.y - origin.y);
    // The text tool's edit box, a child area over everything.
    if (m_textEntry.IsTyping()) m_textEntry.Draw(dc, origin);
}

void CRoScreenshotDlg::ComposeFrame() {
    if (!m_frame) return;
    RenderAnnotations();
    if (m_magnifier.m_bMouseMoved && m_nState != SEL_FIXED) m_magnifier.Update(m_imgScreen);
    ComposePart(m_rcClient);
    m_composed = CurrentScene();
    m_bSceneChanged = false;
    m_bRedrawAll = false;
    PushFrame();
}

void CRoScreenshotDlg::PushParts(std::vector<RECT>& parts) {
    // Only what lies on the overlay goes to the server, all in one round trip.
    std::erase_if(parts, [this](RECT& part) { return !IntersectRect(&part, part, m_rcClient); });
    if (!parts.empty()) PushFrame(std::span<const RECT>(parts));
}

void CRoScreenshotDlg::OnRedrawTick() {
    if (!m_frame) return;
    const bool magnifierDirty = m_bMagnifierDirty;
    m_bMagnifierDirty = false;
    // What the annotations changed: the one being drawn where it was and where it is
    // now (rendered here, before anything is composed), a filed one where it lies.
    const bool currentRendered = m_toolList.m_pCurrent && m_toolList.m_pCurrent->NeedsRender();
    m_dirty.clear();
    if (currentRendered) RenderAnnotations();
    m_liveDamage.Collect(m_toolList.m_pCurrent.get(), currentRendered, m_dirty);
    if (m_toolList.m_bModified) {
        m_toolList.m_bModified = false;
        if (!m_toolList.m_tools.empty()) {
            m_toolList.m_tools.back()->Render(false);
            const RECT filed = LayerArea(*m_toolList.m_tools.back());
            if (!IsRectEmpty(filed)) m_dirty.push_back(filed);
        }
    }
    CollectToolbarDamage(m_dirty);
    CollectTextEditDamage(m_dirty);
    if (m_dirty.empty() && !m_bRedrawAll && !magnifierDirty && !m_bSceneChanged) return;

    if (m_bRedrawAll) {
        ComposeFrame();
        return;
    }
    RenderAnnotations();
    const bool magnifierShown = m_nState != SEL_FIXED;
    if (magnifierDirty && magnifierShown) {
        if (m_magnifier.m_bMouseMoved) m_magnifier.Update(m_imgScreen);
        m_dirty.push_back(m_magnifier.m_rcDirty);
    }
    const OverlayScene scene = CurrentScene();
    const int reach = m_metrics.a + m_metrics.b + 1;
    AddSceneDamage(m_composed, scene, reach, m_dirty);
    m_composed = scene;
    m_bSceneChanged = false;
    if (TotalArea(m_dirty) > kFullFrameShare * m_nScreenW * m_nScreenH) {
        ComposeFrame();
        return;
    }
    for (const RECT& part : m_dirty) ComposePart(part);
    PushParts(m_dirty);
}
