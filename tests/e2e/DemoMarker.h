// The demo programs' side of the tests' round trip (DemoRoundTrip.h): a hidden window
// titled NAME that takes the program message kDemoMarker with a number N and answers by
// retitling itself "NAME N". The test's message arrives after everything the test sent
// before it (input included), and the new title reaches the X server after everything
// the demo asked of it before: once the test sees the title, both have been handled.
#pragma once

#include <string>

#include "platform/Wnd.h"

constexpr UINT kDemoMarker = WM_USER + 399;

class CDemoMarker : public platform::CWnd {
public:
    bool Create(const std::wstring& name) {
        m_name = name;
        if (!CreateWnd(platform::WindowKind::Hidden, RECT{}, name)) return false;
        SetWindowText(name);
        return true;
    }
    void Answer(long n) { SetWindowText(m_name + L" " + std::to_wstring(n)); }

    bool AcceptsMessageFromOtherProcesses(UINT message) const override {
        return message == kDemoMarker;
    }
    std::intptr_t OnMessage(UINT message, WPARAM wParam, LPARAM) override {
        if (message == kDemoMarker) OnMarker(long(wParam));
        return 0;
    }

protected:
    // A demo that must first let something else run (a timer of its window) answers later.
    virtual void OnMarker(long n) { Answer(n); }

private:
    std::wstring m_name;
};
