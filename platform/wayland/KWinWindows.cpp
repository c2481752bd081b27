// Implements KWinWindows.h over GDBus. The script is written to a private file (KWin
// loads scripts from files), registered under a name of this call's own, run, and
// unloaded once its report has come or the time is up.
#include "platform/wayland/KWinWindows.h"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <sstream>

#include "platform/wayland/BusWait.h"

namespace platform::wayland {
namespace {

constexpr const char* kKWin = "org.kde.KWin";
constexpr int kAnswerWaitMs = 1000;
constexpr const char* kReportPath = "/org/tesselshot/KWinWindows";
constexpr const char* kReportInterface = "org.tesselshot.KWinWindows";
constexpr const char* kReportXml =
    "<node><interface name='org.tesselshot.KWinWindows'>"
    "<method name='Report'><arg type='s' direction='in'/></method>"
    "</interface></node>";

// One line per window: id (hex digits), stacking position (higher is nearer the front),
// x, y, width, height, pid, minimised (0/1), on the current desktop (0/1). SELF, PATH and
// INTERFACE are replaced by where the report goes. A report always comes, empty where
// the script fails, so that the question never waits for its time limit. KWin 6 names
// the list windowList and gives desktops as objects; KWin 5 clientList and numbers.
constexpr const char* kScript = R"js((function () {
    var lines = [];
    try {
        var six = typeof workspace.windowList == "function";
        var windows = six ? workspace.windowList() : workspace.clientList();
        for (var i = 0; i < windows.length; ++i) {
            var w = windows[i], g = w.frameGeometry;
            var here = w.onAllDesktops ||
                (six ? w.desktops.some(function (d) { return d.id == workspace.currentDesktop.id; })
                     : w.desktop == workspace.currentDesktop);
            lines.push([String(w.internalId).replace(/[^0-9a-fA-F]/g, ""), w.stackingOrder,
                        Math.round(g.x), Math.round(g.y), Math.round(g.width), Math.round(g.height),
                        w.pid, w.minimized ? 1 : 0, here ? 1 : 0].join(" "));
        }
    } catch (e) {
        lines = [];
    }
    callDBus("SELF", "PATH", "INTERFACE", "Report", lines.join("\n"));
})();
)js";

struct Report {
    std::string kwin;  // KWin's unique name: the only sender taken
    std::optional<std::string> text;
};

void OnReport(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar*,
              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto& report = *static_cast<Report*>(data);
    if (!sender || report.kwin != sender || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                   "Only KWin reports windows here.");
        return;
    }
    const gchar* text = nullptr;
    g_variant_get(parameters, "(&s)", &text);
    report.text = text ? text : "";
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The script in a new private file; empty path when it could not be written.
std::string WriteScript(const std::string& self, const std::string& reportPath) {
    const char* dir = g_get_user_runtime_dir();
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tesselshot-windows-XXXXXX.js";
    const int fd = mkstemps(path.data(), 3);
    if (fd < 0) return {};
    std::string script = Replaced(kScript, "SELF", self);
    script = Replaced(script, "PATH", reportPath);
    script = Replaced(script, "INTERFACE", kReportInterface);
    const bool written = write(fd, script.data(), script.size()) == ssize_t(script.size());
    close(fd);
    if (!written) {
        unlink(path.c_str());
        return {};
    }
    return path;
}

GVariant* CallKWin(GDBusConnection* bus, const std::string& path, const char* interface,
                   const char* method, GVariant* parameters, const GVariantType* replyType,
                   int timeoutMs) {
    return g_dbus_connection_call_sync(bus, kKWin, path.c_str(), interface, method, parameters,
                                       replyType, G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, nullptr);
}

}  // namespace

std::vector<KWinWindow> ParseKWinWindows(std::string_view report) {
    std::vector<std::pair<long, KWinWindow>> stacked;
    std::istringstream lines{std::string(report)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id;
        long stacking = 0, x = 0, y = 0, width = 0, height = 0, pid = 0;
        int minimised = 0, here = 0;
        std::string rest;
        if (!(fields >> id >> stacking >> x >> y >> width >> height >> pid >> minimised >> here) ||
            (fields >> rest) || id.empty() || width <= 0 || height <= 0 ||
            std::max({std::labs(x), std::labs(y), width, height}) > 1L << 20)
            continue;
        KWinWindow window;
        window.id = std::strtoull(id.substr(0, 16).c_str(), nullptr, 16);
        window.logical = RECT{int(x), int(y), int(x + width), int(y + height)};
        window.pid = int(pid);
        window.minimised = minimised != 0;
        window.onCurrentDesktop = here != 0;
        stacked.emplace_back(stacking, window);
    }
    std::stable_sort(stacked.begin(), stacked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<KWinWindow> windows;
    for (const auto& [stacking, window] : stacked) windows.push_back(window);
    return windows;
}

std::optional<std::string> AskKWinWindows(GDBusConnection* bus, int timeoutMs) {
    const gchar* self = bus ? g_dbus_connection_get_unique_name(bus) : nullptr;
    if (!self || !g_dbus_is_unique_name(self)) return std::nullopt;
    Report report;  // outlives the wait's context, which may still hand it a late report
    report.kwin = BusNameOwner(bus, kKWin);
    if (report.kwin.empty()) return std::nullopt;
    CBusWait wait;  // the report is handled in its context, the thread's default from here

    // Each question has a path and a script name of its own, so that a late report of an
    // earlier one is not taken for this one's.
    static std::atomic<unsigned> s_nCalls{0};
    const std::string call = std::to_string(++s_nCalls);
    const std::string path = std::string(kReportPath) + "/" + call;
    const std::string plugin = "tesselshot-windows-" + std::to_string(getpid()) + "-" + call;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kReportXml, nullptr);
    static const GDBusInterfaceVTable s_vtable = {OnReport, nullptr, nullptr, {}};
    const guint registration = node ? g_dbus_connection_register_object(
                                          bus, path.c_str(), node->interfaces[0], &s_vtable,
                                          &report, nullptr, nullptr)
                                    : 0;
    if (node) g_dbus_node_info_unref(node);
    if (registration == 0) return std::nullopt;

    const std::string file = WriteScript(self, path);
    if (!file.empty()) {
        GVariant* loaded = CallKWin(bus, "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                                    g_variant_new("(ss)", file.c_str(), plugin.c_str()),
                                    G_VARIANT_TYPE("(i)"), timeoutMs);
        gint32 id = -1;
        if (loaded) {
            g_variant_get(loaded, "(i)", &id);
            g_variant_unref(loaded);
        }
        if (id >= 0) {
            GVariant* ran = CallKWin(bus, "/" + std::to_string(id), "org.kde.kwin.Script", "run",
                                     nullptr, nullptr, timeoutMs);
            if (ran) {
                g_variant_unref(ran);
                wait.Wait([&] { return report.text.has_value(); }, timeoutMs);
            }
        }
        GVariant* unloaded = CallKWin(bus, "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                                      g_variant_new("(s)", plugin.c_str()), nullptr, timeoutMs);
        if (unloaded) g_variant_unref(unloaded);
        unlink(file.c_str());
    }
    g_dbus_connection_unregister_object(bus, registration);
    return report.text;
}

std::optional<std::vector<NativeWindow>> ListKWinDesktopWindows(GDBusConnection* bus, int scale) {
    const auto report = AskKWinWindows(bus, kAnswerWaitMs);
    if (!report) return std::nullopt;
    std::vector<NativeWindow> windows;
    for (const KWinWindow& w : ParseKWinWindows(*report)) {
        if (w.pid == getpid()) continue;
        NativeWindow window;
        window.handle = w.id;
        window.rect = RECT{w.logical.left * scale, w.logical.top * scale, w.logical.right * scale,
                           w.logical.bottom * scale};
        window.pid = std::uint32_t(w.pid);
        window.visible = w.onCurrentDesktop;
        window.minimised = w.minimised;
        windows.push_back(window);
    }
    return windows;
}

}  // namespace platform::wayland
