// CMultiLineEdit: what a multi-line edit control knows and does, without a window: the
// text, the caret and the selection, lines wrapped at the control's width (with the line
// breaking of DrawTextW's DT_WORDBREAK | DT_EDITCONTROL, so the text drawn afterwards
// breaks where the user saw it), vertical scrolling by whole lines, the keys and pointer
// actions of an edit control, the clipboard, an input method's composition shown at the
// caret, and the caret's blinking. ui/TextEditControl draws it and puts it on a window.
//
// Positions are indices into the text (the gap before character i; text.size() is the
// end); the caret only stands between whole graphemes, so a CJK character, an emoji or a
// letter with combining accents is one step. Lines are separated by "\n". Pixels are
// relative to the text area's top-left corner, after scrolling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/TextEditLayout.h"
#include "platform/TextRaster.h"

class CMultiLineEdit {
public:
    // The most text the control holds, as an edit control's default limit.
    static constexpr std::size_t kTextLimit = 30000;

    // The clipboard starts as the desktop's (platform/Clipboard.h).
    CMultiLineEdit();

    void SetFont(const platform::LogFont& font);
    // The text area: lines wrap at width pixels, height pixels of lines show at once.
    void SetSize(int width, int height);
    // Replaces the text; the caret goes to its end.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_strText; }

    // Editing keys: arrows, Home, End, Page Up/Down (with Shift to select, with Control
    // by word or to the text's ends), Backspace, Delete, Enter, and Control with A, C, X, V
    // (and Insert, Shift+Insert, Shift+Delete). Returns whether the key was used.
    bool KeyDown(UINT virtualKey, bool shift, bool control);
    // Typed or composed text replaces the selection. CR LF and CR become line feeds; other
    // control characters but tabs are dropped; text past the limit is cut off.
    void TypeText(const std::wstring& text);
    void SelectAll();
    void Copy() const;
    void Cut();
    void Paste();
    // Selects [anchor, caret) (either order); positions are moved onto grapheme bounds.
    void SetSel(std::size_t anchor, std::size_t caret);

    // Pointer in text-area pixels: a press places the caret (with shift: extends the
    // selection), dragging selects, a double press selects a word.
    void ButtonDown(POINT pt, bool shift);
    void ButtonDoubleClick(POINT pt);
    void ButtonDrag(POINT pt);
    void ButtonUp() { m_bDragging = false; }
    // Scrolls by lines (positive: towards the end); the caret stays where it is.
    void ScrollLines(int lines);

    // An input method's text being composed, shown at the caret (underlined by the
    // drawing) with its own caret at compCaret; empty ends the composition.
    void SetComposition(const std::wstring& text, std::size_t compCaret);
    const std::wstring& GetComposition() const { return m_strComposition; }

    std::size_t GetCaret() const { return m_nCaret; }
    std::size_t GetAnchor() const { return m_nAnchor; }
    std::size_t SelStart() const { return std::min(m_nCaret, m_nAnchor); }
    std::size_t SelEnd() const { return std::max(m_nCaret, m_nAnchor); }

    // For drawing: the text with the composition in it and its layout.
    const std::wstring& DisplayText() const { return m_strDisplay; }
    const platform::EditTextLayout& Layout() const { return m_layout; }
    const platform::LogFont& Font() const { return m_font; }
    // Display position of a text position (past the composition when after the caret).
    std::size_t DisplayPos(std::size_t pos) const;
    // Pixels the text is scrolled up by, and the first line shown.
    int ScrollY() const;
    std::size_t FirstLine() const { return m_nFirstLine; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The caret (or the composition's caret) in text-area pixels: x, and the line's top
    // and bottom.
    RECT CaretRect() const;
    // x of display position pos on display line line (the line's end for a wrapped line's
    // last position).
    int XOnLine(std::size_t line, std::size_t pos) const;
    std::size_t LineOf(std::size_t displayPos) const;

    // Blinking: the caret shows for halfPeriodMs, hides as long, and so on; 0 keeps it on.
    // Every edit or caret move shows it again from nowMs.
    void SetBlinkTime(unsigned halfPeriodMs) { m_nBlinkMs = halfPeriodMs; }
    void SetClock(std::function<std::uint64_t()> nowMs) { m_clock = std::move(nowMs); }
    bool IsCaretOn() const;
    // Milliseconds until the caret next appears or disappears (0 when it never does).
    unsigned MsToCaretToggle() const;

    std::function<std::optional<std::wstring>()> m_getClipboard;
    std::function<void(const std::wstring&)> m_setClipboard;

private:
    void Relayout();
    void EnsureCaretVisible();
    // The caret moved or the text changed: the caret shows, the goal column is forgotten
    // unless kept.
    void Touched(bool keepGoal = false);
    void MoveTo(std::size_t pos, bool extend, bool atLineEnd = false);
    void ReplaceSelection(const std::wstring& text);
    void DeleteRange(std::size_t from, std::size_t to);
    std::size_t NextStop(std::size_t pos) const;
    std::size_t PrevStop(std::size_t pos) const;
    std::size_t NextWord(std::size_t pos) const;
    std::size_t PrevWord(std::size_t pos) const;
    std::size_t CaretLine() const;
    // The position on line nearest to x, and whether it is the wrapped line's end.
    std::size_t PosOnLine(std::size_t line, int x, bool& atLineEnd) const;
    std::size_t PosAtPoint(POINT pt, bool& atLineEnd) const;
    int VisibleLineCount() const;

    std::wstring m_strText;
    std::size_t m_nCaret = 0;
    std::size_t m_nAnchor = 0;
    // The caret stands after the last character of a wrapped line rather than before the
    // first one of the next (same position, other place).
    bool m_bAtLineEnd = false;
    int m_nGoalX = -1;  // column kept while moving up and down
    std::wstring m_strComposition;
    std::size_t m_nCompCaret = 0;
    std::wstring m_strDisplay;
    platform::EditTextLayout m_layout;
    platform::LogFont m_font = platform::DefaultGuiFont();
    int m_nWidth = 1;
    int m_nHeight = 1;
    std::size_t m_nFirstLine = 0;
    bool m_bDragging = false;
    std::size_t m_nDragOrigin = 0;
    unsigned m_nBlinkMs = 0;
    std::uint64_t m_nBlinkStart = 0;
    std::function<std::uint64_t()> m_clock;
};
