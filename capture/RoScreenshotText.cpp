// The text tool's hooks into the overlay. The edit box is a child area of the overlay
// (CTextEntry): the overlay hands it the keys, typed text and pointer events while text
// is typed, and draws it over its picture.
//   BeginTextAt        a press inside the selection with the text tool: file the text
//                      being typed, or begin a new one and open its edit box
//   MakeTextEditBrush  when a text annotation starts (after CreateTool, before its edit
//                      opens): the picture under the edit box as its background
//   RefreshTextEdit    timer 8, shortly after a key while typing: repaint the edit box
//   CommitTextTool     a press outside the selection while typing: file the text
#include "annotation/ShotTool_AddText.h"
#include "capture/RoScreenshotDlg.h"
#include "capture/ToolPanels.h"
#include "ui/UiFonts.h"

void CRoScreenshotDlg::BeginTextAt(POINT p, COLORREF first, COLORREF second, int sizeLevel) {
    if (m_toolList.m_pCurrent) {
        // The click that ends typing does not start a new text.
        CommitTextTool();
        return;
    }
    m_toolList.CreateTool(p, m_rcSel);
    CShotTool_AddText* text = m_toolList.CurrentText();
    if (!text) return;
    text->m_crFirst = first;
    text->m_crSecond = second;
    text->m_nFontHeight = TextToolFontHeight(sizeLevel, UiFont4.GetHeight());
    text->m_strFace = L"微软雅黑";
    MakeTextEditBrush();
    m_textEntry.SetTextColour(first);
    m_toolList.CreateTextEdit(&m_textEntry);
    TextEditChanged();
}

void CRoScreenshotDlg::MakeTextEditBrush() {
    m_textEntry.MakeTextEditBrush(m_imgScreen);
}

void CRoScreenshotDlg::RefreshTextEdit() {
    TextEditChanged();
}

void CRoScreenshotDlg::CommitTextTool() {
    m_toolList.CommitText();
    TextEditChanged();
}

void CRoScreenshotDlg::TextEditChanged() {
    m_bTextEditDirty = true;
}

void CRoScreenshotDlg::CollectTextEditDamage(std::vector<RECT>& dirty) {
    const RECT box = m_textEntry.GetRect();
    const bool composed = m_textEntry.TakeCompositionChange();
    if (!m_bTextEditDirty && !composed && !m_textEntry.CaretBlinked() && box == m_rcTextEditShown)
        return;
    m_bTextEditDirty = false;
    if (!IsRectEmpty(m_rcTextEditShown)) dirty.push_back(m_rcTextEditShown);
    if (!IsRectEmpty(box)) dirty.push_back(box);
    m_rcTextEditShown = box;
}
