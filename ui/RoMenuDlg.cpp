/*
 * Draws a popup menu into a layered window and runs the command of the chosen row. Init lays out
 * the rows and makes the hidden window; Popup builds the tiles and shadow, renders, shows the
 * window and starts a timer. The input handlers change m_nHotItem or lead to Choose or Close, and
 * Refresh, on each timer tick, compares m_nHotItem with the rows' own flags and renders again if
 * one differs. Close undoes Popup and hands the foreground to the owner. While m_bBusy is set,
 * losing activation or the pointer does not close the menu.
 */
#include "ui/RoMenuDlg.h"

#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "kacommon/DpiScale.h"
#include "platform/Pointer.h"
#include "platform/Screen.h"
#include "platform/WindowStyle.h"
#include "ui/DrawImage.h"
#include "ui/LayeredFrame.h"
#include "ui/PopupPlacement.h"
#include "ui/TextAlpha.h"
#include "ui/UiFont.h"
#include "ui/UiFonts.h"

namespace {

// A COLORREF has red in its lowest byte: this is red 235, green 242, blue 249. The hot row is 20
// darker in each channel.
constexpr COLORREF kNormalRow = 0xF9F2EB;
constexpr COLORREF kHotRow = 0xE5DED7;
constexpr BYTE kRowAlpha = 240;
constexpr COLORREF kTextColour = 0x1F1F1F;

std::unique_ptr<CStraightImage> MakeTile(int edge, COLORREF colour) {
    CImage tile;
    CreateSolid(tile, edge, edge, 0, kRowAlpha);
    Colorize(tile, colour, false);
    return ToGdiplusImage(tile);
}

}  // namespace

RoMenuItem::RoMenuItem(const RoMenuItem& other) {
    *this = other;
}

RoMenuItem& RoMenuItem::operator=(const RoMenuItem& other) {
    if (this == &other) return *this;
    menu = other.menu;
    owner = other.owner;
    callback = other.callback;
    index = other.index;
    rect = other.rect;
    height = other.height;
    // A unique_ptr cannot be copied, so the copy builds a new picture from the pixels.
    icon = other.icon ? ToGdiplusImage(other.icon->GetPixels()) : nullptr;
    text = other.text;
    runBeforeClose = other.runBeforeClose;
    hot = other.hot;
    dirty = other.dirty;
    return *this;
}

RoMenuDlg::RoMenuDlg() : m_nTextIndent(ScaleByDpi(20)) {}

RoMenuDlg::~RoMenuDlg() {
    // Destroyed here, while the members and overrides still exist; by the time the base destructor
    // runs they are gone.
    DestroyWindow();
}

void RoMenuDlg::Init(platform::CWnd* owner, RoMenuCallback callback, int contentWidth,
                     int itemCount, int itemHeight) {
    m_pOwner = owner;
    // With a margin of 7, a content width of 128 and four rows of 30, the window is 142 by 134 and
    // row 1 is {7, 37, 135, 67}.
    const int s = m_nMargin = ScaleByDpi(7);
    m_nWidth = contentWidth + 2 * s;
    m_nHeight = itemCount * itemHeight + 2 * s;
    m_strFace = UiFontFace;
    m_nFontHeight = UiFont2.GetHeight();
    m_items.clear();
    for (int i = 0; i < itemCount; ++i) {
        RoMenuItem item;
        item.menu = this;
        item.owner = owner;
        item.callback = callback;
        item.index = i;
        item.rect = RECT{s, s + i * itemHeight, s + contentWidth, s + (i + 1) * itemHeight};
        item.height = itemHeight;
        m_items.push_back(std::move(item));
    }
    // A second Init replaces the rows, dropping their icons and texts, but keeps the window; Popup
    // gives it the new size.
    if (IsWindow() || m_nWidth <= 0 || m_nHeight <= 0) return;
    if (!CreateWnd(platform::WindowKind::Layered, RECT{0, 0, m_nWidth, m_nHeight}, L"")) return;
    platform::WindowStyle style;
    style.role = platform::WindowRole::PopupMenu;
    style.skipTaskbar = true;
    style.above = true;
    style.holdsPointer = true;  // a click anywhere else closes it
    platform::SetWindowStyle(*this, style);
    if (owner) platform::SetOwnerWindow(*this, owner);
    OnInitDialog();
}

bool RoMenuDlg::OnInitDialog() {
    SetWindowText(L"菜单");
    return true;
}

void RoMenuDlg::AddItem(int index, const CImage& icon, const std::wstring& text,
                        bool runBeforeClose) {
    if (index < 0 || index >= int(m_items.size())) return;
    RoMenuItem& item = m_items[std::size_t(index)];
    if (!item.icon && !icon.IsNull()) item.icon = ToGdiplusImage(icon);
    item.text = text;
    item.runBeforeClose = runBeforeClose;
}

// Only marks the row: an open menu shows the text at the next timer tick, a hidden one when Popup
// renders.
void RoMenuDlg::SetItemText(int index, const wchar_t* text) {
    if (index < 0 || index >= int(m_items.size()) || !text) return;
    RoMenuItem& item = m_items[std::size_t(index)];
    if (item.text == text) return;
    item.text = text;
    item.dirty = true;
}

void RoMenuDlg::Popup() {
    const POINT cursor = platform::GetCursorPos();
    const POINT at = PlaceMenuAtCursor(cursor, SIZE{m_nWidth, m_nHeight},
                                       platform::GetWorkAreaAt(cursor));
    MoveWindow(RECT{at.x, at.y, at.x + m_nWidth, at.y + m_nHeight});
    // Close drops the tiles together with the frame, so a null frame means all three must be made
    // before Render uses them.
    if (!m_pShadowFrame) {
        const int t = ScaleByDpi(10);
        m_pNormalTile = MakeTile(t, kNormalRow);
        m_pHotTile = MakeTile(t, kHotRow);
        m_pShadowFrame = std::make_unique<ShadowFrame>(m_nMargin, 0);
        m_pShadowFrame->SetDrawSize(m_nWidth, m_nHeight);
    }
    Render();
    ShowWindow(true);
    SetTimer(kRefreshTimer, kRefreshMs);
}

void RoMenuDlg::Render() {
    LayeredFrame frame;
    if (!BeginLayeredFrame(*this, frame, m_nWidth, m_nHeight)) return;
    const ImageAttributes tile{WrapModeTile};
    CFont font;
    CreateUiFont(font, m_nFontHeight, m_strFace);
    for (const RoMenuItem& item : m_items) {
        const RECT& r = item.rect;
        DrawImageScaled(frame.image, (item.index == m_nHotItem ? m_pHotTile : m_pNormalTile).get(),
                        r, &tile);
        if (item.icon)
            DrawImage(frame.image, item.icon.get(), r.left + ScaleByDpi(7),
                      r.top + (item.height - item.icon->GetHeight()) / 2);
        DrawTextAlpha(frame.image, item.text.c_str(), r.left + m_nTextIndent, r.top, r.right,
                      r.bottom, &font, kTextColour, m_nTextFormat);
    }
    font.DeleteObject();
    if (m_pShadowFrame) m_pShadowFrame->DrawShadowFrame(frame.image);
    UpdateLayeredFrame(frame);
}

// If the highlight goes from row 0 to row 2, both rectangles are returned, but one Render redraws
// the whole menu.
std::vector<RECT> RoMenuDlg::Refresh() {
    std::vector<RECT> changed;
    for (RoMenuItem& item : m_items) {
        const bool hot = item.index == m_nHotItem;
        if (hot != item.hot || item.dirty) changed.push_back(item.rect);
        item.hot = hot;
        item.dirty = false;
    }
    if (!changed.empty()) Render();
    return changed;
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two rows belongs to
// the lower one. The margin gives kNoItem.
int RoMenuDlg::ItemAt(POINT pt) const {
    for (const RoMenuItem& item : m_items)
        if (PtInRect(item.rect, pt)) return item.index;
    return kNoItem;
}

// Nothing is drawn here; the timer's Refresh shows the new highlight, so a burst of moves costs at
// most one redraw per tick.
void RoMenuDlg::OnMouseMove(UINT, POINT pt) {
    // The window system reports the pointer leaving by itself once it has been inside.
    m_bTracking = true;
    m_nHotItem = ItemAt(pt);
}

void RoMenuDlg::OnMouseLeave() {
    m_bTracking = false;
    m_nHotItem = kNoItem;
    // A command's dialog opening over the menu takes the pointer from it: the dialog keeps
    // the focus, and the menu stays until the command returns.
    if (m_bBusy) return;
    // Giving the owner the foreground takes activation from the menu, which closes it.
    BringOwnerToFront();
    // Returns at once if the loss of activation has already closed the menu; without an owner,
    // this call is what closes it.
    Close();
}

void RoMenuDlg::OnLButtonUp(UINT, POINT pt) {
    Choose(ItemAt(pt));
}

void RoMenuDlg::OnKeyDown(UINT virtualKey) {
    switch (virtualKey) {
        case VK_ESCAPE:
            Close();  // the owner gets the focus back
            break;
        case VK_UP:
        case VK_DOWN:
            MoveHotItem(virtualKey == VK_DOWN ? 1 : -1);
            // Shows the key's effect at once instead of at the next tick.
            Refresh();
            break;
        case VK_RETURN:
            if (m_nHotItem != kNoItem) Choose(m_nHotItem);
            break;
        default:
            break;
    }
}

void RoMenuDlg::MoveHotItem(int step) {
    const int count = int(m_items.size());
    if (count == 0) return;
    if (m_nHotItem == kNoItem)
        m_nHotItem = step > 0 ? 0 : count - 1;
    else
        m_nHotItem = (m_nHotItem + step + count) % count;
}

// Index must be kNoItem or a valid row, as it is not checked against the list. Owner and callback
// are copied first, so the row is not read again once the command or Close has run.
void RoMenuDlg::Choose(int index) {
    if (index == kNoItem) {
        if (IsWindowVisible()) Close();
        BringOwnerToFront();
        return;
    }
    const RoMenuItem& item = m_items[std::size_t(index)];
    platform::CWnd* owner = item.owner;
    RoMenuCallback callback = item.callback;
    if (item.runBeforeClose) {
        m_bBusy = true;
        // The command's dialog needs the pointer; the menu stays on screen meanwhile.
        platform::ReleasePointer(*this);
        if (callback) callback(owner, index);
        Close();
        BringOwnerToFront();
        // Cleared last, so that handing the foreground to the owner still counts as part of the
        // command.
        m_bBusy = false;
    } else {
        Close();
        BringOwnerToFront();
        if (callback) callback(owner, index);
    }
}

void RoMenuDlg::OnActivate(bool active) {
    if (!active && !m_bBusy) Close();
}

void RoMenuDlg::OnTimer(std::uintptr_t id) {
    if (id == kRefreshTimer) Refresh();
}

void RoMenuDlg::Close() {
    // Also ends the nested call that comes when BringOwnerToFront below deactivates the menu: the
    // window is hidden by then.
    if (!IsWindowVisible()) return;
    KillTimer(kRefreshTimer);
    m_nHotItem = kNoItem;
    // Must come before ReleaseOpenPictures, since clearing the highlight can cause a Render, which
    // draws with the tiles. It also leaves no row marked hot for the next Popup.
    Refresh();
    HideWindow();
    BringOwnerToFront();
    ReleaseOpenPictures();
}

void RoMenuDlg::BringOwnerToFront() {
    if (m_pOwner) m_pOwner->SetForegroundWindow();
}

void RoMenuDlg::ReleaseOpenPictures() {
    m_pHotTile.reset();
    m_pNormalTile.reset();
    m_pShadowFrame.reset();
}
