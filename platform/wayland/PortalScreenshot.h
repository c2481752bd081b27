// The frozen picture through the desktop portal (org.freedesktop.portal.Screenshot, not
// interactive): the portal answers the call with a request object at once and the picture
// later, as that object's Response signal naming a file (a URI) it wrote; the file is read
// and removed. One picture of the whole desktop in the compositor's pixels.
//
// GNOME asks the user once before its first answer, even for a call that is not
// interactive; where that prompt cannot be shown (or one is already open) no answer ever
// comes, so the wait ends after a time limit with a message saying so.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Dib.h"

typedef struct _GDBusConnection GDBusConnection;

namespace platform::wayland {

struct ServicePicture {
    std::unique_ptr<CDib> pixels;  // top row first, alpha 255; null on failure
    std::string whyNot;            // one line for the user when pixels is null
};

// whileWaiting (when set) runs once, after the request is sent.
ServicePicture TakePortalScreenshot(GDBusConnection* bus, const std::function<void()>& whileWaiting,
                                    int timeoutMs);

}  // namespace platform::wayland
