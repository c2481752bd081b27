// CShotTool_AddText: a text annotation (kind 6). A click opens an edit box from the click
// point to the selection's bottom-right corner (less a margin); the next click ends the
// entry and the typed text is drawn over the capture with a horizontal two-colour
// gradient. It has no layer, and its text is never edited again once entered.
#pragma once

#include <memory>
#include <string>

#include "annotation/ShotTool_Basic.h"
#include "annotation/TextEdit.h"
#include "platform/CFont.h"

class CShotTool_AddText : public CShotTool_Basic {
public:
    CShotTool_AddText() { m_nKind = TOOL_TEXT; }
    // The edit control goes first, then the font.
    ~CShotTool_AddText() override;

    void SetPenWidth(double) override {}
    bool IsEmpty() const override { return m_strText.empty() && !m_pEdit; }
    POINT GetEndPoint() const override { return m_ptStart; }
    bool SetEndPoint(int, int) override { return false; }
    bool NeedsRender() override { return false; }
    void ApplyTo(CImage&) const override {}
    void DrawInClip(CImage* dc) const override { DrawAt(dc, m_rcClip.left, m_rcClip.top); }
    // The text word-wrapped in the box from m_rcText's top-left corner to its right edge
    // and down to the selection's last row (not only the edit box's bottom), the colour
    // running from m_crFirst at the box's left edge to m_crSecond at its right edge.
    void DrawAt(CImage* dc, int originX, int originY) const override;
    void Draw(CImage* dc) const override { DrawAt(dc, 0, 0); }
    void Render(bool) override {}

    std::unique_ptr<CEdit> m_pEdit;  // while the user types
    RECT m_rcText{};                 // the edit box and the text box, overlay coordinates
    std::wstring m_strText;          // the entered text, set when the entry ends
    int m_nFontHeight = 20;          // cell height in pixels
    std::wstring m_strFace = L"微软雅黑";
    std::unique_ptr<CFont> m_pFont;  // of the edit control and of the drawn text
};
