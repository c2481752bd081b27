#include "capture/RoScreenshotDlg.h"

#include "annotation/ImageColour.h"
#include "annotation/ImageCreate.h"
#include "capture/FrozenScreen.h"
#include "kacommon/DpiScale.h"
#include "kacommon/EnvironmentMonitor.h"
#include "platform/Capabilities.h"
#include "platform/OverlayFirstDim.h"
#include "platform/Pointer.h"
#include "platform/Screen.h"
#include "ui/KaUI.h"
#include "ui/PngResource.h"
#include "ui/ScaleKeepParity.h"
#include "ui/ShrinkImage.h"
#include "ui/UiFonts.h"
#include "ui/WindowRegistry.h"

namespace {
constexpr wchar_t kOverlayTitle[] = L"截图-Tessel";
constexpr BYTE kDimAlpha = 154;
constexpr COLORREF kBorderColour = 0x00FFAE00;  // RGB(0, 174, 255)
constexpr unsigned kLogoSmall = 464, kLogoLarge = 888;
constexpr BYTE kLogoPeakAlpha = 153;
}  // namespace

CRoScreenshotDlg::CRoScreenshotDlg() : m_toolList(this), m_textEntry(*this, m_toolList) {}

CRoScreenshotDlg::~CRoScreenshotDlg() {
    SetCursor(platform::CursorId::Arrow);
    ReleaseGdi();
    // A recognition window the user has closed goes now; one still on screen stays.
    if (g_pOcrWnd && !g_pOcrWnd->IsWindowVisible()) {
        delete g_pOcrWnd;
        g_pOcrWnd = nullptr;
    }
    // Windows kept from earlier captures that the user has closed meanwhile go now.
    for (std::size_t i = 0; i < g_keptWindows.size();) {
        if (!g_keptWindows[i]->IsWindowVisible()) {
            delete g_keptWindows[i];
            g_keptWindows.erase(g_keptWindows.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    // A preview still on screen outlives the overlay that made it.
    KeepOrDropPreview();
    DestroyWindow();
}

bool CRoScreenshotDlg::Create() {
    // 1. The virtual screen and its monitors, in client coordinates.
    RECT screen = platform::GetVirtualScreenRect();
    m_nScreenX = screen.left;
    m_nScreenY = screen.top;
    m_nScreenW = RectWidth(screen);
    m_nScreenH = RectHeight(screen);
    m_rcScreen = screen;
    m_rcClient = RECT{0, 0, m_nScreenW, m_nScreenH};
    std::vector<platform::MonitorInfo> monitors = platform::GetMonitors();
    std::vector<RECT> clientMonitors;
    for (const platform::MonitorInfo& m : monitors)
        clientMonitors.push_back(RECT{m.rect.left - m_nScreenX, m.rect.top - m_nScreenY,
                                      m.rect.right - m_nScreenX, m.rect.bottom - m_nScreenY});
    m_monitors.Set(m_nScreenW, m_nScreenH, std::move(clientMonitors));
    m_magnifier.Init(m_nScreenW, m_nScreenH, &m_monitors, UiFontFace, UiFont2.GetHeight());
    m_metrics = SelectionMetrics::Current();

    // 2. The first selection: the middle of the primary screen.
    POINT primary = CEnvironmentMonitor::GetSystemResolution(false);
    InitSelection(m_nScreenW, m_nScreenH, primary.x, primary.y);

    // 3. The logo: a white silhouette at most 153 opaque.
    const int logoSize = ScaleByDpi(32);
    CImage logo;
    LoadPngResource(logo, logoSize > 80 ? kLogoLarge : kLogoSmall, false);
    ShrinkImage(m_imgLogo, logoSize, logoSize, logo, false);
    SetPeakAlpha(m_imgLogo, kLogoPeakAlpha);
    Colorize(m_imgLogo, 0xFFFFFF, true);

    // 4, 5. Toolbar, tooltips and option panels come after the grab below, once the first
    // frame is shown where they can: nothing shows them before the selection is fixed.
    // 6.
    Relayout();
    // 7. The uniform pictures.
    CreateSolid(m_imgDim, 10, 10, 0, kDimAlpha);
    CreateSolid(m_imgBorder, 1, 1, kBorderColour, 255);
    CreateSolid(m_imgLabelBack, 1, ScaleKeepParity(27, g_dDpiScale), 0, 255);

    // 8, 9. The window over the virtual screen, the window rectangles and the frozen screen.
    // The desktop's windows are read before the overlay maps, so it is never among them.
    std::vector<platform::NativeWindow> desktop = platform::ListDesktopWindows();
    m_windowRects = CollectWindowRects(desktop, m_rcScreen);
    for (const platform::NativeWindow& w : desktop)
        m_clientAreas.push_back(
            {w.handle, RECT{w.client.left - m_nScreenX, w.client.top - m_nScreenY,
                            w.client.right - 1 - m_nScreenX, w.client.bottom - 1 - m_nScreenY}});
    // A window that appears under a resting pointer gets no motion event: start from
    // where the pointer is, as the first move would. The first picture shows that
    // selection.
    const POINT pointer = platform::GetCursorPos();
    OnMouseMove(0, POINT{pointer.x - m_nScreenX, pointer.y - m_nScreenY});
    if (!CreateWnd(platform::WindowKind::Overlay, m_rcScreen, kOverlayTitle)) return false;
    m_pAccessibleRects = std::make_unique<CAccessibleRects>(std::move(desktop), m_rcScreen,
                                                            GetSafeHwnd(), WM_ACCESSIBLERECTS);
    m_pAccessibleRects->AskAt(m_magnifier.m_ptMouse);
    // The overlay paints nothing until it has a frame, so where the display lets the
    // screen show through it, mapping it leaves the screen's pixels where they are: it is
    // on screen at once, and grabbing afterwards still yields the screen as it was
    // (nothing can draw over the overlay). A compositor would show the window's own empty
    // contents, so there the grab comes first.
    const bool shownBeforeGrab = platform::GetBackendCapabilities().serverSideDimming;
    if (shownBeforeGrab) ShowWindow(true);
    // The screen is grabbed into the segment that then serves as the overlay's frame; the
    // frozen pixels are kept at 24 bits beside it. One shared segment and one copy, no
    // second segment to fault in before the first picture shows.
    // While the server copies the screen, the size label's text (the first text drawn,
    // with the font machinery's start-up) is rendered, and the 24-bit picture's pages are
    // faulted in; it is made from the frame before the first composition.
    // Shown already, the overlay gets a first picture from the server as soon as the
    // server has copied the screen: the screen dimmed around the selection, until the
    // frame comes. The server frees that copy band by band as the bands reach the frame,
    // so that it never holds two screens.
    auto dimShown = [this] {
        const auto bands = DimBandsAround(m_rcSel, m_nScreenW, m_nScreenH);
        platform::DimShownOverlay(*this, {bands.begin(), bands.end()}, kDimAlpha);
    };
    auto whileGrabbing = [this] {
        RenderLabelText();
        Prepare24BitCopy(m_nScreenW, m_nScreenH, m_imgScreen);
    };
    m_frame = GrabFrozenScreen(
        m_rcScreen, monitors, whileGrabbing,
        shownBeforeGrab ? std::function<void()>(dimShown) : std::function<void()>());
    if (m_frame && Make24BitCopy(*m_frame, m_imgScreen)) {
        m_bFrameHoldsScreen = true;
    } else {
        m_imgScreen.Destroy();
        m_frame = platform::CDib::Create(m_nScreenW, m_nScreenH, platform::DibMemory::Shared);
    }
    SetFrame(m_frame.get());
    return true;
}

void CRoScreenshotDlg::FinishAfterFirstFrame() {
    // The boxes drawn in the frozen screen are looked for once the first frame, which does
    // without them, is shown.
    if (m_nState == SEL_AUTO) FollowPointer(m_magnifier.m_ptMouse);
    CreateToolbar();
}

void CRoScreenshotDlg::EndCapture(bool quit) {
    KillTimer(kKeepInFrontTimer);
    KillTimer(kRedrawTimer);
    HideWindow();
    ChangeCursor(platform::CursorId::Arrow);
    ReleaseGdi();
    if (quit) KaUI::MainMenu(MAINMENU_EXIT);
}

void CRoScreenshotDlg::ReleaseGdi() {
    SetFrame(nullptr);
    m_frame.reset();
    m_imgScreen.Destroy();
    m_bFrameHoldsScreen = false;
    m_imgDim.Destroy();
    m_imgBorder.Destroy();
    m_toolbar.m_imgToolbarBack.Destroy();
    m_imgLabelBack.Destroy();
    m_imgLabelText.Destroy();
    m_strLabelRendered.clear();
    m_imgLogo.Destroy();
    m_magnifier.Release();
}

void CRoScreenshotDlg::OnActivate(bool active) {
    if (!active && !m_bSuspended && IsWindowVisible()) EndCapture(true);
}

void CRoScreenshotDlg::OnTimer(std::uintptr_t id) {
    switch (id) {
        case kRedrawTimer:
            OnRedrawTick();
            break;
        case kKeepInFrontTimer:
            if (!m_bSuspended) {
                ShowWindow(true);
                SetForegroundWindow();
            }
            break;
        case kTextEditTimer:
            KillTimer(kTextEditTimer);
            RefreshTextEdit();
            break;
        default:
            break;
    }
}
