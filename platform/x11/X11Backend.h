// The X11 backend: platform/Backend.h on Xlib. Its operations are defined in the files of
// this folder by concern (X11Connection.cpp: connecting; X11Events.cpp: events ...).
// Private to platform/x11.
#pragma once

#include "platform/Backend.h"

namespace platform::x11 {

class X11Backend final : public Backend {
public:
    bool Connect(bool openInputMethod, std::string& whyNot) override;
    void OpenInputMethod() override;
    void Disconnect() override;
    int ConnectionFd() override;
    void DispatchEvents() override;
    bool HasQueuedEvents() override;
    void Flush() override;
};

}  // namespace platform::x11
