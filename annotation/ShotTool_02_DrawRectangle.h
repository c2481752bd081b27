// CShotTool_02_DrawRectangle: a hard-edged outlined rectangle whose corners are the start
// and end pixels of the drag, m_dPenWidth (truncated) pixels thick inside them.
#pragma once

#include "annotation/ShotTool_Image.h"

class CShotTool_02_DrawRectangle : public ShotTool_Image {
public:
    CShotTool_02_DrawRectangle() { m_nKind = TOOL_RECTANGLE; }
    // live is ignored: the drag and the finished annotation look the same.
    void Render(bool live) override;
};
