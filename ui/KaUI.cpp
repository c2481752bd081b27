/*
 * Keeps the host window and the hooks in process-wide variables and forwards requests to them. The
 * Init functions fill these variables, and a hook that is still null makes its request a no-op or
 * a "no".
 */
#include "ui/KaUI.h"

#include "platform/EventLoop.h"
#include "platform/WideUtf8.h"

platform::WindowHandle g_hHostWnd = 0;

namespace KaUI {
namespace {
ShellExecuteHook s_shellExecute = nullptr;
WarningHook s_warning = nullptr;
void* s_warningContext = nullptr;
YesNotHook s_yesNot = nullptr;
}  // namespace

void Init(platform::WindowHandle host) { g_hHostWnd = host; }
void InitCallback_ShellExecute(ShellExecuteHook hook) { s_shellExecute = hook; }
void InitCallback_Warning(WarningHook hook, void* context) {
    s_warning = hook;
    // Handed back with each warning, so it must stay usable while the hook is installed.
    s_warningContext = context;
}
void InitCallback_YesNot(YesNotHook hook) { s_yesNot = hook; }

void Warning(const wchar_t* text, KaTrayParams kind) {
    if (s_warning) s_warning(text, kind, s_warningContext);
}

bool YesOrNot(const wchar_t* text, platform::CWnd* parent) {
    return s_yesNot ? s_yesNot(text, parent) : false;
}

void KaShellExecuteA(const char* target) {
    if (s_shellExecute) s_shellExecute(target);
}

// The opener of this desktop takes UTF-8 URLs and paths.
void KaShellExecuteW(const std::wstring& target) {
    // The UTF-8 string is a temporary that dies after this call; a hook needing it later must copy
    // it.
    KaShellExecuteA(platform::WideToUtf8(target).c_str());
}

void MainMenu(MainMenuType type) { platform::SendMessage(g_hHostWnd, WM_MAINMENU, type, 0); }

void PostMainMenu(MainMenuType type) {
    if (g_hHostWnd) platform::PostMessage(g_hHostWnd, WM_MAINMENU, type, 0);
}

}  // namespace KaUI
