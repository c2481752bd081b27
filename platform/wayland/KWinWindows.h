// The windows KWin shows (KDE Plasma), through its scripting service
// (org.kde.kwin.Scripting): a short script, loaded for the one question and unloaded after,
// reports every window KWin manages (frame rectangle in the logical layout, stacking
// position, process, minimised, on the current virtual desktop) back to this program over
// D-Bus, one line per window. Only KWin's own answer is taken.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/WindowList.h"

typedef struct _GDBusConnection GDBusConnection;

namespace platform::wayland {

struct KWinWindow {
    std::uint64_t id = 0;  // the first 64 bits of KWin's id for the window
    RECT logical{};        // frame geometry, right/bottom exclusive
    int pid = 0;
    bool minimised = false;
    bool onCurrentDesktop = true;
};

// The windows of a report, front to back; lines that are not one window's are left out.
std::vector<KWinWindow> ParseKWinWindows(std::string_view report);

// The report of the KWin on bus; nothing when it does not answer within timeoutMs.
std::optional<std::string> AskKWinWindows(GDBusConnection* bus, int timeoutMs);

// The windows of the KWin on bus as the program's window list, in the virtual screen's
// pixels (scale times the logical layout), front to back, without this process's own (the
// overlay); nothing when KWin does not answer.
std::optional<std::vector<NativeWindow>> ListKWinDesktopWindows(GDBusConnection* bus, int scale);

}  // namespace platform::wayland
