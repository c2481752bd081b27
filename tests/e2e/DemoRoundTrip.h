// The tests' side of a round trip with a demo program (DemoMarker.h): a marker sent to
// the demo and its answer awaited. Once RoundTrip returns true, the demo has handled
// every event that the test's input and messages gave it before the call, and the X
// server has done everything the demo asked for meanwhile: what the demo would still do
// with them, it has done. That is how a test sees that something did NOT happen.
#pragma once

#include <string>

#include "TestDesktop.h"

namespace e2e {

class DemoRoundTrip {
public:
    DemoRoundTrip(TestDesktop& desktop, std::string name)
        : m_desktop(desktop), m_name(std::move(name)) {}

    bool RoundTrip(int timeoutMs = 5000) {
        constexpr long kDemoMarker = 0x0400 + 399;  // WM_USER + 399, as the demo takes it
        // The window manager first: it may hold a click back (to focus the window clicked)
        // and let it through later, behind the marker.
        if (m_desktop.WindowManagerPid() > 0 && !m_desktop.SyncWithWindowManager(timeoutMs))
            return false;
        if (m_window == None &&
            !m_desktop.WaitFor(
                [&] { return (m_window = m_desktop.FindWindowTitled(m_name)) != None; }, timeoutMs))
            return false;
        const std::string answer = m_name + " " + std::to_string(++m_sent);
        m_desktop.SendProgramMessage(m_window, kDemoMarker, m_sent, 0);
        return m_desktop.WaitFor([&] { return m_desktop.TitleOf(m_window) == answer; }, timeoutMs);
    }

private:
    TestDesktop& m_desktop;
    std::string m_name;
    Window m_window = None;
    long m_sent = 0;
};

}  // namespace e2e
