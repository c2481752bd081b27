// The process-wide hooks through which any window raises a toast, asks a yes/no question,
// opens a URL or sends the host window a command, and the host's message numbers.
// Hooks not installed yet are harmless: warnings are dropped, questions answered "no",
// URLs not opened.
#pragma once

#include <string>

#include "platform/Messages.h"
#include "platform/Wnd.h"

constexpr UINT WM_MAINMENU = WM_USER + 221;
constexpr UINT WM_NEWSHOT = WM_USER + 222;

enum MainMenuType : int {
    MAINMENU_EXIT = 7,  // end the program
    MAINMENU_SHOT = 8,  // start a new capture
    // End the program once the toast now on its way has been seen and has gone (a request
    // refused with a warning).
    MAINMENU_EXIT_AFTER_WARNING = 9,
};

// How a toast looks: a note that hides itself, or a warning. A notice stays like a warning
// but never takes the focus (platform/WindowStyle.h, hidesOnInput): what a window that
// must keep the keyboard (the overlay) has to tell, shown above it until the next key or
// click.
enum KaTrayParams : int {
    KATRAY_NOTE = 1,
    KATRAY_NOTICE = 2,
    KATRAY_WARNING = 3,
};

// The host window, target of WM_MAINMENU; 0 before the host exists.
extern platform::WindowHandle g_hHostWnd;

namespace KaUI {

using ShellExecuteHook = void (*)(const char* target);
using WarningHook = void (*)(const wchar_t* text, KaTrayParams kind, void* context);
using YesNotHook = bool (*)(const wchar_t* text, platform::CWnd* parent);

void Init(platform::WindowHandle host);
void InitCallback_ShellExecute(ShellExecuteHook hook);
void InitCallback_Warning(WarningHook hook, void* context);
void InitCallback_YesNot(YesNotHook hook);

// text must stay valid until the toast shows it: pass constant texts.
void Warning(const wchar_t* text, KaTrayParams kind);
bool YesOrNot(const wchar_t* text, platform::CWnd* parent);
void KaShellExecuteA(const char* target);
void KaShellExecuteW(const std::wstring& target);
// Handled inside this call, as SendMessage does.
void MainMenu(MainMenuType type);
void PostMainMenu(MainMenuType type);

}  // namespace KaUI
