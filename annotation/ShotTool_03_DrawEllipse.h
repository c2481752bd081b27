// CShotTool_03_DrawEllipse: the anti-aliased outline of the ellipse inscribed in the box
// whose corners are the start and end pixels of the drag, stroked m_dPenWidth pixels inward.
#pragma once

#include "annotation/ShotTool_Image.h"

class CShotTool_03_DrawEllipse : public ShotTool_Image {
public:
    CShotTool_03_DrawEllipse() { m_nKind = TOOL_ELLIPSE; }
    // live is ignored: the drag and the finished annotation look the same.
    void Render(bool live) override;
};
