// The desktop portal's private session bus (tests/PortalSessionBus.h) with its save dialog
// on the test's X display.
#pragma once

#include "TestDesktop.h"
#include "tests/PortalSessionBus.h"

namespace e2e {

class SessionBus : public tests::PortalSessionBus {
public:
    explicit SessionBus(const TestDesktop& desktop)
        : PortalSessionBus(desktop.TempDir(), {{"DISPLAY", desktop.DisplayName()}}) {}
};

}  // namespace e2e
