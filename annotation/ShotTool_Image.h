// ShotTool_Image: a raster annotation. It owns one premultiplied layer covering its
// bounding box, placed at m_ptLayer in overlay coordinates, and rebuilds it only when the
// end point moved since the last render (m_ptRendered).
#pragma once

#include <memory>

#include "annotation/ColumnSpan.h"
#include "annotation/ShotTool_Basic.h"

class ShotTool_Image : public CShotTool_Basic {
public:
    ShotTool_Image();

    void SetPenWidth(double width) override { m_dPenWidth = width; }
    bool IsEmpty() const override { return !m_pLayer || m_pLayer->IsNull(); }
    POINT GetEndPoint() const override { return m_ptEnd; }
    // Clips (x, y) to m_rcClip along the ray from the start point, see ClipEndPoint.
    bool SetEndPoint(int x, int y) override;
    bool NeedsRender() override { return !(m_ptEnd == m_ptRendered); }
    void ApplyTo(CImage& target) const override;
    void DrawInClip(CImage* dc) const override;
    void DrawAt(CImage* dc, int originX, int originY) const override;
    void Draw(CImage* dc) const override { DrawAt(dc, 0, 0); }
    void Render(bool live) override = 0;
    // One span per layer row holding every pixel of the row that is not all zero, when the
    // tool knows them without looking (the arrow's outline while dragged); null otherwise.
    virtual const ColumnSpan* DrawnColumns() const { return nullptr; }

    std::unique_ptr<CImage> m_pLayer;  // null while nothing is rendered
    POINT m_ptLayer{};                 // overlay position of the layer's top-left pixel
    SIZE m_szLayer{};
    POINT m_ptRendered{-1, -1};  // end point of the last render
    POINT m_ptEnd{-1, -1};
    double m_dPenWidth = 1.0;  // pixels; the arrow's size factor

protected:
    // Where a layer's colours come from: its radial gradient's centre (layer pixels) and
    // mode, used when the two colours differ.
    struct LayerGradient {
        double centreX = 0.0;
        double centreY = 0.0;
        int mode = 0;
    };
    // The render of the tools drawn from one mask (rectangle, ellipse, line). Nothing when
    // the end point has not moved since the last render; otherwise the old layer goes and
    // build(layer, gradient) makes the new mask and places it, returning false when there is
    // nothing to show; the mask is then coloured and becomes the layer.
    template <class Build>
    void RenderMaskLayer(Build build) {
        if (!NeedsRender()) return;
        m_ptRendered = m_ptEnd;
        m_pLayer.reset();
        auto layer = std::make_unique<CImage>();
        LayerGradient gradient;
        if (!build(*layer, gradient) || layer->IsNull()) return;
        m_pLayer = std::move(layer);
        ColourLayer(gradient.centreX, gradient.centreY, gradient.mode);
    }
    // Places the layer on the box whose corners are the start and end pixels.
    void PlaceLayerOnDrag();
    // Plain colour when both colours are equal, else the radial gradient around (cx, cy).
    // With rows (one span per layer row, all zero outside them) only those columns are
    // visited; the bytes are the same.
    void ColourLayer(double centreX, double centreY, int mode, const ColumnSpan* rows = nullptr);
};

// The end point of a drag from start towards (x, y), kept inside clip (right and bottom
// inclusive): a point inside is kept; one outside moves back along the ray from start to
// where the ray leaves the rectangle (within 0.001 of the corner's slope: the corner).
POINT ClipEndPoint(POINT start, const RECT& clip, int x, int y);
