#include "ui/WindowRegistry.h"

std::vector<platform::CWnd*> g_keptWindows;
CYesOrNotDlg* g_pYesNoDlg = nullptr;
