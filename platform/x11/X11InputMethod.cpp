// platform/InputMethod.h on XIM: pre-edit callbacks (on-the-spot composition) when the
// input method offers them, the composition kept per window and handed to the window's
// handler on every change (Xlib declares the callbacks with an XIM first argument, which
// is the context in fact; it is not used), and the caret's place given as the spot location (ibus
// and fcitx place their candidate window there).
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11InputMethod.h"

#include <X11/Xlib.h>

#include <map>

#include "platform/InputMethod.h"
#include "platform/WideUtf8.h"
#include "platform/Wnd.h"
#include "platform/x11/X11Connection.h"

namespace platform::x11 {
namespace {

// One entry per X window with an input context: CreateInputContext adds it and DestroyInputContext
// erases it. The pre-edit callbacks edit text and caret in place, keeping caret between 0 and
// text.size(), and pass both on through Notify. The handler starts empty and is set later by
// SetCompositionHandler.
struct Composition {
    XIC ic = nullptr;
    XIMStyle style = 0;
    std::wstring text;
    std::size_t caret = 0;
    CompositionHandler handler;
};

std::map<Window, Composition>& Compositions() {
    static std::map<Window, Composition> s_compositions;
    return s_compositions;
}

// The client data is the window's id cast to a pointer, not the address of an entry, so a callback
// that comes after the entry was erased gets null here instead of a dangling pointer.
Composition* CompositionOf(XPointer clientData) {
    auto& all = Compositions();
    auto it = all.find(Window(reinterpret_cast<std::uintptr_t>(clientData)));
    return it == all.end() ? nullptr : &it->second;
}

// Copies before calling: the handler may destroy the window and with it the entry.
void Notify(const Composition& composition) {
    CompositionHandler handler = composition.handler;
    const std::wstring text = composition.text;
    const std::size_t caret = composition.caret;
    // The entry may be gone once this returns, so callers make Notify their last use of it.
    if (handler) handler(text, caret);
}

// A null text means a deletion and gives an empty string. A length without characters means only
// the highlighting changed; spaces stand in to keep the character count.
std::wstring TextOf(const XIMText* text) {
    if (!text || text->length == 0) return {};
    if (text->encoding_is_wchar) {
        if (!text->string.wide_char) return std::wstring(text->length, L' ');
        return std::wstring(text->string.wide_char, text->length);
    }
    // The locale's multi-byte text; the connection runs in a UTF-8 locale.
    if (!text->string.multi_byte) return std::wstring(text->length, L' ');
    // Reads up to the terminating null, because length counts characters, not bytes.
    return Utf8ToWide(text->string.multi_byte);
}

// Reports nothing to the handler; the first draw does.
int OnPreeditStart(XIC, XPointer clientData, XPointer) {  // an XICProc
    if (Composition* c = CompositionOf(clientData)) {
        c->text.clear();
        c->caret = 0;
    }
    return -1;  // no length limit
}

void OnPreeditDone(XIM, XPointer clientData, XPointer) {
    if (Composition* c = CompositionOf(clientData)) {
        c->text.clear();
        c->caret = 0;
        Notify(*c);
    }
}

void OnPreeditDraw(XIM, XPointer clientData, XPointer callData) {
    Composition* c = CompositionOf(clientData);
    auto* draw = reinterpret_cast<XIMPreeditDrawCallbackStruct*>(callData);
    if (!c || !draw) return;
    const std::size_t size = c->text.size();
    // Negative values become 0 before the cast, which would otherwise make them huge. With 5
    // characters held, a change at 3 of length 10 becomes first 3, length 2; first never exceeds
    // size, so the subtraction cannot wrap and replace cannot throw.
    const std::size_t first =
        std::min<std::size_t>(std::size_t(std::max(draw->chg_first, 0)), size);
    const std::size_t length =
        std::min<std::size_t>(std::size_t(std::max(draw->chg_length, 0)), size - first);
    std::wstring replacement = TextOf(draw->text);
    // A feedback-only change keeps the characters that are there.
    if (draw->text && !draw->text->string.multi_byte && draw->text->length == length)
        replacement = c->text.substr(first, length);
    // Covers all edits: "abcd" with first 1, length 2 and "X" becomes "aXd"; length 0 inserts, and
    // an empty replacement deletes.
    c->text.replace(first, length, replacement);
    // Clamped after the edit, since the limit is the new text's length.
    c->caret = std::min<std::size_t>(std::size_t(std::max(draw->caret, 0)), c->text.size());
    Notify(*c);
}

void OnPreeditCaret(XIM, XPointer clientData, XPointer callData) {
    Composition* c = CompositionOf(clientData);
    auto* caret = reinterpret_cast<XIMPreeditCaretCallbackStruct*>(callData);
    if (!c || !caret) return;
    switch (caret->direction) {
        case XIMForwardChar:
            c->caret = std::min(c->caret + 1, c->text.size());
            break;
        case XIMBackwardChar:
            c->caret = c->caret > 0 ? c->caret - 1 : 0;
            break;
        case XIMLineStart:
            c->caret = 0;
            break;
        case XIMLineEnd:
            c->caret = c->text.size();
            break;
        case XIMAbsolutePosition:
            c->caret =
                std::min<std::size_t>(std::size_t(std::max(caret->position, 0)), c->text.size());
            break;
        default:
            break;
    }
    // The input method reads the resulting position back from this struct, so it is filled in
    // before the handler runs.
    caret->position = int(c->caret);
    Notify(*c);
}

XIMStyle ChooseStyle(XIM im) {
    XIMStyles* styles = nullptr;
    // XGetIMValues returns null on success, otherwise the name of the argument that failed. A
    // result of 0 means no usable style.
    if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) || !styles) return 0;
    XIMStyle chosen = 0;
    const XIMStyle preferred[] = {XIMPreeditCallbacks | XIMStatusNothing,
                                  XIMPreeditNothing | XIMStatusNothing,
                                  XIMPreeditNone | XIMStatusNone};
    // Our order decides, not the input method's: if it lists XIMPreeditNothing before
    // XIMPreeditCallbacks, the callbacks still win.
    for (XIMStyle want : preferred) {
        for (unsigned short i = 0; i < styles->count_styles && !chosen; ++i)
            if (styles->supported_styles[i] == want) chosen = want;
        if (chosen) break;
    }
    XFree(styles);
    return chosen;
}

// Finds an entry only while its X id is registered to this window through MapXid. The pointer
// holds until that entry is erased, as std::map does not move its elements.
Composition* CompositionOfWindow(const CWnd& window) {
    for (auto& [xid, composition] : Compositions())
        if (WindowFromXid(xid) == &window) return &composition;
    return nullptr;
}

}  // namespace

// On null, OnKeyPress falls back to XLookupString.
XIC CreateInputContext(Window xid) {
    XIM im = InputMethod();
    if (!im) return nullptr;
    const XIMStyle style = ChooseStyle(im);
    if (!style) return nullptr;
    XIC ic = nullptr;
    auto clientData = reinterpret_cast<XPointer>(std::uintptr_t(xid));
    if (style & XIMPreeditCallbacks) {
        // The nested list holds the addresses of these four structs, not copies, so they must stay
        // in scope until XCreateIC returns.
        XICCallback start{clientData, &OnPreeditStart};
        XIMCallback done{clientData, &OnPreeditDone};
        XIMCallback draw{clientData, &OnPreeditDraw};
        XIMCallback caret{clientData, &OnPreeditCaret};
        XVaNestedList preedit = XVaCreateNestedList(
            0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done, XNPreeditDrawCallback,
            &draw, XNPreeditCaretCallback, &caret, nullptr);
        ic = XCreateIC(im, XNInputStyle, style, XNClientWindow, xid, XNFocusWindow, xid,
                       XNPreeditAttributes, preedit, nullptr);
        XFree(preedit);
    } else {
        ic = XCreateIC(im, XNInputStyle, style, XNClientWindow, xid, XNFocusWindow, xid, nullptr);
    }
    // Replaces any entry left under the same id, and its handler with it.
    if (ic) Compositions()[xid] = Composition{ic, style, {}, 0, {}};
    return ic;
}

void DestroyInputContext(XIC ic) {
    if (!ic) return;
    // Erased first, so that a callback run by XDestroyIC finds no entry and calls no handler.
    std::erase_if(Compositions(), [ic](const auto& entry) { return entry.second.ic == ic; });
    XDestroyIC(ic);
}

}  // namespace platform::x11

namespace platform {
using namespace platform::x11;

// Takes effect only after CreateInputContext has made the window's entry; without one the handler
// is dropped.
void X11Backend::SetCompositionHandler(const CWnd& window, CompositionHandler handler) {
    if (Composition* c = CompositionOfWindow(window)) c->handler = std::move(handler);
}

// XIM knows a spot only: the caret's bottom-left corner.
void X11Backend::SetCompositionCaret(const CWnd& window, const RECT& caret) {
    Composition* c = CompositionOfWindow(window);
    // Of the styles ChooseStyle can return, only the one with callbacks passes.
    if (!c || !(c->style & (XIMPreeditCallbacks | XIMPreeditPosition))) return;
    // A caret rectangle with left 10, top 20 and bottom 36 gives the spot (10, 36).
    XPoint point{short(caret.left), short(caret.bottom)};
    XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &point, nullptr);
    XSetICValues(c->ic, XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
}

}  // namespace platform
