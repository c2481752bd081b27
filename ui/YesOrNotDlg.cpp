/*
 * Asks a modal yes/no question in a layered window that it draws itself. AskYesOrNo builds the
 * dialog, sets its text and calls DoModal, which creates the window, lays it out in OnInitDialog
 * and stays in m_loop until EndDialog ends it. Mouse moves only record the item under the pointer;
 * the animation timer passes that on to the buttons, turns the mark's highlight and repaints
 * everything through Render. g_pYesNoDlg points to the open question so that a newer one can
 * cancel it, and m_bAnswer stays false unless the yes button is clicked.
 */
#include "ui/YesOrNotDlg.h"

#include <cmath>

#include "annotation/DiscMask.h"
#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "kacommon/DpiScale.h"
#include "platform/Pointer.h"
#include "platform/Screen.h"
#include "platform/WindowStyle.h"
#include "ui/DrawImage.h"
#include "ui/LayeredFrame.h"
#include "ui/PngResource.h"
#include "ui/ScaleKeepParity.h"
#include "ui/ShrinkImage.h"
#include "ui/TextAlpha.h"
#include "ui/TextMeasure.h"
#include "ui/UiFonts.h"

namespace {

constexpr unsigned kMarkId = 847;
constexpr COLORREF kShadowColour = 0x9F451D;
constexpr COLORREF kPanelColour = 0xF9F2EB;
constexpr COLORREF kTextColour = 0x333333;
constexpr COLORREF kRed = 0x371DE6;
constexpr COLORREF kHighlightInner = 0x00E6FF;  // yellow
constexpr COLORREF kHighlightOuter = 0x0000FF;  // red
constexpr int kRadialSquare = 2;                // inner weight (1 - d / dmax)^2
constexpr double kPi = 3.1415927;

bool Inside(const RECT& r, POINT p) {
    return PtInRect(r, p);
}

}  // namespace

POINT PlaceQuestion(const RECT* parent, SIZE size, const RECT& work) {
    if (parent) {
        // Half of the edges' sum less the size: a parent from 100 to 900 and a width of 354 give
        // (900 - 354 + 100) / 2 = 323.
        const int x = (parent->right - size.cx + parent->left) / 2;
        const int y = (parent->bottom - size.cy + parent->top) / 2;
        // If either axis fails, the centring on the parent is given up for both.
        if (x >= 1 && y >= 1 && x + size.cx <= work.right && y + size.cy <= work.bottom)
            return POINT{x, y};
    }
    return POINT{(work.right - size.cx) / 2, (work.bottom - size.cy) / 2};
}

CYesOrNotDlg::CYesOrNotDlg(platform::CWnd* parent)
    : m_pParentWnd(parent), m_shadow(ScaleByDpi(7), kShadowColour) {
    const int s = m_shadow.cornerWidth;
    m_nShadowX = m_nShadowY = s;
    const int e = ScaleByDpi(32);
    CImage mark;
    LoadPngResource(mark, kMarkId, true);
    ShrinkImage(m_imgMark, e, e, mark, true);
    CreateDisc(m_imgDisc, e, 0.2, 0);
    // The sizes include the shadow on both sides: 340 with a shadow of 7 makes a window 354 wide.
    m_nWidth = ScaleByDpi(340) + 2 * s;
    m_nHeight = ScaleByDpi(160) + 2 * s;
    m_shadow.SetDrawSize(m_nWidth, m_nHeight);
    m_strYes = L"确定";
    m_strNo = L"取消";
    m_titleRow.Init(s);
}

CYesOrNotDlg::~CYesOrNotDlg() {
    // A newer question may already have registered itself, and its pointer must survive this one's
    // end.
    if (g_pYesNoDlg == this) g_pYesNoDlg = nullptr;
    DestroyWindow();
}

void CYesOrNotDlg::DoModal() {
    // Returning early here or after OnInitDialog leaves m_bAnswer false, so a question that could
    // not be shown counts as no.
    if (!CreateWnd(platform::WindowKind::Layered, RECT{0, 0, m_nWidth, m_nHeight}, L"")) return;
    platform::WindowStyle style;
    style.role = platform::WindowRole::Dialog;
    style.above = true;  // topmost; it keeps its taskbar entry
    platform::SetWindowStyle(*this, style);
    if (m_pParentWnd && m_pParentWnd->IsWindow()) platform::SetOwnerWindow(*this, m_pParentWnd);
    if (!OnInitDialog()) return;
    ShowWindow(true);
    m_loop.Run();
    HideWindow();
    if (g_pYesNoDlg == this) g_pYesNoDlg = nullptr;
}

bool CYesOrNotDlg::OnInitDialog() {
    // The older question is cancelled before the pointer changes hands. When its DoModal resumes,
    // it finds another dialog registered and leaves the pointer alone.
    if (g_pYesNoDlg) g_pYesNoDlg->OnCancel();
    g_pYesNoDlg = this;
    const int s = m_nShadowX;

    const int b = ScaleKeepParity(33, g_dDpiScale), i = ScaleKeepParity(21, g_dDpiScale);
    m_close.backgroundTop = m_close.backgroundBottom = kRed;
    m_close.InitBackground(m_nWidth - s - b, s, b, b);
    m_close.AddStateImages(i, 0x666666);

    m_rcMessage.left = s + ScaleByDpi(90);
    // Equal top and bottom mark the message as not yet measured; Render tests for this and then
    // sets the real height.
    m_rcMessage.top = m_rcMessage.bottom = s + ScaleByDpi(35);
    m_rcMessage.right = m_rcMessage.left + ScaleByDpi(230);

    const int top = s + ScaleByDpi(127), width = ScaleByDpi(70), height = ScaleByDpi(25);
    auto setUp = [&](TextButton& button, const std::wstring& text, int left) {
        button.text = text;
        button.fontFace = UiFontFace;
        button.fontHeight = UiFont2.GetHeight();
        button.textColourHot = kRed;
        button.textColourNormal = kTextColour;
        button.fillHotTop = button.fillHotBottom = 0xF4F4F4;
        button.borderHot = 0x8080FF;
        button.fillNormalTop = button.fillNormalBottom = kPanelColour;
        button.borderNormal = 0x999999;
        button.CreateFaces(left, top, width, height);
    };
    setUp(m_yes, m_strYes, s + ScaleByDpi(184));
    setUp(m_no, m_strNo, s + ScaleByDpi(262));

    // Drawn once before DoModal shows the window, so the first frame and the message's layout are
    // ready by then. Later frames come from the timer.
    Render();
    SetTimer(kAnimationTimer, kAnimationMs);

    const RECT work = platform::GetWorkArea();
    RECT parent{};
    // A hidden parent counts as none for the placement, which then uses the work area.
    const bool parentVisible = m_pParentWnd && m_pParentWnd->IsWindowVisible();
    if (parentVisible) parent = m_pParentWnd->GetWindowRect();
    const POINT at =
        PlaceQuestion(parentVisible ? &parent : nullptr, SIZE{m_nWidth, m_nHeight}, work);
    MoveWindow(RECT{at.x, at.y, at.x + m_nWidth, at.y + m_nHeight});
    SetWindowText(L"Lumora - Prompt");
    return true;
}

void CYesOrNotDlg::DrawMark(CImage& content) {
    // 5 degrees a step makes 72 steps a turn, about 2.9 seconds at one step every 40 ms.
    m_nAngle = (m_nAngle + 5) % 360;
    CImage disc;
    // The gradient colours a copy, so m_imgDisc stays unchanged as the source for the next frame.
    CloneImage(disc, m_imgDisc);
    double r = 15.5, q = 4.0;
    if (g_dDpiScale > 1.0) {
        r *= g_dDpiScale;
        q *= g_dDpiScale;
    }
    const double theta = m_nAngle * kPi / 180.0;
    // Starts straight above the disc's centre and turns clockwise.
    RadialGradient(disc, kHighlightInner, kHighlightOuter, r - (q - r) * std::sin(theta),
                   r + (q - r) * std::cos(theta), kRadialSquare);
    const int x = m_nShadowX + ScaleByDpi(25), y = m_nShadowY + ScaleByDpi(58);
    disc.Draw(content, x, y);
    m_imgMark.Draw(content, x, y);
}

void CYesOrNotDlg::Render() {
    const int s = m_nShadowX, W = m_nWidth, H = m_nHeight;
    // The panel is composed on its own in window coordinates, then copied into the frame
    // inside the shadow: nothing drawn on it reaches the shadow.
    CImage content;
    // The bitmap ends at the panel's right and bottom edges but keeps the window's origin, so the
    // button and text rectangles apply without an offset. If it cannot be made, this frame is
    // skipped.
    if (!content.Create(W - s, -(H - s), 32, CImage::createAlphaChannel)) return;
    for (int y = s; y < H - s; ++y) {
        BYTE* p = content.GetPixelAddress(s, y);
        for (int x = s; x < W - s; ++x, p += 4) {
            // Pixels are stored as blue, green, red, alpha; 255 makes the panel opaque.
            p[0] = GetBValue(kPanelColour);
            p[1] = GetGValue(kPanelColour);
            p[2] = GetRValue(kPanelColour);
            p[3] = 255;
        }
    }
    DrawImage(content, m_titleRow.logo.get(), m_titleRow.x, m_titleRow.y);
    // The 7680 pixels added on the right merely give the caption ample room; only its left edge
    // and vertical centring matter.
    DrawTextAlpha(content, L"提示", m_titleRow.textLeft, m_titleRow.textTop,
                  m_titleRow.textLeft + 7680, m_titleRow.textBottom, &UiFont3, kTextColour,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    DrawSkinButton(m_close, content);
    DrawMark(content);
    if (m_rcMessage.bottom == m_rcMessage.top) {
        const int height =
            CalcTextRect(m_rcMessage, m_strMessage, &UiFont3, DT_WORDBREAK | DT_NOPREFIX);
        // Centred in the 80-pixel band below the title row.
        const int shift = (ScaleByDpi(80) - height) / 2;
        // With a top of 42, a text height of 40 and a band of 80, the shift is 20 and the text
        // moves from 42..82 to 62..102.
        m_rcMessage.top += shift;
        m_rcMessage.bottom += shift;
        // CalcTextRect narrowed the rectangle to the widest line; the full width is restored so
        // that drawing wraps at the width used for measuring.
        m_rcMessage.right = m_rcMessage.left + ScaleByDpi(230);
    }
    DrawTextAlpha(content, m_strMessage.c_str(), m_rcMessage.left, m_rcMessage.top,
                  m_rcMessage.right, m_rcMessage.bottom, &UiFont3, kTextColour,
                  DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    m_yes.DrawTextButton(content);
    m_no.DrawTextButton(content);

    LayeredFrame frame;
    if (!BeginLayeredFrame(*this, frame, W, H)) return;
    content.Draw(frame.image, s, s, W - 2 * s, H - 2 * s, s, s, W - 2 * s, H - 2 * s);
    m_shadow.DrawShadowFrame(frame.image);
    UpdateLayeredFrame(frame);
}

void CYesOrNotDlg::OnMouseMove(UINT, POINT pt) {
    m_bTracking = true;
    // Only the item is noted here. The buttons change their look at the next timer tick, so moving
    // the pointer causes no repaint of its own.
    if (Inside(m_close.rect, pt))
        m_nHotItem = kClose;
    else if (Inside(m_yes.rect, pt))
        m_nHotItem = kYes;
    else if (Inside(m_no.rect, pt))
        m_nHotItem = kNo;
    else
        m_nHotItem = kNone;
}

void CYesOrNotDlg::OnMouseLeave() {
    m_bTracking = false;
    m_nHotItem = kNone;
}

void CYesOrNotDlg::OnLButtonDown(UINT, POINT pt) {
    // The assignments inside the conditions are intended: each stores whether its button was hit,
    // and a hit ends the search. A press that misses all three drags the window.
    if ((m_close.pressed = Inside(m_close.rect, pt))) return;
    if ((m_yes.pressed = Inside(m_yes.rect, pt))) return;
    if ((m_no.pressed = Inside(m_no.rect, pt))) return;
    BeginMoveDrag(platform::ClientToScreen(*this, pt));
}

void CYesOrNotDlg::OnLButtonUp(UINT, POINT pt) {
    struct Choice {
        // References, so that clearing pressed in the loop below changes the button itself.
        bool& pressed;
        const RECT& rect;
        bool answer;
    };
    Choice choices[] = {{m_close.pressed, m_close.rect, false},
                        {m_yes.pressed, m_yes.rect, true},
                        {m_no.pressed, m_no.rect, false}};
    for (Choice& c : choices) {
        if (!c.pressed) continue;
        c.pressed = false;
        // The release must land on the button that was pressed; letting go elsewhere clears the
        // press and keeps the question open.
        if (Inside(c.rect, pt)) {
            // OnCancel only ends the loop and does not touch the answer, so it serves the yes
            // button as well.
            m_bAnswer = c.answer;
            OnCancel();
            return;
        }
    }
}

void CYesOrNotDlg::OnKeyDown(UINT virtualKey) {
    // The standard dialog keys; neither sets the answer.
    if (virtualKey == VK_ESCAPE) OnCancel();
    if (virtualKey == VK_RETURN) OnOK();
}

void CYesOrNotDlg::OnTimer(std::uintptr_t id) {
    if (id != kAnimationTimer) return;
    // Exactly one button, or none, is hot, because all three flags derive from the same item.
    m_close.hot = m_nHotItem == kClose;
    m_yes.hot = m_nHotItem == kYes;
    m_no.hot = m_nHotItem == kNo;
    Render();
}

std::intptr_t CYesOrNotDlg::OnMessage(UINT message, WPARAM, LPARAM) {
    // Closing the window this way leaves the answer at no.
    if (message == WM_CLOSE) OnCancel();  // the window manager's close
    return 0;
}

void CYesOrNotDlg::OnCancel() {
    KillTimer(kAnimationTimer);
    EndDialog();
}

void CYesOrNotDlg::OnOK() {
    EndDialog();
}

void CYesOrNotDlg::EndDialog() {
    // Hidden at once: a newer question that cancelled this one runs its loop inside this
    // one's, which only returns after it.
    HideWindow();
    m_loop.End(0);
}

bool AskYesOrNo(const wchar_t* text, platform::CWnd* parent) {
    CYesOrNotDlg dialog(parent);
    dialog.m_strMessage = text ? text : L"";
    dialog.DoModal();
    // DoModal returns only after the question has ended or failed to open, so the answer is final
    // here.
    return dialog.m_bAnswer;
}
