// CKaShadowDlg: a soft shadow in windows of its own, around another window (its owner)
// that does not draw one itself. The shadow is click-through, never takes the focus, has
// no taskbar entry, stays just above its owner and follows it as it moves, hides and
// minimises, on a 20 ms timer and whenever the owner calls Reposition from its move
// handler.
//
// The picture is that of one window of the owner's size plus s on every side, transparent
// inside; it is shown by four strip windows, one per side (ui/KaShadowDlgStrip.h), each
// with its part of the picture, so nothing is kept for the inside. The object's own
// window is never mapped and only runs the follow timer.
#pragma once

#include <array>
#include <memory>

#include "platform/Wnd.h"
#include "ui/KaShadowDlgStrip.h"
#include "ui/ShadowFrame.h"

class CKaShadowDlg : public platform::CWnd {
public:
    // s: shadow width; colour 0 is black.
    CKaShadowDlg(platform::CWnd* owner, int s, COLORREF colour);
    ~CKaShadowDlg() override;

    // Makes the windows (hidden; the timer shows them once the owner is visible). False
    // when they cannot be made.
    bool Create();
    // The owner's new size; ignored unless both are positive. Takes effect at the next
    // Render and Reposition.
    void SetSize(int ownerWidth, int ownerHeight);
    // Puts the shadow's top-left corner s pixels left of and above the owner's.
    void Reposition();
    void Render();

    void OnTimer(std::uintptr_t id) override;

    static constexpr std::uintptr_t kFollowTimer = 2;

    platform::CWnd* m_pOwner;
    int m_nWidth;
    int m_nHeight;
    ShadowFrame m_frame;
    int m_nInsetX;
    int m_nInsetY;
    bool m_bShowShadow = true;

private:
    platform::WindowHandle m_hOwner = 0;
    bool OnInitDialog();
    // The owner, while its window exists: an owner that went first is no longer reached.
    platform::CWnd* LiveOwner() const;
    RECT TargetRect() const;
    // The strips of a shadow standing at whole (screen coordinates).
    RECT StripTarget(ShadowSide side, const RECT& whole) const;
    void MoveStrips(const RECT& whole);
    bool StripsVisible() const;
    bool StripsIconic() const;
    void ShowStrips();
    void HideStrips();
    void ShowBeside();
    void HideShadow();

    // Null for a side without pixels (a shadow width of 0).
    std::array<std::unique_ptr<CKaShadowStrip>, kShadowSides> m_strips;
};

// Where a shadow of size width x height with the given insets goes around an owner
// standing at ownerRect (screen coordinates).
RECT ShadowWindowRect(const RECT& ownerRect, int insetX, int insetY, int width, int height);
