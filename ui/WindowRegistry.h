// Windows that outlive the overlay that made them (pinned previews, recognition windows).
// The overlay's ending moves its visible ones here; the host destroys them all at exit.
#pragma once

#include <vector>

#include "platform/Wnd.h"

// Owning pointers.
extern std::vector<platform::CWnd*> g_keptWindows;

class CYesOrNotDlg;
// The open confirmation dialog, if any; set and cleared by the dialog itself. The host's
// exit cancels it.
extern CYesOrNotDlg* g_pYesNoDlg;
