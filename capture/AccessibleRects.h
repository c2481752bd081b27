// Controls drawn inside a window without child windows (GTK, Qt, Chromium ...), offered as
// candidates beside the window rectangles. The accessibility service is asked on a worker
// thread, once per top-level window of the capture: for the window under the pointer at
// the start, then for each other window as the pointer reaches it. What it finds is handed
// to the UI thread through the post queue and joins the list there, with the filters and
// the order of child windows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "capture/WindowRects.h"
#include "platform/AccessibleComponents.h"
#include "platform/Messages.h"
#include "platform/TimerQueue.h"
#include "platform/WindowList.h"

// The controls of window in screen coordinates (right and bottom exclusive), from the
// application's own units (multiplied by the window's unit scale). Toolkits that do not
// know their window's place (all of them on Wayland) report it at the origin: then
// everything is moved to where the window's client area is.
std::vector<RECT> AccessibleRectsOnScreen(const platform::AccessibleWindow& found,
                                          const platform::NativeWindow& window);

// Adds the controls of the top-level window hwnd of desktop (screen coordinates, right and
// bottom exclusive) to entries (client coordinates of rcScreen, as CollectWindowRects made
// them) as child windows are added: clipped to the window and the virtual screen, offered
// only where the window itself shows at their centre, no single pixels, no duplicates; then
// the list is ordered containers first again. False when nothing was added.
bool AddAccessibleRects(std::vector<WindowRectEntry>& entries,
                        const std::vector<platform::NativeWindow>& desktop, std::uint64_t hwnd,
                        const std::vector<RECT>& controls, const RECT& rcScreen);

// Posted to the overlay when answers have arrived.
constexpr UINT WM_ACCESSIBLERECTS = WM_USER + 230;

// One capture's questions to the accessibility service. The worker never touches a window:
// it posts message to notify, and the UI thread then calls TakeArrived. Destroying this
// never waits for the worker; one still waiting on a hanging application finds the capture
// gone when it returns and drops its answer.
class CAccessibleRects {
public:
    CAccessibleRects(std::vector<platform::NativeWindow> desktop, const RECT& rcScreen,
                     platform::WindowHandle notify, UINT message);
    ~CAccessibleRects();
    CAccessibleRects(const CAccessibleRects&) = delete;
    CAccessibleRects& operator=(const CAccessibleRects&) = delete;

    // The pointer is at p (client coordinates): asks for the controls of the top-level
    // window there, unless it was asked already in this capture.
    void AskAt(POINT p);
    // Adds every answer that has arrived to entries; true when an entry was added.
    bool TakeArrived(std::vector<WindowRectEntry>& entries);

    struct Shared;

private:
    std::vector<platform::NativeWindow> m_desktop;
    RECT m_rcScreen;
    std::vector<std::uint64_t> m_asked;
    std::shared_ptr<Shared> m_shared;
};
