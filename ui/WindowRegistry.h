// Windows that outlive the overlay that made them (pinned previews, recognition windows).
// The overlay's ending moves its visible ones here; the host destroys them all at exit.
#pragma once

#include <vector>

#include "platform/FileDialog.h"
#include "platform/Wnd.h"

// Owning pointers.
extern std::vector<platform::CWnd*> g_keptWindows;

// Save dialogs currently running (not owned): the program's exit ends each of them.
extern std::vector<platform::CFileDialog*> g_openFileDialogs;

class CYesOrNotDlg;
// The open confirmation dialog, if any; set and cleared by the dialog itself. The host's
// exit cancels it.
extern CYesOrNotDlg* g_pYesNoDlg;

// The text recognition window opened last (owning; a COcrViewDlg), or null. Only one is
// open at a time: opening another destroys it first; the host's exit destroys it.
extern platform::CWnd* g_pOcrWnd;
