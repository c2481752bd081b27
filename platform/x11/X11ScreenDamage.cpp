// Implements platform/ScreenDamage.h with the DAMAGE extension on the root window: drawing
// into any window that shows on the screen (a compositor's output window included) damages
// the root's pixels. Raw rectangles, so that every change is reported as it happens, not
// only the first one until the damage is taken back.
#include <X11/extensions/Xdamage.h>

#include <functional>
#include <utility>

#include "platform/ScreenDamage.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Events.h"

namespace platform {

using namespace x11;

namespace {

int g_damageEventBase = -1;
Damage g_damage = None;
std::function<void(const RECT&)> g_onDamage;

bool DamageAvailable() {
    static const bool available = [] {
        int errorBase = 0;
        if (!XDamageQueryExtension(Dpy(), &g_damageEventBase, &errorBase)) return false;
        int major = 1, minor = 1;
        if (!XDamageQueryVersion(Dpy(), &major, &minor)) return false;
        AddEventFilter([](XEvent& ev) {
            if (ev.type != g_damageEventBase + XDamageNotify) return false;
            const auto& e = reinterpret_cast<const XDamageNotifyEvent&>(ev);
            if (e.damage == g_damage && g_onDamage)
                g_onDamage(
                    RECT{e.area.x, e.area.y, e.area.x + e.area.width, e.area.y + e.area.height});
            return true;
        });
        return true;
    }();
    return available;
}

}  // namespace

bool X11Backend::WatchScreenDamage(std::function<void(const RECT&)> onDamage) {
    if (!Dpy() || !DamageAvailable()) return false;
    StopWatchingScreenDamage();
    g_onDamage = std::move(onDamage);
    g_damage = XDamageCreate(Dpy(), Root(), XDamageReportRawRectangles);
    XFlush(Dpy());
    return g_damage != None;
}

void X11Backend::StopWatchingScreenDamage() {
    g_onDamage = nullptr;
    if (g_damage == None || !Dpy()) return;
    XDamageDestroy(Dpy(), g_damage);
    g_damage = None;
    XFlush(Dpy());
}

}  // namespace platform
