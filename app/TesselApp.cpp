#include "app/TesselApp.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/TesselDlg.h"
#include "capture/SelectionLayout.h"
#include "kacommon/ConfigDirectory.h"
#include "kacommon/DpiScale.h"
#include "kacommon/EnvironmentMonitor.h"
#include "platform/CFont.h"
#include "platform/Capabilities.h"
#include "platform/EventLoop.h"
#include "platform/Instance.h"
#include "platform/Screen.h"
#include "platform/StartupTrace.h"
#include "platform/TextRaster.h"
#include "recognition/ProxySettings.h"
#include "recognition/ServiceSettings.h"
#include "ui/KaUI.h"
#include "ui/UiFonts.h"

namespace {

constexpr char kLaunchToken[] = "userID=";
constexpr char kInstanceLockName[] = "TesselShotApp Instance";
constexpr int kInstanceWaitMs = 500;

std::string ProgramPath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

// TESSELSHOT_DEBUG=1 prints what the program made of the display, for bug reports.
void ReportDisplay() {
    if (!std::getenv("TESSELSHOT_DEBUG")) return;
    std::fprintf(stderr,
                 "tesselshot: %s, primary %dx%d, desktop dpi %g, width %d mm, scale %g\n",
                 platform::GetBackendName(), g_nScreenWidth, g_nScreenHeight,
                 platform::GetDesktopDpi(),
                 CEnvironmentMonitor::GetMonitorWidthMm(), g_dDpiScale);
}

}  // namespace

bool HasLaunchToken(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty()) line += ' ';
        line += a;
    }
    return line.find(kLaunchToken) != std::string::npos;
}

int CTesselApp::InitInstance(const std::vector<std::string>& args) {
    // Started by the companion program only: anything else ends here, touching nothing.
    if (!HasLaunchToken(args)) return 0;
    std::string program = ProgramPath();
    if (program.empty()) return 0;
    if (chdir(std::filesystem::path(program).parent_path().c_str()) != 0) return 0;
    CreateConfigDirectory();

    ProxySettings proxySettings;
    proxySettings.m_strFilePath = ConfigFilePath(g_szProxyFileName);
    g_pProxySettings = &proxySettings;
    proxySettings.Load();
    const ServiceSettings serviceSettings = LoadServiceSettings();
    g_pServiceSettings = &serviceSettings;

    platform::TraceStartup("settings loaded");
    // The input method opens once the first capture is on screen.
    std::string whyNoDisplay;
    if (!platform::InitPlatform(true, &whyNoDisplay)) {
        // Nothing can be shown, so this line is all the user learns: which display failed.
        std::fprintf(stderr, "tesselshot: %s\n", whyNoDisplay.c_str());
        g_pProxySettings = nullptr;
        g_pServiceSettings = nullptr;
        return 1;
    }
    platform::TraceStartup("display opened");
    // A second start only passes the request on: it needs no fonts.
    if (platform::AcquireInstanceLock(kInstanceLockName, kInstanceWaitMs)) {
        CEnvironmentMonitor::GetSystemResolution(true);
        InitDpiScale();
        CreateUiFonts(CEnvironmentMonitor::OsVersion(), g_dDpiScale);
        // The size label is the first text on screen: the text engine starts up in its
        // font while the display is read and the screen grabbed.
        platform::WarmUpText(FormatSizeLabel(RECT{0, 0, 1920, 1080}), LogFontOf(&UiFont2));
        ReportDisplay();
        platform::TraceStartup("fonts made");
        {
            CTesselDlg host;
            host.DoModal();
        }
        platform::EndTextWarmUp();
        DestroyUiFonts();
    } else {
        // Another instance runs: it makes the new capture. Before its host window has
        // its title there is nobody to tell, and this start ends without effect.
        platform::PostToRunningInstance(g_szHostTitle, WM_NEWSHOT, 0, 0);
    }
    platform::ShutdownPlatform();
    g_pProxySettings = nullptr;
    g_pServiceSettings = nullptr;
    return 0;
}
