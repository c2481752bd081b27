/*
 * Holds the text, caret, selection and scroll position of an edit box and answers keys, pointer
 * and input-method calls. Edits change m_strText, rebuild the layout through Relayout and end in
 * Touched, which restarts the blink and scrolls to the caret. Caret and anchor are indices into
 * m_strText, while m_layout describes m_strDisplay, the text with the composition inserted at the
 * caret; DisplayPos converts from the first to the second. The methods index m_layout.lines
 * without checking, so a layout must have at least one line.
 */
#include "ui/MultiLineEdit.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/WideUtf8.h"

namespace {

// CR LF and lone CRs become line feeds; control characters other than line feeds and
// tabs are dropped.
std::wstring NormaliseTyped(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r') {
            out += L'\n';
            // The line feed of a CR LF pair is skipped, so "a\r\nb" gives one line break while
            // "a\r\rb" gives two.
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        } else if (c == L'\n' || c == L'\t' || (c >= 0x20 && c != 0x7F)) {
            out += c;
        }
    }
    return out;
}

bool IsSpace(wchar_t c) {
    // 0x3000 is the ideographic space used in Chinese and Japanese text.
    return c == L' ' || c == L'\t' || c == L'\n' || c == 0x3000;
}

}  // namespace

CMultiLineEdit::CMultiLineEdit()
    : m_getClipboard([]() -> std::optional<std::wstring> {
          auto utf8 = platform::GetClipboardText();
          if (!utf8) return std::nullopt;
          return platform::Utf8ToWide(*utf8);
      }),
      m_setClipboard(
          [](const std::wstring& text) { platform::SetClipboardText(platform::WideToUtf8(text)); }),
      m_clock([] { return std::uint64_t(platform::GetTickCount64()); }) {
    // Laying out at once gives m_layout its lines before other methods index them.
    Relayout();
}

void CMultiLineEdit::SetFont(const platform::LogFont& font) {
    m_font = font;
    Relayout();
}

void CMultiLineEdit::SetSize(int width, int height) {
    m_nWidth = std::max(width, 1);
    m_nHeight = std::max(height, 1);
    Relayout();
}

void CMultiLineEdit::SetText(const std::wstring& text) {
    // The text is cut after normalising, so dropped characters do not count towards the limit.
    m_strText = NormaliseTyped(text).substr(0, kTextLimit);
    m_nCaret = m_nAnchor = m_strText.size();
    m_strComposition.clear();
    Relayout();
    Touched();
}

// ---- layout and geometry ----

void CMultiLineEdit::Relayout() {
    m_strDisplay = m_strText;
    if (!m_strComposition.empty()) m_strDisplay.insert(m_nCaret, m_strComposition);
    m_layout = platform::LayoutEditText(m_strDisplay, m_font, m_nWidth);
    EnsureCaretVisible();
}

std::size_t CMultiLineEdit::DisplayPos(std::size_t pos) const {
    // With text "abcd", the caret at 2 and composition "xy", the display is "abxycd": position 3
    // becomes 5, while the caret's own position 2 stays in front of the composition.
    return pos > m_nCaret ? pos + m_strComposition.size() : pos;
}

std::size_t CMultiLineEdit::LineOf(std::size_t displayPos) const {
    const auto& lines = m_layout.lines;
    std::size_t line = 0;
    while (line + 1 < lines.size() && lines[line + 1].start <= displayPos) ++line;
    return line;
}

std::size_t CMultiLineEdit::CaretLine() const {
    const std::size_t pos = DisplayPos(m_nCaret) + m_nCompCaret;
    std::size_t line = LineOf(pos);
    if (m_bAtLineEnd && m_strComposition.empty() && line > 0 && m_layout.lines[line - 1].wrapped &&
        m_layout.lines[line].start == pos)
        --line;
    return line;
}

int CMultiLineEdit::XOnLine(std::size_t line, std::size_t pos) const {
    const platform::EditTextLine& l = m_layout.lines[line];
    // This position is also the start of the next line, so the x comes from the line's width
    // instead of caretX.
    if (pos >= l.end && l.wrapped) return l.width;
    return m_layout.caretX[std::min(pos, m_layout.caretX.size() - 1)];
}

int CMultiLineEdit::ScrollY() const {
    return m_layout.lines[m_nFirstLine].top - m_layout.lines[0].top;
}

RECT CMultiLineEdit::CaretRect() const {
    const std::size_t line = CaretLine();
    const std::size_t pos =
        m_strComposition.empty() ? m_nCaret : DisplayPos(m_nCaret) + m_nCompCaret;
    const platform::EditTextLine& l = m_layout.lines[line];
    const int x = XOnLine(line, pos);
    // ScrollLines does not move the caret, so this rectangle can lie above or below the visible
    // area.
    return RECT{x, l.top - ScrollY(), x + 1, l.bottom - ScrollY()};
}

// Counts the lines that fit whole: a height of 50 with lines of 20 gives 2. The result is at least
// 1, even in a box lower than one line.
int CMultiLineEdit::VisibleLineCount() const {
    const auto& lines = m_layout.lines;
    int count = 0;
    for (std::size_t k = m_nFirstLine; k < lines.size(); ++k, ++count)
        if (lines[k].bottom - lines[m_nFirstLine].top > m_nHeight) break;
    return std::max(count, 1);
}

void CMultiLineEdit::EnsureCaretVisible() {
    const auto& lines = m_layout.lines;
    // The new layout may have fewer lines than the old one, so the index is brought back into
    // range before it is used.
    if (m_nFirstLine >= lines.size()) m_nFirstLine = lines.size() - 1;
    // Free room below the last line is given back to lines scrolled out at the top.
    while (m_nFirstLine > 0 && lines.back().bottom - lines[m_nFirstLine - 1].top <= m_nHeight)
        --m_nFirstLine;
    const std::size_t line = CaretLine();
    if (line < m_nFirstLine) m_nFirstLine = line;
    // Stops at the caret's line at the latest, so a line taller than the box is shown from its
    // top.
    while (m_nFirstLine < line && lines[line].bottom - lines[m_nFirstLine].top > m_nHeight)
        ++m_nFirstLine;
}

void CMultiLineEdit::ScrollLines(int count) {
    const auto last = std::ptrdiff_t(m_layout.lines.size()) - 1;
    const auto first = std::clamp(std::ptrdiff_t(m_nFirstLine) + count, std::ptrdiff_t(0), last);
    m_nFirstLine = std::size_t(first);
}

// ---- caret steps ----

std::size_t CMultiLineEdit::NextStop(std::size_t pos) const {
    const std::size_t n = m_strText.size();
    // Passes over positions where the layout allows no caret: with stops at 0, 2 and 3, position 0
    // leads to 2. At the end of the text the position stays as it is.
    while (pos < n) {
        ++pos;
        if (m_layout.caretStop[DisplayPos(pos)]) break;
    }
    return pos;
}

std::size_t CMultiLineEdit::PrevStop(std::size_t pos) const {
    while (pos > 0) {
        --pos;
        if (m_layout.caretStop[DisplayPos(pos)]) break;
    }
    return pos;
}

std::size_t CMultiLineEdit::NextWord(std::size_t pos) const {
    const std::size_t n = m_strText.size();
    // To the start of the next word, across the spaces after this one; a line feed is a
    // stop of its own.
    if (pos < n && m_strText[pos] == L'\n') return pos + 1;
    while (pos < n) {
        pos = NextStop(pos);
        if (pos == n || m_strText[pos] == L'\n') break;
        // The layout's word starts also separate words that follow one another without a space. In
        // "one two", position 0 passes the space at 3 and stops at 4.
        if (m_layout.wordStart[DisplayPos(pos)] && !IsSpace(m_strText[pos])) break;
        if (!IsSpace(m_strText[pos]) && IsSpace(m_strText[pos - 1])) break;
    }
    return pos;
}

std::size_t CMultiLineEdit::PrevWord(std::size_t pos) const {
    if (pos > 0 && m_strText[pos - 1] == L'\n') return pos - 1;
    while (pos > 0) {
        pos = PrevStop(pos);
        if (pos == 0 || m_strText[pos - 1] == L'\n') break;
        // Spaces before the starting point are crossed first: in "one two", position 4 passes the
        // space at 3 and ends at 0.
        if (IsSpace(m_strText[pos])) continue;
        if (m_layout.wordStart[DisplayPos(pos)] || IsSpace(m_strText[pos - 1])) break;
    }
    return pos;
}

// Finds the caret stop nearest to x on the line. A tie keeps the earlier one: stops at x 0, 10 and
// 20 with x = 15 give the stop at 10.
std::size_t CMultiLineEdit::PosOnLine(std::size_t line, int x, bool& atLineEnd) const {
    // Only called without a composition: display and text positions are the same.
    const platform::EditTextLine& l = m_layout.lines[line];
    std::size_t best = l.start;
    int bestDistance = std::abs(XOnLine(line, l.start) - x);
    atLineEnd = false;
    for (std::size_t pos = l.start + 1; pos <= l.end; ++pos) {
        if (!m_layout.caretStop[pos]) continue;
        const int distance = std::abs(XOnLine(line, pos) - x);
        if (distance < bestDistance) {
            best = pos;
            bestDistance = distance;
        }
    }
    atLineEnd = l.wrapped && best == l.end;
    return best;
}

// A point above the text falls on the first line, and one below it on the last.
std::size_t CMultiLineEdit::PosAtPoint(POINT pt, bool& atLineEnd) const {
    const int y = pt.y + ScrollY();
    std::size_t line = 0;
    while (line + 1 < m_layout.lines.size() && m_layout.lines[line].bottom <= y) ++line;
    return PosOnLine(line, pt.x, atLineEnd);
}

void CMultiLineEdit::Touched(bool keepGoal) {
    // -1 means that no goal column is set; vertical moves pass keepGoal to hold on to theirs.
    if (!keepGoal) m_nGoalX = -1;
    m_nBlinkStart = m_clock ? m_clock() : 0;
    EnsureCaretVisible();
}

// Without extend the anchor follows and the selection collapses. Callers must call Touched
// afterwards to restart the blink and scroll.
void CMultiLineEdit::MoveTo(std::size_t pos, bool extend, bool atLineEnd) {
    m_nCaret = std::min(pos, m_strText.size());
    if (!extend) m_nAnchor = m_nCaret;
    m_bAtLineEnd = atLineEnd;
}

void CMultiLineEdit::SetSel(std::size_t anchor, std::size_t caret) {
    const std::size_t n = m_strText.size();
    auto onBound = [this, n](std::size_t pos) {
        // A position past the end or between two caret stops moves back to the nearest stop before
        // it.
        pos = std::min(pos, n);
        while (pos > 0 && !m_layout.caretStop[DisplayPos(pos)]) --pos;
        return pos;
    };
    m_nAnchor = onBound(anchor);
    m_nCaret = onBound(caret);
    m_bAtLineEnd = false;
    Touched();
}

// ---- editing ----

void CMultiLineEdit::DeleteRange(std::size_t from, std::size_t to) {
    // Backspace at the start of the text and Delete at its end arrive here with an empty range.
    if (from >= to) return;
    m_strText.erase(from, to - from);
    m_nCaret = m_nAnchor = from;
    m_bAtLineEnd = false;
    Relayout();
    Touched();
}

void CMultiLineEdit::ReplaceSelection(const std::wstring& text) {
    const std::size_t from = SelStart(), to = SelEnd();
    // The selected text counts as free room: with a limit of 100, 98 characters and 5 of them
    // selected, 7 fit. The unsigned subtraction relies on the text staying within kTextLimit,
    // which SetText and this method see to.
    const std::size_t room = kTextLimit - (m_strText.size() - (to - from));
    const std::wstring inserted = text.substr(0, room);
    m_strText.replace(from, to - from, inserted);
    m_nCaret = m_nAnchor = from + inserted.size();
    m_bAtLineEnd = false;
    Relayout();
    Touched();
}

void CMultiLineEdit::TypeText(const std::wstring& text) {
    m_strComposition.clear();
    m_nCompCaret = 0;
    const std::wstring typed = NormaliseTyped(text);
    // Nothing to insert leaves the text and selection alone, but the dropped composition must
    // still leave the display.
    if (typed.empty()) {
        Relayout();
        return;
    }
    ReplaceSelection(typed);
}

void CMultiLineEdit::SetComposition(const std::wstring& text, std::size_t compCaret) {
    // The composition goes into the display text but not into m_strText; TypeText later puts the
    // final text in its place.
    m_strComposition = NormaliseTyped(text);
    std::erase(m_strComposition, L'\n');
    m_nCompCaret = std::min(compCaret, m_strComposition.size());
    Relayout();
    Touched();
}

void CMultiLineEdit::SelectAll() {
    m_nAnchor = 0;
    m_nCaret = m_strText.size();
    m_bAtLineEnd = false;
    Touched();
}

void CMultiLineEdit::Copy() const {
    if (SelStart() < SelEnd() && m_setClipboard)
        m_setClipboard(m_strText.substr(SelStart(), SelEnd() - SelStart()));
}

void CMultiLineEdit::Cut() {
    if (SelStart() == SelEnd()) return;
    Copy();
    DeleteRange(SelStart(), SelEnd());
}

void CMultiLineEdit::Paste() {
    if (!m_getClipboard) return;
    // TypeText normalises the pasted text, replaces the selection and keeps to the length limit.
    if (std::optional<std::wstring> text = m_getClipboard()) TypeText(*text);
}

// Returns true when the key was used here and false when the caller may pass it on.
bool CMultiLineEdit::KeyDown(UINT key, bool shift, bool control) {
    if (!m_strComposition.empty()) return false;  // the input method has the keys
    const std::size_t n = m_strText.size();
    const bool selection = SelStart() != SelEnd();
    switch (key) {
        case VK_LEFT:
            // A plain arrow key with a selection collapses it to that side instead of stepping
            // from the caret.
            if (selection && !shift && !control)
                MoveTo(SelStart(), false);
            else
                MoveTo(control ? PrevWord(m_nCaret) : PrevStop(m_nCaret), shift);
            Touched();
            return true;
        case VK_RIGHT:
            if (selection && !shift && !control)
                MoveTo(SelEnd(), false);
            else
                MoveTo(control ? NextWord(m_nCaret) : NextStop(m_nCaret), shift);
            Touched();
            return true;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: {
            const std::size_t line = CaretLine();
            if (control && (key == VK_UP || key == VK_DOWN)) {
                // Returns without Touched, which would scroll straight back to the caret.
                ScrollLines(key == VK_UP ? -1 : 1);
                return true;
            }
            // The column is remembered over a run of vertical moves, so passing through a short
            // line does not lose it.
            if (m_nGoalX < 0) m_nGoalX = XOnLine(line, m_nCaret);
            const auto last = std::ptrdiff_t(m_layout.lines.size()) - 1;
            // A page step leaves one line of overlap: with 5 lines visible it moves 4.
            const std::ptrdiff_t step =
                (key == VK_UP || key == VK_DOWN) ? 1 : std::max(VisibleLineCount() - 1, 1);
            const std::ptrdiff_t target =
                std::ptrdiff_t(line) + ((key == VK_UP || key == VK_PRIOR) ? -step : step);
            if (target < 0) {
                MoveTo(0, shift);
            } else if (target > last) {
                MoveTo(n, shift);
            } else {
                bool atLineEnd = false;
                const std::size_t pos = PosOnLine(std::size_t(target), m_nGoalX, atLineEnd);
                MoveTo(pos, shift, atLineEnd);
            }
            Touched(true);
            return true;
        }
        case VK_HOME:
            MoveTo(control ? 0 : m_layout.lines[CaretLine()].start, shift);
            Touched();
            return true;
        case VK_END: {
            if (control) {
                MoveTo(n, shift);
            } else {
                const platform::EditTextLine& l = m_layout.lines[CaretLine()];
                // Passing l.wrapped keeps the caret at the end of this line; otherwise it would
                // show at the start of the next.
                MoveTo(l.end, shift, l.wrapped);
            }
            Touched();
            return true;
        }
        case VK_BACK:
            if (selection)
                DeleteRange(SelStart(), SelEnd());
            else
                DeleteRange(control ? PrevWord(m_nCaret) : PrevStop(m_nCaret), m_nCaret);
            // DeleteRange does nothing on an empty range, so the blink is restarted here for that
            // case too.
            Touched();
            return true;
        case VK_DELETE:
            if (shift && !control) {
                Cut();
            } else if (selection) {
                DeleteRange(SelStart(), SelEnd());
            } else {
                DeleteRange(m_nCaret, control ? NextWord(m_nCaret) : NextStop(m_nCaret));
            }
            Touched();
            return true;
        case VK_INSERT:
            if (control && !shift) Copy();
            if (shift && !control) Paste();
            return true;
        case VK_RETURN:
            TypeText(L"\n");
            return true;
        default:
            break;
    }
    if (!control || shift) return false;
    switch (key) {
        case 'A':
            SelectAll();
            return true;
        case 'C':
            Copy();
            return true;
        case 'X':
            Cut();
            return true;
        case 'V':
            Paste();
            return true;
        default:
            return false;
    }
}

// ---- pointer ----

void CMultiLineEdit::ButtonDown(POINT pt, bool shift) {
    if (!m_strComposition.empty()) return;
    bool atLineEnd = false;
    const std::size_t pos = PosAtPoint(pt, atLineEnd);
    MoveTo(pos, shift, atLineEnd);
    // Taken after MoveTo, so a drag that begins with Shift held extends from the old anchor.
    m_nDragOrigin = m_nAnchor;
    m_bDragging = true;
    Touched();
}

void CMultiLineEdit::ButtonDoubleClick(POINT pt) {
    if (!m_strComposition.empty()) return;
    bool atLineEnd = false;
    const std::size_t pos = PosAtPoint(pt, atLineEnd);
    // Clicking at position 1 of "one two" gives to = 4 and from = 0; trimming the space makes to
    // 3, which selects "one".
    std::size_t from = pos, to = pos;
    if (pos < m_strText.size() && m_strText[pos] != L'\n') to = NextWord(pos);
    if (!(from < m_strText.size() && m_layout.wordStart[from])) from = PrevWord(pos);
    // A word without the spaces after it.
    while (to > from && IsSpace(m_strText[to - 1])) --to;
    SetSel(from, to);
    // Ends the drag so that pointer movement before the release does not change the selected word.
    m_bDragging = false;
}

void CMultiLineEdit::ButtonDrag(POINT pt) {
    if (!m_bDragging) return;
    // Beyond the top or bottom the text scrolls one line per move.
    if (pt.y < 0) ScrollLines(-1);
    if (pt.y >= m_nHeight) ScrollLines(1);
    bool atLineEnd = false;
    const std::size_t pos = PosAtPoint(pt, atLineEnd);
    m_nAnchor = m_nDragOrigin;
    m_nCaret = pos;
    m_bAtLineEnd = atLineEnd;
    Touched();
}

// ---- blinking ----

bool CMultiLineEdit::IsCaretOn() const {
    if (m_nBlinkMs == 0 || !m_clock) return true;
    // With m_nBlinkMs = 500 the caret is on from 0 to 499 ms after the last touch, off from 500 to
    // 999, then on again.
    return ((m_clock() - m_nBlinkStart) / m_nBlinkMs) % 2 == 0;
}

unsigned CMultiLineEdit::MsToCaretToggle() const {
    if (m_nBlinkMs == 0 || !m_clock) return 0;
    // At 700 ms with a period of 500 this gives 300; the 0 returned above means that no toggle is
    // due.
    return unsigned(m_nBlinkMs - (m_clock() - m_nBlinkStart) % m_nBlinkMs);
}
