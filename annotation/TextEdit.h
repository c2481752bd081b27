// The in-place edit control a text annotation is typed into, as the annotation list sees
// it. The control itself belongs to the window that hosts it (the overlay makes one from
// CTextEditControl, ui/TextEditControl.h); the text tool only opens it, reads its text
// and closes it.
#pragma once

#include <memory>
#include <string>

#include "platform/CFont.h"
#include "platform/WinTypes.h"

// The edit's control id; the host answers its colour request by this id.
constexpr UINT TEXT_EDIT_ID = 1024;
// WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
// ES_NOHIDESEL | ES_WANTRETURN: several lines, Enter starts a new one, lines wrap at the
// right edge (no horizontal scrolling) and the text scrolls vertically.
constexpr UINT TEXT_EDIT_STYLE = 0x50811144;

class CEdit {
public:
    CEdit() = default;
    CEdit(const CEdit&) = delete;
    CEdit& operator=(const CEdit&) = delete;
    // Takes the control off its host.
    virtual ~CEdit() = default;
    // The text typed so far, lines separated by "\n".
    virtual std::wstring GetWindowText() const = 0;
};

// A window that can hold the edit control as a child.
class CEditParent {
public:
    // Makes the control at rect (the parent's client coordinates) with the id and style,
    // gives it font and moves the keyboard focus to it. Null when it could not be made.
    virtual std::unique_ptr<CEdit> CreateEditControl(const RECT& rect, UINT id, UINT style,
                                                     const CFont& font) = 0;

protected:
    ~CEditParent() = default;
};
