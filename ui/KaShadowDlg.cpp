/*
 * Runs a shadow as up to four strip windows that trail an owner window. Create makes a hidden
 * window for the timer and then the strips, and OnInitDialog draws them, places them and starts
 * the timer. From then on OnTimer compares the owner's state with that of the strips and shows,
 * moves, hides or minimises them. Render and MoveStrips both work from m_nWidth and m_nHeight, so
 * a new size needs both calls. m_bShowShadow says whether the strips hold the picture or
 * transparent pixels.
 */
#include "ui/KaShadowDlg.h"

#include "platform/WindowStyle.h"

namespace {
constexpr int kDefaultInsideWidth = 500;
constexpr int kDefaultInsideHeight = 300;
constexpr UINT kFollowMs = 20;
}  // namespace

// An owner at (100, 80) with insets of 10 puts the shadow's corner at (90, 70).
RECT ShadowWindowRect(const RECT& ownerRect, int insetX, int insetY, int width, int height) {
    const int x = ownerRect.left - insetX, y = ownerRect.top - insetY;
    return RECT{x, y, x + width, y + height};
}

// Until SetSize is called the shadow fits an inside of 500 x 300: s = 10 gives 520 x 320.
CKaShadowDlg::CKaShadowDlg(platform::CWnd* owner, int s, COLORREF colour)
    : m_pOwner(owner),
      m_nWidth(2 * s + kDefaultInsideWidth),
      m_nHeight(2 * s + kDefaultInsideHeight),
      m_frame(s, colour),
      m_nInsetX(s),
      m_nInsetY(s) {}

CKaShadowDlg::~CKaShadowDlg() {
    for (auto& strip : m_strips) strip.reset();
    DestroyWindow();
}

bool CKaShadowDlg::Create() {
    if (IsWindow()) return true;
    // Never shown: it carries the follow timer.
    if (!CreateWnd(platform::WindowKind::Hidden, RECT{0, 0, 1, 1}, L"")) return false;
    // The handle is kept beside the pointer so that LiveOwner can check the owner without
    // dereferencing it.
    if (m_pOwner) m_hOwner = m_pOwner->GetSafeHwnd();
    const RECT whole = m_pOwner ? TargetRect() : RECT{0, 0, m_nWidth, m_nHeight};
    for (int side = 0; side < kShadowSides; ++side) {
        const RECT rect = StripTarget(ShadowSide(side), whole);
        // A side without pixels keeps a null entry in m_strips, which is why the loops over the
        // strips test for null.
        if (IsRectEmpty(rect)) continue;
        auto strip = std::make_unique<CKaShadowStrip>();
        if (!strip->Create(rect, m_pOwner)) {
            // One failed strip undoes the whole set, so no partial shadow is left behind.
            for (auto& made : m_strips) made.reset();
            DestroyWindow();
            return false;
        }
        m_strips[std::size_t(side)] = std::move(strip);
    }
    return OnInitDialog();
}

bool CKaShadowDlg::OnInitDialog() {
    Render();
    Reposition();
    SetTimer(kFollowTimer, kFollowMs);
    SetWindowText(L"");
    return true;
}

void CKaShadowDlg::SetSize(int ownerWidth, int ownerHeight) {
    if (ownerWidth <= 0 || ownerHeight <= 0) return;
    const int width = ownerWidth + 2 * m_nInsetX, height = ownerHeight + 2 * m_nInsetY;
    if (width == m_nWidth && height == m_nHeight) return;
    m_nWidth = width;
    m_nHeight = height;
    m_frame.SetDrawSize(width, height);
}

RECT CKaShadowDlg::TargetRect() const {
    // Dereferences m_pOwner unchecked: callers must first test the pointer, as Create does, or
    // call LiveOwner.
    return ShadowWindowRect(m_pOwner->GetWindowRect(), m_nInsetX, m_nInsetY, m_nWidth, m_nHeight);
}

RECT CKaShadowDlg::StripTarget(ShadowSide side, const RECT& whole) const {
    RECT r = ShadowStripRect(side, m_nWidth, m_nHeight, m_nInsetX, m_nInsetY);
    if (IsRectEmpty(r)) return RECT{};
    return RECT{whole.left + r.left, whole.top + r.top, whole.left + r.right, whole.top + r.bottom};
}

void CKaShadowDlg::Render() {
    for (int side = 0; side < kShadowSides; ++side) {
        CKaShadowStrip* strip = m_strips[std::size_t(side)].get();
        const RECT r = ShadowStripRect(ShadowSide(side), m_nWidth, m_nHeight, m_nInsetX, m_nInsetY);
        if (!strip || IsRectEmpty(r)) continue;
        strip->Render(m_frame, m_bShowShadow, POINT{r.left, r.top}, RectWidth(r), RectHeight(r));
    }
}

platform::CWnd* CKaShadowDlg::LiveOwner() const {
    // Compares pointers without touching the owner. If its handle now leads to nothing or to
    // another object, the result is null.
    return m_pOwner && platform::FromHandle(m_hOwner) == m_pOwner ? m_pOwner : nullptr;
}

// Each strip that is not where (or not the size) the shadow at whole puts it is moved.
void CKaShadowDlg::MoveStrips(const RECT& whole) {
    for (int side = 0; side < kShadowSides; ++side) {
        CKaShadowStrip* strip = m_strips[std::size_t(side)].get();
        const RECT target = StripTarget(ShadowSide(side), whole);
        // The comparison spares a window move on ticks where the owner has stood still.
        if (!strip || IsRectEmpty(target) || strip->GetWindowRect() == target) continue;
        strip->MoveWindow(target);
    }
}

bool CKaShadowDlg::StripsVisible() const {
    for (const auto& strip : m_strips)
        if (strip && strip->IsWindowVisible()) return true;
    return false;
}

bool CKaShadowDlg::StripsIconic() const {
    for (const auto& strip : m_strips)
        if (strip && strip->IsIconic()) return true;
    return false;
}

void CKaShadowDlg::ShowStrips() {
    for (auto& strip : m_strips)
        if (strip) strip->ShowWindow(false);  // never activated
}

void CKaShadowDlg::HideStrips() {
    for (auto& strip : m_strips)
        if (strip) strip->HideWindow();
}

void CKaShadowDlg::Reposition() {
    if (!LiveOwner()) return;
    // HideShadow may have left the strips transparent, so the picture is drawn again before they
    // are moved.
    if (!m_bShowShadow) {
        m_bShowShadow = true;
        Render();
    }
    MoveStrips(TargetRect());
}

void CKaShadowDlg::ShowBeside() {
    ShowStrips();
    if (!m_bShowShadow) {
        m_bShowShadow = true;
        Render();
    }
}

void CKaShadowDlg::HideShadow() {
    if (m_bShowShadow) {
        m_bShowShadow = false;
        Render();
    }
}

void CKaShadowDlg::OnTimer(std::uintptr_t id) {
    if (id != kFollowTimer) return;
    if (!LiveOwner()) {
        if (StripsVisible()) HideStrips();
        return;
    }
    if (m_pOwner->IsIconic()) {
        // Tested so that the strips are minimised once, not again on each tick while the owner
        // stays minimised.
        if (!StripsIconic()) {
            for (auto& strip : m_strips)
                if (strip) platform::MinimizeWindow(*strip);
            HideShadow();
        }
    } else if (m_pOwner->IsWindowVisible()) {
        // Strips still minimised beside a visible owner mean that it has just been restored. They
        // are hidden, moved and then shown, so they reappear at the owner's present place.
        if (StripsIconic()) {
            HideStrips();
            MoveStrips(TargetRect());
            ShowBeside();
        } else if (StripsVisible()) {
            Reposition();
            // The owner may have been raised above others since the last tick.
            for (auto& strip : m_strips)
                if (strip) platform::StackAboveOwner(*strip);
        } else {
            ShowBeside();
        }
    } else if (StripsVisible()) {
        HideStrips();
        HideShadow();
    }
}
