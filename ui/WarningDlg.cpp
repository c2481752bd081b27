#include "ui/WarningDlg.h"

#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "kacommon/DpiScale.h"
#include "platform/Pointer.h"
#include "platform/Screen.h"
#include "platform/WindowStyle.h"
#include "ui/DrawImage.h"
#include "ui/LayeredFrame.h"
#include "ui/PngResource.h"
#include "ui/PopupPlacement.h"
#include "ui/ScaleKeepParity.h"
#include "ui/ShrinkImage.h"
#include "ui/TextAlpha.h"
#include "ui/TextMeasure.h"
#include "ui/UiFonts.h"
#include "ui/WarningLayout.h"

namespace {

constexpr unsigned kLogoId = 464;       // 80 pixels
constexpr unsigned kLargeLogoId = 888;  // 256 pixels, for edges above 80
constexpr int kLogoSourceEdge = 80;
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// The toast as the window manager sees it: a notification above everything, in no
// taskbar; it takes the focus only for warnings. A notice stays outside the window
// manager, above an overlay.
void SetToastStyle(platform::CWnd& window, KaTrayParams kind) {
    platform::WindowStyle style;
    style.role = platform::WindowRole::Notification;
    style.takesFocus = kind != KATRAY_NOTE && kind != KATRAY_NOTICE;
    style.skipTaskbar = true;
    style.above = true;
    style.hidesOnInput = kind == KATRAY_NOTICE;
    platform::SetWindowStyle(window, style);
}

}  // namespace

CWarningDlg::CWarningDlg() {
    // Set first, because both sizes below add the shadow twice. The width is only a starting
    // value: Render replaces it to fit the text, while the height stays as set here.
    m_nShadowX = m_nShadowY = ScaleByDpi(7);
    m_nWidth = ScaleByDpi(220) + 2 * m_nShadowX;
    m_nHeight = ScaleKeepParity(32, g_dDpiScale) + 2 * m_nShadowY;
}

CWarningDlg::~CWarningDlg() {
    // The hook must not reach a toast that is gone.
    KaUI::InitCallback_Warning(nullptr, nullptr);
}

bool CWarningDlg::Create() {
    if (IsWindow()) return true;
    if (!CreateWnd(platform::WindowKind::Layered, RECT{0, 0, m_nWidth, m_nHeight}, L""))
        return false;
    SetToastStyle(*this, KATRAY_NOTE);
    return OnInitDialog();
}

bool CWarningDlg::OnInitDialog() {
    KaUI::InitCallback_Warning(&CWarningDlg::PostWarning, this);
    m_rcWorkArea = platform::GetWorkArea();
    const int s = m_nShadowY;

    CImage strip;
    // One pixel of width is enough, since Render tiles the strip across the panel. Its height is
    // exactly that of the panel inside the shadow.
    CreateSolid(strip, 1, m_nHeight - 2 * s, 0xFFFFFF, 255);
    SetPeakAlpha(strip, 230);
    m_pBackground = ToGdiplusImage(strip);

    const int e = ScaleKeepParity(26, g_dDpiScale);
    CImage logo;
    // The source is picked so that the logo is not enlarged from the 80-pixel picture: an edge of
    // 78 still uses that one, an edge of 104 takes the 256-pixel one.
    LoadPngResource(logo, e <= kLogoSourceEdge ? kLogoId : kLargeLogoId, false);
    ShrinkImage(logo, e, e, logo, false);
    VerticalGradient(logo, 0x515151, 0x000000, false);
    m_pLogo = ToGdiplusImage(logo);

    SetWindowText(L"提示");
    return true;
}

void CWarningDlg::PostWarning(const wchar_t* text, KaTrayParams kind, void* context) {
    if (!context) return;
    auto* toast = static_cast<CWarningDlg*>(context);
    // Only the pointer travels in the message, so the text must stay readable until OnMessage has
    // copied it into a string.
    toast->PostMessage(WM_KATOAST, reinterpret_cast<WPARAM>(text), LPARAM(kind));
}

std::intptr_t CWarningDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KATOAST) {
        const auto* text = reinterpret_cast<const wchar_t*>(wParam);
        ShowMessage(text ? text : L"", KaTrayParams(lParam));
    }
    return 0;
}

void CWarningDlg::ShowMessage(const std::wstring& text, KaTrayParams kind) {
    m_strMessage = text;
    KillTimer(kHideTimer);
    // The work area is read afresh: monitors and panels may have changed since the start.
    m_rcWorkArea = platform::GetWorkAreaAt(platform::GetCursorPos());
    // Whether the window manager takes a window on is settled when it is mapped.
    if (IsWindowVisible() && platform::GetWindowStyle(*this).hidesOnInput != (kind == KATRAY_NOTICE))
        HideWindow();
    SetToastStyle(*this, kind);
    Render();
    PlaceNearCursor();
    ShowWindow(kind != KATRAY_NOTE && kind != KATRAY_NOTICE);
    if (kind == KATRAY_NOTE) SetTimer(kHideTimer, kNoteMs);
}

void CWarningDlg::Render() {
    const int s = m_nShadowX;
    const int a = ScaleByDpi(7), b = ScaleByDpi(15);
    // Without a logo the size is zero, so the text simply starts further left.
    const SIZE logo = m_pLogo ? SIZE{m_pLogo->GetWidth(), m_pLogo->GetHeight()} : SIZE{};
    // With a text 100 wide, a logo 26 wide, s = 7, a = 7 and b = 15, the text starts 48 pixels
    // inside the panel: the toast is 100 + 14 + 48 + 15 = 177 wide and the text spans 55 to 155.
    const ToastLayout layout =
        LayoutToast(MeasureTextWidth(m_strMessage, &UiFont3), logo, s, a, b, m_nHeight);
    m_nWidth = layout.width;
    // Hide drops the frame, so the first drawing after it makes a new one; a message that replaces
    // a visible toast only resizes the existing frame.
    if (!m_pShadowFrame) m_pShadowFrame = std::make_unique<ShadowFrame>(s, 0);
    m_pShadowFrame->SetDrawSize(m_nWidth, m_nHeight);
    m_rcText = layout.text;

    LayeredFrame frame;
    if (!BeginLayeredFrame(*this, frame, m_nWidth, m_nHeight)) return;
    const ImageAttributes tile{WrapModeTile};
    DrawImageScaled(frame.image, m_pBackground.get(), RECT{s, s, m_nWidth - s, m_nHeight - s},
                    &tile);
    DrawTextAlpha(frame.image, m_strMessage.c_str(), m_rcText.left, m_rcText.top, m_rcText.right,
                  m_rcText.bottom, &UiFont3, 0x000000, kCentredLine);
    DrawImage(frame.image, m_pLogo.get(), layout.logo.x, layout.logo.y);
    m_pShadowFrame->DrawShadowFrame(frame.image);
    UpdateLayeredFrame(frame);
}

void CWarningDlg::PlaceNearCursor() {
    const POINT at = PlaceToastNearCursor(platform::GetCursorPos(), SIZE{m_nWidth, m_nHeight},
                                          m_rcWorkArea, ScaleByDpi(15));
    MoveWindow(RECT{at.x, at.y, at.x + m_nWidth, at.y + m_nHeight});
}

void CWarningDlg::Hide() {
    HideWindow();
    KillTimer(kHideTimer);
    m_pShadowFrame.reset();
}

void CWarningDlg::OnTimer(std::uintptr_t id) {
    if (id == kHideTimer) Hide();
}

void CWarningDlg::OnActivate(bool active) {
    if (!active) Hide();
}

void CWarningDlg::OnLButtonDown(UINT, POINT pt) {
    BeginMoveDrag(platform::ClientToScreen(*this, pt));
}
