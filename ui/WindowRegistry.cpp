/*
 * Defines the process-wide window lists and pointers, which start empty or null.
 */
#include "ui/WindowRegistry.h"

std::vector<platform::CWnd*> g_keptWindows;
std::vector<platform::CFileDialog*> g_openFileDialogs;
CYesOrNotDlg* g_pYesNoDlg = nullptr;
platform::CWnd* g_pOcrWnd = nullptr;
