// CShotTool_04_DrawLine: an anti-aliased straight line with round caps between the centres
// of the start and end pixels, m_dPenWidth pixels wide. A click gives a round dot.
#pragma once

#include "annotation/ShotTool_Image.h"

class CShotTool_04_DrawLine : public ShotTool_Image {
public:
    CShotTool_04_DrawLine() { m_nKind = TOOL_LINE; }
    // live is ignored: the drag and the finished annotation look the same.
    void Render(bool live) override;
};
