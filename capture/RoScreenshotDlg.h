// CRoScreenshotDlg: the capture overlay, a full-screen window over a frozen picture of
// the whole virtual screen. The host makes one per capture request (CTesselDlg).
#pragma once

#include <memory>

#include "annotation/CImage.h"
#include "platform/Dib.h"
#include "platform/Wnd.h"

class CRoScreenshotDlg : public platform::CWnd {
public:
    CRoScreenshotDlg() = default;
    // Ends the overlay: windows it made that are still on screen are kept, the rest go.
    ~CRoScreenshotDlg() override;

    // Takes the screen geometry and the frozen picture and places the window over the
    // virtual screen. False when no window could be made.
    bool Create();
    // Composes the first picture the overlay shows.
    void ComposeFrame();
    // The 24-bit copy of the frozen screen, made once the overlay is on screen since only
    // the magnifier reads it.
    void MakeMagnifierSource();
    // Hides the overlay and releases its pictures; with quit the program ends.
    void EndCapture(bool quit);

    void OnKeyDown(UINT virtualKey) override;
    void OnRButtonDown(UINT flags, POINT pt) override;
    void OnActivate(bool active) override;
    void OnTimer(std::uintptr_t id) override;

    static constexpr std::uintptr_t kRedrawTimer = 6;     // every 20 ms
    static constexpr std::uintptr_t kKeepInFrontTimer = 7;  // every 500 ms

private:
    void GrabScreen();

    // The virtual screen in root coordinates; client coordinates are these minus (x, y).
    int m_nScreenX = 0;
    int m_nScreenY = 0;
    int m_nScreenW = 0;
    int m_nScreenH = 0;
    RECT m_rcScreen{};
    RECT m_rcClient{};
    // The frozen screen: 32 bits, top-down, every alpha 255; null when it could not be made.
    std::unique_ptr<platform::CDib> m_hScreenBitmap;
    // The same pixels at 24 bits per pixel, the magnifier's source.
    CImage m_imgScreen;
    // A finishing action owns the overlay: it is not brought back to the front and losing
    // activation does not end the capture.
    bool m_bSuspended = false;
    bool m_bRedrawAll = false;
};
